/*
 * Orders list cells as text, either from the characters themselves or, for IPv4 addresses, from a
 * number packed to sort the same way.
 */
#include "routes/CompareText.h"

#include <algorithm>
#include <cstring>

namespace {

int Folded(char c)
{
    // Unsigned, so bytes from 0x80 up sort after ASCII instead of going negative.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
}

} // namespace

int CompareText(std::string_view a, std::string_view b)
{
    const std::size_t shorter = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        if (const int difference = Folded(a[i]) - Folded(b[i]))
            return difference;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::uint64_t DottedTextOrder(std::uint32_t address)
{
    std::uint64_t order = 0;
    int symbols = 0;
    auto put = [&](int symbol) {
        order = order << 4 | std::uint64_t(symbol);
        ++symbols;
    };
    unsigned char octets[4];
    std::memcpy(octets, &address, sizeof octets); // first stored byte first
    for (int i = 0; i < 4; ++i) {
        const unsigned octet = octets[i];
        if (i)
            put(1); // '.' sorts below every digit
        if (octet >= 100)
            put(2 + int(octet / 100));
        if (octet >= 10)
            put(2 + int(octet / 10 % 10));
        put(2 + int(octet % 10));
    }
    return order << (4 * (16 - symbols)); // at most 15 characters: the end is 0
}
