#pragma once
// --help and --version, answered on stdout before any window or display is
// touched. Every other argument is Qt's or ignored, as before.
#include <optional>

// The exit status when the command line asked for help or the version;
// nothing when the window should start.
std::optional<int> AnswerCommandLine(int argc, char **argv, const char *version);
