/*
 * Runs a child program with its stderr and stdout on non-blocking pipes and gathers a short result
 * from them. An epoll descriptor joins the pipes with a pidfd, where there is one, so an event
 * loop can watch a single descriptor and call step() when it turns readable; finish() does the
 * same work in a blocking loop. Bytes go from readLines, which cuts them into lines, to takeLine,
 * which decides what is kept. Once the child is reaped, the descriptors are closed and the result
 * no longer changes.
 */
#include "platform/WatchedProgram.h"

#include "platform/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace {

// The most of one line that is kept; the rest of it is read and dropped.
constexpr std::size_t kLineLimit = 4096;

// Takes a reference and leaves -1 behind, so closing the same member twice does no harm.
void Close(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// The kernel's descriptor for the child's end (Linux 5.3), or -1.
int OpenPidDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

void Watch(int epoll, int fd)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

} // namespace

WatchedProgram::~WatchedProgram()
{
    Close(watch_);
    Close(exit_);
    Close(errors_);
    Close(output_);
    // A wait of 0 either reaps the child now or leaves it to ReapLeftChildren.
    if (pid_ > 0 && !ended_)
        WaitForProgram(pid_, 0);
}

bool WatchedProgram::start(const std::string &path, const std::vector<std::string> &argv)
{
    int errorEnds[2];
    int outputEnds[2];
    // Close-on-exec keeps these ends out of other programs started meanwhile; the copies dup2
    // makes in the child do not carry the flag.
    if (pipe2(errorEnds, O_CLOEXEC) != 0)
        return false;
    if (pipe2(outputEnds, O_CLOEXEC) != 0) {
        const int pipeError = errno;
        close(errorEnds[0]);
        close(errorEnds[1]);
        errno = pipeError;
        return false;
    }
    const pid_t pid = StartProgram(path, argv, errorEnds[1], outputEnds[1]);
    // Saved because the close calls below may change errno.
    const int startError = errno;
    // The parent must drop its write ends, or reading would not reach the end of file when the
    // child ends.
    close(errorEnds[1]);
    close(outputEnds[1]);
    if (pid < 0) {
        close(errorEnds[0]);
        close(outputEnds[0]);
        errno = startError;
        return false;
    }
    pid_ = pid;
    errors_ = errorEnds[0];
    output_ = outputEnds[0];
    // Lets readLines drain a pipe and return. Just the read ends change; the child's writes still
    // block as usual.
    for (int fd : {errors_, output_})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Without a pidfd the end of the pipes stands for the child's end.
    exit_ = OpenPidDescriptor(pid);
    watch_ = epoll_create1(EPOLL_CLOEXEC);
    if (watch_ >= 0) {
        Watch(watch_, errors_);
        Watch(watch_, output_);
        if (exit_ >= 0)
            Watch(watch_, exit_);
    }
    return true;
}

void WatchedProgram::readLines(Stream stream)
{
    // A reference, so that the loop below ends when endLines closes the member and sets it to -1.
    int &fd = stream == Stream::Output ? output_ : errors_;
    std::string &partial = stream == Stream::Output ? outputPartial_ : partial_;
    char buffer[4096];
    while (fd >= 0) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return; // EAGAIN: all read for now
        if (count == 0) {
            endLines(stream);
            return;
        }
        std::string_view rest(buffer, static_cast<std::size_t>(count));
        for (;;) {
            const std::size_t newline = rest.find('\n');
            const std::string_view piece = rest.substr(0, newline);
            // Keeps what still fits and drops the rest: with 4000 bytes held, a piece of 200 adds
            // 96. Without a newline the piece is the whole rest, and the line goes on with the
            // next read.
            partial.append(piece.substr(0, kLineLimit - std::min(kLineLimit, partial.size())));
            if (newline == std::string_view::npos)
                break;
            takeLine(stream, partial);
            rest.remove_prefix(newline + 1);
        }
    }
}

// A whole line: the last one counts on stderr, the first ones on stdout.
void WatchedProgram::takeLine(Stream stream, std::string &line)
{
    if (!IsBlank(line)) {
        if (stream == Stream::Errors)
            result_.lastLine = line;
        else if (++result_.outputCount <= ProgramResult::kOutputLines)
            result_.output.push_back(line);
    }
    line.clear();
}

void WatchedProgram::endLines(Stream stream)
{
    int &fd = stream == Stream::Output ? output_ : errors_;
    // Text left without a closing newline still counts as a line.
    takeLine(stream, stream == Stream::Output ? outputPartial_ : partial_);
    // A pipe at its end stays ready, so it is taken out of the watch or the event loop would keep
    // waking.
    if (watch_ >= 0 && fd >= 0)
        epoll_ctl(watch_, EPOLL_CTL_DEL, fd, nullptr);
    Close(fd);
}

void WatchedProgram::readAll()
{
    readLines(Stream::Errors);
    readLines(Stream::Output);
}

bool WatchedProgram::reap()
{
    // Without a pidfd and with both pipes closed, nothing is left to announce the end, so waitpid
    // itself has to wait.
    const bool block = exit_ < 0 && errors_ < 0 && output_ < 0;
    int status = 0;
    pid_t answer;
    do
        answer = waitpid(pid_, &status, block ? 0 : WNOHANG);
    while (answer < 0 && errno == EINTR);
    if (answer == 0)
        return false;
    if (answer == pid_) {
        result_.exited = WIFEXITED(status);
        // Exit code 3 gives exited and 3; a SIGKILL gives not exited and 9.
        result_.status = result_.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    }
    return true;
}

bool WatchedProgram::step()
{
    if (ended_ || pid_ < 0)
        return true;
    readAll();
    // Reaping comes before the second read: only after the child has ended is everything it wrote
    // certain to be in the pipes.
    if (!reap())
        return false;
    // What it wrote before it ended is in the pipes; a descendant still
    // holding them is not waited for.
    readAll();
    endLines(Stream::Errors);
    endLines(Stream::Output);
    Close(exit_);
    Close(watch_);
    ended_ = true;
    return true;
}

void WatchedProgram::stop(int signal)
{
    // Not reaped yet, so the pid is still this child's, even as a zombie.
    if (pid_ <= 0 || ended_)
        return;
    result_.stopped = true;
    kill(pid_, signal);
}

ProgramResult WatchedProgram::finish()
{
    while (!step()) {
        pollfd fds[3];
        nfds_t count = 0;
        // Closed descriptors are left out; a negative timeout then sleeps until one of the others
        // has news.
        for (int fd : {errors_, output_, exit_})
            if (fd >= 0)
                fds[count++] = {fd, POLLIN, 0};
        if (count > 0)
            poll(fds, count, -1);
    }
    return result_;
}
