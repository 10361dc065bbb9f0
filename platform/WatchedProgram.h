#pragma once
// A helper program run with its stderr and stdout read through pipes, for
// callers that wait in an event loop: one descriptor becomes readable whenever
// the child wrote something or ended, so no one has to poll.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct ProgramResult {
    bool exited = false;     // ended by exit rather than by a signal
    int status = 0;          // the exit status, or the signal that ended it
    std::string lastLine;    // the last non-empty line it wrote to stderr
    bool stopped = false;    // it was sent a signal through stop()
    // The first non-empty lines it wrote to stdout (at most kOutputLines, each
    // cut as stderr lines are), and how many it wrote in all.
    std::vector<std::string> output;
    std::size_t outputCount = 0;
    static constexpr std::size_t kOutputLines = 64;
};

class WatchedProgram {
public:
    WatchedProgram() = default;
    // A child still running is handed over to ReapLeftChildren.
    ~WatchedProgram();
    WatchedProgram(const WatchedProgram &) = delete;
    WatchedProgram &operator=(const WatchedProgram &) = delete;

    // Starts `path` as StartProgram does, its stderr and stdout into the
    // pipes. False, with errno set, when it cannot be started.
    bool start(const std::string &path, const std::vector<std::string> &argv);

    // Readable while step() has something to do; watch it for reading.
    int descriptor() const { return watch_; }

    // Reads what the child wrote and notes whether it ended; never blocks.
    // True once it has ended and been reaped.
    bool step();

    // Blocks until the child ends, reading its stderr and stdout meanwhile.
    ProgramResult finish();

    // Sends the running child `signal` (SIGTERM, SIGKILL) and notes that its
    // end, whatever it is, was asked for. Nothing once it has ended.
    void stop(int signal);

    // What step() or finish() found; complete once step() answered true.
    const ProgramResult &result() const { return result_; }

private:
    enum class Stream { Errors, Output };
    void readLines(Stream stream);
    void endLines(Stream stream);
    void takeLine(Stream stream, std::string &line);
    void readAll();
    bool reap();

    pid_t pid_ = -1;
    int watch_ = -1;   // epoll over the three below, or the timer when there is no pidfd
    int exit_ = -1;    // pidfd: readable once the child ended
    int errors_ = -1;  // read end of the child's stderr
    int output_ = -1;  // read end of the child's stdout
    bool ended_ = false;
    std::string partial_;       // the stderr line being written, cut at the limit
    std::string outputPartial_; // the same for stdout
    ProgramResult result_;
};
