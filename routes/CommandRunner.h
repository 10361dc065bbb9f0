#pragma once
#include "platform/WatchedProgram.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Runs a program with its arguments (argv[0] names it, no shell) and waits for
// it up to `waitLimit` milliseconds (kUntilItEnds: until it ends or the user
// stops it, see CommandWait.h), the window painting meanwhile; false, after an error box with `failureMessage`, when it
// cannot be started. The program is looked for in the command search
// directory first, then in PATH. When it ended within the limit, `ended`
// receives its exit status, the last line it wrote to stderr and whether
// it was stopped.
bool RunCommand(const std::vector<std::string> &commandLine, const std::string &failureMessage, std::uint32_t waitLimit,
                std::optional<ProgramResult> *ended = nullptr);

// The command search directory is the one holding Trellith's own executable;
// tests point it elsewhere. An empty text goes back to the executable's.
void SetCommandSearchDirectory(const std::string &directory);
