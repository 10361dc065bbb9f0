#pragma once
#include <string>

// Where update.dat and update2.dat are kept: beside the executable when its
// directory is writable, else in the user's state directory
// ($XDG_STATE_HOME/trellith, by default ~/.local/state/trellith, created on
// demand). When neither can be written, the executable's directory, so that
// opening the file there fails and is reported.
std::string UpdateFilesDirectory();
// The same rule for a given program directory.
std::string UpdateFilesDirectoryFor(const std::string &ProgramDirectory);
// A file of that directory.
std::string UpdateFilePath(const std::string &Name);

// Replaces the program directory the rule starts from (tests only).
void SetProgramDirectoryForTests(const std::string &Directory);
