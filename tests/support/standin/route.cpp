// A stand-in for the route tool that records how it was called, for tests of
// the commands the window runs. Environment:
//   ROUTE_RECORD    file that gets one line per call: the arguments, argv[0]
//                   included, joined by single spaces
//   ROUTE_DETAILS   file that gets one line per call: "argc=N fds=N pid=N",
//                   fds counting the open descriptors above 2
//   ROUTE_SAY_FIRST a line to write to stderr at once
//   ROUTE_HANG      when set, never ends by itself; "deaf" also ignores SIGTERM
//   ROUTE_WAIT_FOR  a file to wait for (up to a minute) before ending
//   ROUTE_SLEEP_MS  milliseconds to sleep before ending
//   ROUTE_STDERR    a line to write to stderr before ending
//   ROUTE_EXIT_CODE the exit status
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void Append(const char *variable, const std::string &line)
{
    const char *path = std::getenv(variable);
    if (!path)
        return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

int OpenDescriptorsAboveTwo()
{
    DIR *directory = opendir("/proc/self/fd");
    if (!directory)
        return -1;
    int count = 0;
    while (const dirent *entry = readdir(directory)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd > 2 && fd != dirfd(directory))
            ++count;
    }
    closedir(directory);
    return count;
}

void WaitFor(const char *path)
{
    for (int i = 0; i < 6000 && access(path, F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

int main(int argc, char **argv)
{
    const int descriptors = OpenDescriptorsAboveTwo();
    std::string line;
    for (int i = 0; i < argc; ++i)
        line += (i ? " " : "") + std::string(argv[i]);
    Append("ROUTE_RECORD", line);
    Append("ROUTE_DETAILS", "argc=" + std::to_string(argc) + " fds=" + std::to_string(descriptors) +
                                " pid=" + std::to_string(getpid()));
    if (const char *said = std::getenv("ROUTE_SAY_FIRST")) {
        const std::string text = said + std::string("\n");
        (void)!write(STDERR_FILENO, text.data(), text.size());
    }
    if (const char *hang = std::getenv("ROUTE_HANG")) {
        if (std::string(hang) == "deaf")
            signal(SIGTERM, SIG_IGN);
        for (;;)
            pause();
    }
    if (const char *path = std::getenv("ROUTE_WAIT_FOR"))
        WaitFor(path);
    if (const char *sleep = std::getenv("ROUTE_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    if (const char *said = std::getenv("ROUTE_STDERR")) {
        const std::string text = said + std::string("\n");
        (void)!write(STDERR_FILENO, text.data(), text.size());
    }
    const char *code = std::getenv("ROUTE_EXIT_CODE");
    return code ? std::atoi(code) : 0;
}
