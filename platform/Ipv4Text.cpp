/*
 * Converts IPv4 addresses and masks between dotted text and 32-bit values that hold the first
 * octet in the top byte.
 */
#include "platform/Ipv4Text.h"

#include <algorithm>
#include <bit>

namespace ipv4 {

namespace {

std::optional<std::uint32_t> ParseOctet(std::string_view text)
{
    // Three digits at most keep the sum below 1000, so it cannot overflow. "010" reads as 10, not
    // as octal.
    if (text.empty() || text.size() > 3 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text)
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value <= 255 ? std::optional(value) : std::nullopt;
}

} // namespace

std::optional<std::uint32_t> ParseAddress(std::string_view text)
{
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part takes all that is left, so "1.2.3.4.5" ends with "4.5", which ParseOctet
        // refuses.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        const auto octet = ParseOctet(text.substr(0, dot));
        if (!octet)
            return std::nullopt;
        address = address << 8 | *octet;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return address;
}

std::optional<int> PrefixLength(std::uint32_t mask)
{
    const std::uint32_t hostBits = ~mask;
    if ((hostBits & (hostBits + 1)) != 0)
        return std::nullopt;
    return std::popcount(mask);
}

std::uint32_t MaskOfLength(int length)
{
    // Length 0 is handled apart because shifting 32 bits by 32 is undefined. Length 20 shifts by
    // 12, giving 0xfffff000.
    return length <= 0 ? 0 : ~std::uint32_t(0) << (32 - std::min(length, 32));
}

std::string AddressText(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 255) + "." +
           std::to_string(address >> 8 & 255) + "." + std::to_string(address & 255);
}

} // namespace ipv4
