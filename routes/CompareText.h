#pragma once
#include <string_view>

// Byte order of two texts with only the letters a-z folded to A-Z: below 0,
// 0 or above 0 as `a` sorts before, with or after `b`.
int CompareText(std::string_view a, std::string_view b);
