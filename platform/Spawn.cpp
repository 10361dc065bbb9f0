/*
 * Finds, starts and reaps helper programs through posix_spawn. StartProgram collects descriptor
 * actions and signal settings, then spawns; the caller passes the pid to WaitForProgram. A child
 * still running when that wait runs out goes into a mutex-guarded list, and ReapLeftChildren has
 * to be called now and then to collect those that have ended. Failures of the spawn calls come
 * back as return values and reach the caller as errno.
 */
#include "platform/Spawn.h"

#include "platform/pathsearch/PathSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

extern char **environ;

namespace {

constexpr std::uint32_t kUntilItEnds = 0xFFFFFFFFu;

// Ties the spawn actions to a scope, so every return path destroys them; a copy would destroy them
// twice.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
    posix_spawn_file_actions_t *get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    posix_spawnattr_t *get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
int KeepOnlyStandardDescriptors(SpawnActions &actions)
{
    return posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
}
#else
// Without closefrom in the spawn actions, every descriptor above 2 is marked
// close-on-exec before the spawn.
int KeepOnlyStandardDescriptors(SpawnActions &)
{
    DIR *directory = opendir("/proc/self/fd");
    if (!directory)
        return errno;
    const int own = dirfd(directory);
    while (const dirent *entry = readdir(directory)) {
        // "." and ".." read as 0 and so fall under the test below. The directory's own descriptor
        // is left alone because closedir closes it.
        const int fd = std::atoi(entry->d_name);
        if (fd > STDERR_FILENO && fd != own)
            fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    closedir(directory);
    return 0;
}
#endif

// The child starts with no blocked signals and default handlers, whatever
// the window's threads and libraries changed.
int CleanSignals(SpawnAttributes &attributes)
{
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // The handlers of these two signals cannot be changed, so they are not asked for.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    if (int error = posix_spawnattr_setsigmask(attributes.get(), &none))
        return error;
    if (int error = posix_spawnattr_setsigdefault(attributes.get(), &all))
        return error;
    // Without these flags the mask and the default set stored above would be ignored.
    return posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// Guards g_left, the pids whose wait ran out while they were still running.
std::mutex g_leftMutex;
std::vector<pid_t> g_left;

void Remember(pid_t pid)
{
    std::lock_guard lock(g_leftMutex);
    g_left.push_back(pid);
}

// True when the child is gone: reaped now, or not ours to wait for any more.
bool Reaped(pid_t pid, int options)
{
    for (;;) {
        const pid_t result = waitpid(pid, nullptr, options);
        if (result == pid)
            return true;
        // With WNOHANG, 0 means the child is still running.
        if (result == 0)
            return false;
        // An error other than an interruption, such as no such child, counts as gone; otherwise
        // the pid would stay in g_left for good.
        if (errno != EINTR)
            return true;
    }
}

} // namespace

std::string FindProgram(const std::string &name, const std::string &firstDirectory)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    if (!firstDirectory.empty()) {
        std::string candidate = firstDirectory + '/' + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return FindInPath(name);
}

pid_t StartProgram(const std::string &path, const std::vector<std::string> &argv, int errorDescriptor,
                   int outputDescriptor)
{
    if (path.empty() || argv.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::vector<char *> arguments;
    arguments.reserve(argv.size() + 1);
    // The pointers borrow the caller's strings, which must stay unchanged until posix_spawn
    // returns. The null after them ends the list.
    for (const std::string &argument : argv)
        arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);

    SpawnActions actions;
    SpawnAttributes attributes;
    int error = errorDescriptor < 0 ? 0 : posix_spawn_file_actions_adddup2(actions.get(), errorDescriptor, STDERR_FILENO);
    if (!error && outputDescriptor >= 0)
        error = posix_spawn_file_actions_adddup2(actions.get(), outputDescriptor, STDOUT_FILENO);
    // File actions run in the order they were added, so the higher descriptors are closed only
    // after dup2 has copied the caller's two onto 1 and 2.
    if (!error)
        error = KeepOnlyStandardDescriptors(actions);
    if (!error)
        error = CleanSignals(attributes);
    pid_t pid = -1;
    if (!error)
        error = posix_spawn(&pid, path.c_str(), actions.get(), attributes.get(), arguments.data(), environ);
    if (error) {
        errno = error;
        return -1;
    }
    return pid;
}

bool WaitForProgram(pid_t pid, std::uint32_t milliseconds)
{
    if (milliseconds == kUntilItEnds)
        return Reaped(pid, 0);
    using Clock = std::chrono::steady_clock;
    // A steady clock, so setting the system time neither shortens nor stretches the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (Reaped(pid, WNOHANG))
            return true;
        const auto now = Clock::now();
        // Tested after the reaping attempt, so a wait of 0 still looks once before the pid goes to
        // the list.
        if (now >= deadline) {
            Remember(pid);
            return false;
        }
        // Sleeps at most 5 ms between looks and not past the deadline: a 12 ms wait looks at about
        // 0, 5, 10 and 12 ms.
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(5)));
    }
}

void ReapLeftChildren()
{
    std::lock_guard lock(g_leftMutex);
    std::erase_if(g_left, [](pid_t pid) { return Reaped(pid, WNOHANG); });
}
