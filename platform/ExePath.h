#pragma once
#include <string>

// Full path of the running executable, from /proc/self/exe.
std::string ExecutablePath();
// Its directory, without a trailing separator.
std::string ExecutableDirectory();
