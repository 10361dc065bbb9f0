/*
 * Reads and replaces text files in one directory, refusing those whose type, owner or mode fails
 * the checks, and keeps writers apart with flock on a separate lock file. Reading and writing open
 * the directory first and reach the files relative to that descriptor, so they stay in the
 * directory that was checked. Store::lock fills a LockedStore with the names and both descriptors,
 * and its methods are meant to run only after that call succeeded. Reads turn a missing file into
 * an empty result; other failures travel up as an Outcome with a filled sentence.
 */
#include "Store.h"

#include "platform/RouteToolText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <thread>

namespace routetool {

std::string DirectoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string &path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name;
    // for "a/b" the slash is at 1 and the cut starts at 2.
    return path.substr(path.rfind('/') + 1);
}

namespace {

Outcome Failure(const char *sentence, const std::string &path, int error)
{
    return FromErrno(error, routetext::Fill(sentence, {path, std::strerror(error)}));
}

Outcome Refusal(const char *sentence, const std::string &path, const std::string &user = {},
                const std::string &owner = {})
{
    return {StoreRefused, routetext::Fill(sentence, {path, user, owner})};
}

// Whether a file or directory may be trusted: the right type, owned by root or
// `owner`, and writable by nobody else.
Outcome Trust(int fd, const std::string &path, uid_t owner, bool directory)
{
    // Asks the open descriptor, not the path, so the answer is about the very file that is read or
    // locked afterwards, even if its name is replaced meanwhile.
    struct stat status {};
    if (::fstat(fd, &status) < 0)
        return Failure(routetext::CannotRead, path, errno);
    if (directory ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
        return Refusal(directory ? routetext::StoreNotDirectory : routetext::StoreNotFile, path);
    if (status.st_uid != 0 && status.st_uid != owner)
        return Refusal(owner == 0 ? routetext::StoreNotRoots : routetext::StoreNotRootsOrUsers, path,
                       std::to_string(status.st_uid), std::to_string(owner));
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return Refusal(routetext::StoreWritable, path);
    return {};
}

// Opens `name` in the directory, never through a symbolic link, and checks it.
Outcome OpenTrusted(int directory, const std::string &name, const std::string &path, uid_t owner, int flags,
                    Descriptor &file)
{
    // Non-blocking, so that a FIFO put in its place cannot hold the tool.
    file.reset(::openat(directory, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        if (errno == ELOOP)
            return Refusal(routetext::StoreSymlink, path);
        return Failure(flags & O_CREAT ? routetext::CannotOpen : routetext::CannotRead, path, errno);
    }
    return Trust(file.get(), path, owner, false);
}

Outcome OpenDirectory(const std::string &directory, uid_t owner, Descriptor &fd)
{
    fd.reset(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return Failure(routetext::CannotRead, directory, errno);
    return Trust(fd.get(), directory, owner, true);
}

// Creates the directory and its missing parents as 0755, whatever the umask:
// a user's window must be able to read the store.
Outcome MakeDirectories(const std::string &directory)
{
    // Recursion climbs until a directory exists or DirectoryOf returns its own argument, as for
    // "/" and ".", then creates on the way back: with only "/" there, "/a/b" makes "/a" first and
    // "/a/b" after it.
    struct stat status {};
    if (::stat(directory.c_str(), &status) == 0)
        return {};
    const std::string parent = DirectoryOf(directory);
    if (parent != directory) {
        if (Outcome made = MakeDirectories(parent); !made)
            return made;
    }
    if (::mkdir(directory.c_str(), 0755) < 0)
        return errno == EEXIST ? Outcome{} : Failure(routetext::CannotCreate, directory, errno);
    Descriptor made(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.get() < 0 || ::fchmod(made.get(), 0755) < 0)
        return Failure(routetext::CannotCreate, directory, errno);
    return {};
}

Outcome ReadText(int directory, const std::string &name, const std::string &path, uid_t owner, std::string &text)
{
    text.clear();
    Descriptor file;
    // A missing file is success with empty text, so callers cannot tell it from an empty one;
    // readBeside reports that difference.
    if (Outcome opened = OpenTrusted(directory, name, path, owner, O_RDONLY, file); !opened)
        return opened.error == ENOENT ? Outcome{} : opened;
    if (const int error = routestore::ReadToEnd(file.get(), text)) {
        text.clear();
        return Failure(routetext::CannotRead, path, error);
    }
    return {};
}

Outcome ReadLines(int directory, const std::string &name, const std::string &path, uid_t owner,
                  std::vector<std::string> &lines)
{
    std::string text;
    const Outcome read = ReadText(directory, name, path, owner, text);
    lines = routestore::StoreTextLines(text);  // none when it failed
    return read;
}

Outcome WriteAll(int fd, const std::string &text)
{
    // write may take fewer bytes than offered: of 10000, a first call taking 4096 leaves 5904 to
    // be offered from offset 4096.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FromErrno(errno);
        }
        done += static_cast<std::size_t>(written);
    }
    return {};
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text.append(line).append("\n");
    return text;
}

// Takes the lock, giving up after LockWait rather than hang the window behind
// a writer that never lets go.
Outcome WaitForLock(int fd, const std::string &path, int operation = LOCK_EX)
{
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    // flock has no timeout of its own, so it is tried without blocking every 50 ms; the deadline
    // is looked at only after a failed try, so a free lock is taken at once.
    while (::flock(fd, operation | LOCK_NB) < 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Failure(routetext::CannotLock, path, errno);
        if (std::chrono::steady_clock::now() >= deadline)
            return {StoreBusy, routetext::Fill(routetext::StoreHeld, {path, std::to_string(LockWait.count())})};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

// Writes `text` under a temporary name, on disk before it has a name where
// the file system allows, then renames it over `name` and makes the rename
// durable: a reader or a crash sees the old file or the new one, whole.
Outcome WriteFile(int directory, const std::string &name, const std::string &path, const std::string &text)
{
    // The temporary name is fixed, so two writers at once would remove or rename each other's
    // file: call this only while holding the store's lock.
    const std::string temporary = name + ".tmp";
    const auto failed = [&](int error) { return Failure(routetext::CannotWrite, path, error); };
    ::unlinkat(directory, temporary.c_str(), 0);  // left by a writer that was killed
    // True once the temporary name may exist in the directory, which decides whether a failure has
    // to unlink it.
    bool named = false;
    // A nameless file vanishes by itself if the process dies; where O_TMPFILE fails, a named one
    // is created instead, and O_EXCL makes sure it is a new file.
    Descriptor file(::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        file.reset(::openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        named = true;
    }
    if (file.get() < 0)
        return failed(errno);
    Outcome outcome = WriteAll(file.get(), text);
    // Created under the caller's umask; readers need 0644.
    if (outcome && (::fchmod(file.get(), 0644) < 0 || ::fsync(file.get()) < 0))
        outcome = FromErrno(errno);
    if (outcome && !named) {
        // Gives the nameless file its name by following its /proc link. linkat cannot replace an
        // existing name, hence the temporary one and the rename after it.
        const std::string self = "/proc/self/fd/" + std::to_string(file.get());
        if (::linkat(AT_FDCWD, self.c_str(), directory, temporary.c_str(), AT_SYMLINK_FOLLOW) < 0)
            return failed(errno);
        named = true;
    }
    // Renamed only after fsync succeeded, otherwise a crash could leave the store's name on a file
    // whose contents did not reach the disk.
    if (outcome && ::renameat(directory, temporary.c_str(), directory, name.c_str()) < 0)
        outcome = FromErrno(errno);
    if (!outcome) {
        if (named)
            ::unlinkat(directory, temporary.c_str(), 0);
        return failed(outcome.error);
    }
    if (::fsync(directory) < 0)
        return failed(errno);
    return {};
}

} // namespace

std::string DefaultStorePath()
{
    return TRELLITH_ROUTE_STORE;
}

Outcome LockedStore::read(std::vector<std::string> &lines) const
{
    return ReadLines(directory_.get(), name_, path_, owner_, lines);
}

Outcome LockedStore::write(const std::vector<std::string> &lines) const
{
    return WriteFile(directory_.get(), name_, path_, Joined(lines));
}

Outcome LockedStore::readBeside(const char *suffix, std::string &text, bool &exists) const
{
    text.clear();
    Descriptor file;
    const Outcome opened = OpenTrusted(directory_.get(), name_ + suffix, path_ + suffix, owner_, O_RDONLY, file);
    // Stays true for a file that is there but was refused or could not be opened, so that a
    // failure is not read as absence.
    exists = opened || opened.error != ENOENT;
    if (!opened)
        return exists ? opened : Outcome{};
    if (const int error = routestore::ReadToEnd(file.get(), text))
        return Failure(routetext::CannotRead, path_ + suffix, error);
    return {};
}

// Said as the store's failure: the file is part of it.
Outcome LockedStore::writeBeside(const char *suffix, const std::string &text) const
{
    return WriteFile(directory_.get(), name_ + suffix, path_, text);
}

Outcome LockedStore::removeBeside(const char *suffix) const
{
    const std::string name = name_ + suffix;
    if (::unlinkat(directory_.get(), name.c_str(), 0) < 0 && errno != ENOENT)
        return Failure(routetext::CannotWrite, path_ + suffix, errno);
    if (::fsync(directory_.get()) < 0)
        return Failure(routetext::CannotWrite, path_ + suffix, errno);
    return {};
}

Outcome Store::read(std::vector<std::string> &lines) const
{
    lines.clear();
    const std::string directoryPath = DirectoryOf(path_);
    Descriptor directory;
    if (Outcome opened = OpenDirectory(directoryPath, owner_, directory); !opened)
        return opened.error == ENOENT ? Outcome{} : opened;
    // Needs no lock to get a whole file: writers rename a new file into place, and a descriptor
    // already open keeps reading the old one.
    return ReadLines(directory.get(), NameOf(path_), path_, owner_, lines);
}

Outcome Store::readShared(std::vector<std::string> &lines, Descriptor &hold) const
{
    std::string text;
    const Outcome read = readShared(text, hold);
    lines = routestore::StoreTextLines(text);  // none when it failed
    return read;
}

Outcome Store::readShared(std::string &text, Descriptor &hold) const
{
    text.clear();
    // Lets go of whatever the caller's descriptor held before, so a missing directory returns with
    // nothing held from an earlier call.
    hold.reset();
    Descriptor directory;
    if (Outcome opened = OpenDirectory(DirectoryOf(path_), owner_, directory); !opened)
        return opened.error == ENOENT ? Outcome{} : opened;
    const std::string lockPath = path_ + ".lock";
    Outcome locked = OpenTrusted(directory.get(), NameOf(path_) + ".lock", lockPath, owner_, O_RDONLY, hold);
    // With the lock file missing or not open to this user, the read goes on unlocked. Any other
    // failure to open it, a refusal included, ends the read.
    if (!locked && (locked.error == ENOENT || locked.error == EACCES)) {
        hold.reset();
    } else if (Outcome waited = locked ? WaitForLock(hold.get(), lockPath, LOCK_SH) : locked; !waited) {
        return waited;
    }
    return ReadText(directory.get(), NameOf(path_), path_, owner_, text);
}

bool Store::hasBeside(const char *suffix) const
{
    struct stat status {};
    // A link counts even when its target is missing; any failure of the call, not just a missing
    // file, gives false.
    return ::fstatat(AT_FDCWD, (path_ + suffix).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

Outcome Store::lock(LockedStore &locked) const
{
    const std::string directoryPath = DirectoryOf(path_);
    if (Outcome made = MakeDirectories(directoryPath); !made)
        return made;
    locked.path_ = path_;
    locked.name_ = NameOf(path_);
    locked.owner_ = owner_;
    if (Outcome opened = OpenDirectory(directoryPath, owner_, locked.directory_); !opened)
        return opened;
    // A lock file of its own: the store itself is replaced on every write.
    const std::string lockPath = path_ + ".lock";
    if (Outcome opened = OpenTrusted(locked.directory_.get(), locked.name_ + ".lock", lockPath, owner_,
                                     O_RDWR | O_CREAT, locked.lock_);
        !opened)
        return opened;
    return WaitForLock(locked.lock_.get(), lockPath);
}

Outcome Store::update(const std::function<bool(std::vector<std::string> &)> &change) const
{
    // Stays in scope until the return, so reading, changing and writing happen under one lock and
    // no other locker's write is lost in between.
    LockedStore locked;
    if (Outcome taken = lock(locked); !taken)
        return taken;
    std::vector<std::string> lines;
    // Stops before `change` sees anything, since writing after a failed read would replace the
    // store with a list that lacks its lines.
    if (Outcome outcome = locked.read(lines); !outcome)
        return outcome;
    if (!change(lines))
        return {};
    return locked.write(lines);
}

} // namespace routetool
