#pragma once
#include <cstdint>
#include <string_view>

// Byte order of two texts with only the letters a-z folded to A-Z: below 0,
// 0 or above 0 as `a` sorts before, with or after `b`.
int CompareText(std::string_view a, std::string_view b);

// The order CompareText gives the dotted-decimal texts of IPv4 addresses (as
// stored, first octet first), as a number: each character of the text in 4
// bits, the end lowest, so a shorter text that begins another sorts first.
std::uint64_t DottedTextOrder(std::uint32_t address);
