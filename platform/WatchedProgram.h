#pragma once
// A helper program run with its stderr read through a pipe, for callers that
// wait in an event loop: one descriptor becomes readable whenever the child
// wrote something or ended, so no one has to poll.
#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramResult {
    bool exited = false;     // ended by exit rather than by a signal
    int status = 0;          // the exit status, or the signal that ended it
    std::string lastLine;    // the last non-empty line it wrote to stderr
    bool stopped = false;    // it was sent a signal through stop()
};

class WatchedProgram {
public:
    WatchedProgram() = default;
    // A child still running is handed over to ReapLeftChildren.
    ~WatchedProgram();
    WatchedProgram(const WatchedProgram &) = delete;
    WatchedProgram &operator=(const WatchedProgram &) = delete;

    // Starts `path` as StartProgram does, its stderr into the pipe. False,
    // with errno set, when it cannot be started.
    bool start(const std::string &path, const std::vector<std::string> &argv);

    // Readable while step() has something to do; watch it for reading.
    int descriptor() const { return watch_; }

    // Reads what the child wrote and notes whether it ended; never blocks.
    // True once it has ended and been reaped.
    bool step();

    // Blocks until the child ends, reading its stderr meanwhile.
    ProgramResult finish();

    // Sends the running child `signal` (SIGTERM, SIGKILL) and notes that its
    // end, whatever it is, was asked for. Nothing once it has ended.
    void stop(int signal);

    // What step() or finish() found; complete once step() answered true.
    const ProgramResult &result() const { return result_; }

private:
    void readErrors();
    void endErrors();
    bool reap();

    pid_t pid_ = -1;
    int watch_ = -1;   // epoll over the two below, or the timer when there is no pidfd
    int exit_ = -1;    // pidfd: readable once the child ended
    int errors_ = -1;  // read end of the child's stderr
    bool ended_ = false;
    std::string partial_; // the line being written, cut at the limit
    ProgramResult result_;
};
