#pragma once
#include <cstdio>
#include <optional>
#include <string>

// The version text of a file: its first line, at most four characters; a
// line end read within those stays part of the text.
std::string ReadVersionText(std::FILE *File);
// The text as a signed decimal integer; none when it is empty or not a number.
std::optional<int> VersionNumber(const std::string &Text);
