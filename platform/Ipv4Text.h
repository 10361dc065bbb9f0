#pragma once
// IPv4 addresses and masks as dotted-decimal text. Values are host-order 32-bit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ipv4 {

// Exactly four decimal octets of one to three digits, each at most 255.
std::optional<std::uint32_t> ParseAddress(std::string_view text);
// The prefix length of a contiguous mask, or nothing.
std::optional<int> PrefixLength(std::uint32_t mask);
std::uint32_t MaskOfLength(int length);
std::string AddressText(std::uint32_t address);

} // namespace ipv4
