#pragma once
// Starting a helper program without a shell and waiting for it with a time
// limit. A child that outlives its wait is reaped later, never left a zombie.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Where the program `name` is run from: `firstDirectory` when it holds an
// executable file of that name, else the first one found in PATH. A name with
// a slash is taken as it is. Empty when there is none.
std::string FindProgram(const std::string &name, const std::string &firstDirectory);

// Starts `path` with `argv` and the caller's environment. The child keeps
// descriptors 0, 1 and 2 only, and starts with default signal handling; its
// stderr is `errorDescriptor` and its stdout `outputDescriptor` when they are
// not -1. Returns its pid, or -1 with errno set.
pid_t StartProgram(const std::string &path, const std::vector<std::string> &argv, int errorDescriptor = -1,
                   int outputDescriptor = -1);

// Waits for the child `pid` for at most `milliseconds` (0xFFFFFFFF: until it
// ends). True when it ended and was reaped; otherwise it is remembered and
// reaped by a later ReapLeftChildren. A wait of 0 hands a running child over
// to that later reaping.
bool WaitForProgram(pid_t pid, std::uint32_t milliseconds);

// Reaps the remembered children that have ended since; never blocks.
void ReapLeftChildren();
