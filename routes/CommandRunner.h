#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint16_t SW_HIDE = 0;

// Runs a program with its arguments (argv[0] names it, no shell) and waits for
// it up to `waitLimit` milliseconds; false, after an error box with
// `failureMessage`, when it cannot be started.
bool RunCommand(const std::vector<std::string> &commandLine, std::uint16_t showState,
                const std::string &failureMessage, std::uint32_t waitLimit);
