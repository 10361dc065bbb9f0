#pragma once
#include <string>

// Major, minor, release and build of the file's version, in decimal, joined
// without separators ("1000" for 1.0.0.0). A file without a version note
// gives "0000".
std::string ReadVersionDigits(const std::string &path);
// "Trellith v" + first + "." + second character of the digits.
std::string TitleOfDigits(const std::string &digits);
// The first and second character of the digits, joined by ".".
std::string VersionOfDigits(const std::string &digits);
