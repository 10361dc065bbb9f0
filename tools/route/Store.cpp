#include "Store.h"

#include "Parse.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <net/if.h>

#include <cerrno>
#include <charconv>
#include <fstream>

namespace routetool {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = line.find(',');
        fields.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        line.remove_prefix(comma + 1);
    }
}

bool ValidIfName(std::string_view name)
{
    if (name.empty() || name.size() >= IFNAMSIZ || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (c == '/' || c == ':' || static_cast<unsigned char>(c) <= ' ' || c == 127)
            return false;
    }
    return true;
}

std::string DirectoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the directory and its missing parents.
Outcome MakeDirectories(const std::string &directory)
{
    struct stat status;
    if (::stat(directory.c_str(), &status) == 0)
        return {};
    const std::string parent = DirectoryOf(directory);
    if (parent != directory) {
        if (Outcome made = MakeDirectories(parent); !made)
            return made;
    }
    if (::mkdir(directory.c_str(), 0755) < 0 && errno != EEXIST)
        return FromErrno(errno);
    return {};
}

Outcome WriteAll(int fd, const std::string &text)
{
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

// Writes the new store under the name `temporary`, on disk before it has a name where
// the file system allows, then renames it over the store and makes the rename durable.
Outcome Replace(const std::string &path, const std::string &temporary, const std::string &text)
{
    const std::string directory = DirectoryOf(path);
    ::unlink(temporary.c_str());  // left by a writer that was killed
    bool named = false;
    int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        named = true;
    }
    Descriptor file(fd);
    if (file.get() < 0)
        return FromErrno(errno);
    Outcome outcome = WriteAll(file.get(), text);
    if (outcome && (::fchmod(file.get(), 0644) < 0 || ::fsync(file.get()) < 0))
        outcome = FromErrno(errno);
    if (outcome && !named) {
        const std::string self = "/proc/self/fd/" + std::to_string(file.get());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) < 0)
            return FromErrno(errno);
        named = true;
    }
    if (outcome && ::rename(temporary.c_str(), path.c_str()) < 0)
        outcome = FromErrno(errno);
    if (!outcome) {
        if (named)
            ::unlink(temporary.c_str());
        return outcome;
    }
    Descriptor directoryFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directoryFd.get() < 0 || ::fsync(directoryFd.get()) < 0)
        return FromErrno(errno);
    return {};
}

} // namespace

std::string StoreLine(const StoredRoute &route)
{
    std::string line = AddressText(route.destination) + "," + AddressText(route.mask) + "," +
                       AddressText(route.gateway) + "," + std::to_string(route.metric);
    if (!route.ifName.empty())
        line += "," + route.ifName;
    return line;
}

std::optional<StoredRoute> ParseStoreLine(std::string_view line)
{
    const std::vector<std::string_view> fields = Split(line);
    if (fields.size() != 4 && fields.size() != 5)
        return std::nullopt;
    const auto destination = ParseAddress(fields[0]);
    const auto mask = ParseAddress(fields[1]);
    const auto gateway = ParseAddress(fields[2]);
    if (!destination || !mask || !gateway || !PrefixLength(*mask) || (*destination & *mask) != *destination)
        return std::nullopt;
    const std::string_view metricText = fields[3];
    StoredRoute route{*destination, *mask, *gateway, 0, {}};
    const auto [end, error] = std::from_chars(metricText.data(), metricText.data() + metricText.size(), route.metric);
    if (metricText.empty() || metricText.size() > 4 || error != std::errc() ||
        end != metricText.data() + metricText.size() || metricText[0] == '-' || metricText[0] == '+')
        return std::nullopt;
    if (fields.size() == 5) {
        if (!ValidIfName(fields[4]))
            return std::nullopt;
        route.ifName = fields[4];
    }
    return route;
}

std::string DefaultStorePath()
{
    return TRELLITH_ROUTE_STORE;
}

Outcome Store::read(std::vector<std::string> &lines) const
{
    lines.clear();
    std::ifstream file(path_, std::ios::binary);
    if (!file) {
        const int error = errno;
        return error == ENOENT ? Outcome{} : FromErrno(error);
    }
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    if (file.bad())
        return FromErrno(EIO);
    return {};
}

Outcome Store::update(const std::function<bool(std::vector<std::string> &)> &change) const
{
    if (Outcome made = MakeDirectories(DirectoryOf(path_)); !made)
        return made;
    // A separate lock file: the store itself is replaced on every write.
    Descriptor lock(::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0)
        return FromErrno(errno);
    while (::flock(lock.get(), LOCK_EX) < 0) {
        if (errno != EINTR)
            return FromErrno(errno);
    }
    std::vector<std::string> lines;
    if (Outcome outcome = read(lines); !outcome)
        return outcome;
    if (!change(lines))
        return {};
    return Replace(path_, path_ + ".tmp", Joined(lines));
}

} // namespace routetool
