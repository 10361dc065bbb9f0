#pragma once
#include <string>

// Writes the version digits into update.dat beside the executable.
void WriteVersionFile(const std::string &Digits);
