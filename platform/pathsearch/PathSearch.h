#pragma once
// Finding a program the way a shell would, minus the risky parts.
#include <string>

// A regular file this process may execute.
bool IsExecutableFile(const std::string &path);

// The first executable file `name` in an absolute directory of PATH (the
// system's default search path when PATH is unset), or empty. Relative
// entries, an empty one included, are skipped: they would run whatever
// program of that name the current directory holds.
std::string FindInPath(const std::string &name);
