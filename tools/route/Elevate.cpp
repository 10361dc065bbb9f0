#include "Elevate.h"

#include "platform/pathsearch/PathSearch.h"
#include "platform/RouteToolText.h"

#include <linux/capability.h>
#include <fcntl.h>
#include <signal.h>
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
// What pkexec writes when no agent can ask the user; it then ends with 127.
constexpr const char *NoAgentWords = "No authentication agent found";

// pkexec's pid while it runs, for the signal handler below.
volatile sig_atomic_t Pkexec = 0;

// A tool asked to end passes the request on to pkexec, so an authentication
// dialog does not outlive the window that gave up on it.
void PassOnSignal(int signal)
{
    if (Pkexec > 0)
        ::kill(Pkexec, signal);
}

void PassOnEndSignals()
{
    struct sigaction action {};
    action.sa_handler = PassOnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

std::string OwnExecutable()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

int Refuse(const char *failed, const std::string &why)
{
    std::fprintf(stderr, "%s\n", routetext::Fill(failed, {why}).c_str());
    return 1;
}

// The program pkexec is to run: this executable, or its other name beside it
// for a change polkit's default-route action is to authorise.
std::string ProgramToRun(bool defaultRoute)
{
    std::string self = OwnExecutable();
    if (!defaultRoute || self.empty())
        return self;
    return self.substr(0, self.rfind('/') + 1) + DefaultRouteProgram;
}

// Passes on what pkexec and the tool under it write to stderr, line by line,
// but for pkexec's words about a missing agent. True when they came.
bool PassOnErrors(int fd)
{
    bool noAgent = false;
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count > 0)
            pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos || (count <= 0 && !pending.empty())) {
            const std::size_t length = newline == std::string::npos ? pending.size() : newline + 1;
            const std::string line = pending.substr(0, length);
            pending.erase(0, length);
            if (line.find(NoAgentWords) != std::string::npos)
                noAgent = true;
            else
                std::fputs(line.c_str(), stderr);
        }
        if (count <= 0)
            return noAgent;
    }
}

// Starts pkexec with its stderr on `errors`; an end signal meanwhile is
// passed on to it. 0, or the errno value of the failed start.
int Spawn(const std::string &pkexec, std::vector<std::string> words, int errors, pid_t &pid)
{
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    // Blocked until pkexec's pid is known; the child starts with them
    // unblocked and at their defaults.
    sigset_t ends, before;
    sigemptyset(&ends);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&ends, signal);
    ::sigprocmask(SIG_BLOCK, &ends, &before);
    PassOnEndSignals();
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &before);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const int error = ::posix_spawn(&pid, pkexec.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    Pkexec = error == 0 ? pid : 0;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return error;
}

// The exit status for pkexec's: its own refusals become the tool's.
int Answer(int status, bool noAgent, const std::string &refused, const char *failed)
{
    switch (status) {
    case PkexecDismissed:
        return Refuse(failed, routetext::Dismissed);
    case PkexecNotAuthorised:
        if (noAgent) {
            std::fprintf(stderr, "%s\n", refused.c_str());
            return routetext::NoAuthenticationAgent;
        }
        Refuse(failed, routetext::NotAuthorisedToChange);
        return routetext::NotAuthorised;
    default:
        return status;
    }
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

bool TouchesDefaultRoute(const Command &command)
{
    if (command.verb != Verb::Add && command.verb != Verb::Delete && command.verb != Verb::Change)
        return false;
    if (command.prefixLength)
        return *command.prefixLength <= 1;
    // Every route to the address, whatever its length: a /0 or /1 among them
    // when no bit past the first is set.
    net::Address rest = command.destination;
    rest.bytes[0] &= 0x7f;
    return rest.unspecified();
}

bool RunsAsDefaultRouteProgram()
{
    const std::string self = OwnExecutable();
    return !self.empty() && self.substr(self.rfind('/') + 1) == DefaultRouteProgram;
}

bool UnderPkexec()
{
    return std::getenv("PKEXEC_UID") != nullptr;
}

bool ShouldElevate()
{
    return !HasNetAdmin() && !UnderPkexec();
}

int RunElevated(const std::vector<std::string> &args, const std::string &refused, const char *failed,
                bool defaultRoute)
{
    const std::string pkexec = FindInPath("pkexec");
    if (pkexec.empty()) {
        std::fprintf(stderr, "%s\n", refused.c_str());
        return routetext::NoPkexec;
    }
    const std::string program = ProgramToRun(defaultRoute);
    if (program.empty())
        return Refuse(failed, routetext::NoOwnPath);
    // Left to pkexec, a missing program would read as a refusal by polkit.
    if (::access(program.c_str(), X_OK) != 0)
        return Refuse(failed, routetext::Fill(routetext::CannotRun, {program, std::strerror(errno)}));
    std::vector<std::string> words{"pkexec", program};
    words.insert(words.end(), args.begin(), args.end());
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return Refuse(failed, routetext::Fill(routetext::CannotRun, {pkexec, std::strerror(errno)}));
    pid_t pid = 0;
    const int error = Spawn(pkexec, words, errors[1], pid);
    ::close(errors[1]);
    if (error != 0) {
        ::close(errors[0]);
        return Refuse(failed, routetext::Fill(routetext::CannotRun, {pkexec, std::strerror(error)}));
    }
    const bool noAgent = PassOnErrors(errors[0]);
    ::close(errors[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return Refuse(failed, std::strerror(errno));
    }
    if (!WIFEXITED(status))
        return Refuse(failed, routetext::PkexecSignalled);
    return Answer(WEXITSTATUS(status), noAgent, refused, failed);
}

} // namespace routetool
