#include "Elevate.h"

#include "PathSearch.h"

#include <linux/capability.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char **environ;

namespace routetool {

namespace {

// pkexec's own exit codes, as opposed to the exit code of the program it ran.
constexpr int PkexecDismissed = 126;
constexpr int PkexecNotAuthorised = 127;

std::string OwnExecutable()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

bool HasNetAdmin()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) < 0)
        return false;
    return data[CAP_TO_INDEX(CAP_NET_ADMIN)].effective & CAP_TO_MASK(CAP_NET_ADMIN);
}

std::string ElevationProgram()
{
    if (HasNetAdmin() || std::getenv("PKEXEC_UID"))
        return {};
    return FindInPath("pkexec");
}

int RunElevated(const std::string &pkexec, const std::vector<std::string> &args)
{
    const std::string self = OwnExecutable();
    if (self.empty()) {
        std::fprintf(stderr, "The route change failed: Cannot find the route tool's own path.\n");
        return 1;
    }
    std::vector<std::string> words{"pkexec", self};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (const int error = ::posix_spawn(&pid, pkexec.c_str(), nullptr, nullptr, argv.data(), environ); error != 0) {
        std::fprintf(stderr, "The route change failed: Cannot run %s: %s\n", pkexec.c_str(), std::strerror(error));
        return 1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "The route change failed: %s\n", std::strerror(errno));
            return 1;
        }
    }
    if (!WIFEXITED(status)) {
        std::fprintf(stderr, "The route change failed: pkexec ended by a signal.\n");
        return 1;
    }
    switch (WEXITSTATUS(status)) {
    case PkexecDismissed:
        std::fprintf(stderr, "The route change failed: The authentication was dismissed.\n");
        return 1;
    case PkexecNotAuthorised:
        std::fprintf(stderr, "The route change failed: Not authorised to change routes.\n");
        return 1;
    default:
        return WEXITSTATUS(status);
    }
}

} // namespace routetool
