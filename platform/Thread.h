#pragma once
// The wait limit that means no limit, as the route command's wait takes it.
#include <cstdint>

constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;
