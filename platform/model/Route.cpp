/*
 * Turns addresses, prefixes and routes into text and back, converts between the full route and the
 * compact IPv4 row, and orders routes as the kernel lists them. Address bytes are held in network
 * order, as are the compact row's address fields, so values pass through ntohl or htonl wherever
 * they are used as numbers. Bits are counted from the top of the first byte, so one loop serves
 * both families. Parsers answer with an empty optional instead of a partial value.
 */
#include "platform/model/Route.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>

namespace net {

namespace {

std::optional<std::uint32_t> ParseOctet(std::string_view text)
{
    // Three digits at most, so the sum cannot overflow; "256" fails at the range test. Leading
    // zeros are read as decimal: "010" is 10.
    if (text.empty() || text.size() > 3 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text)
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value <= 255 ? std::optional(value) : std::nullopt;
}

std::optional<Address> ParseDottedQuad(std::string_view text)
{
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        // The fourth part takes all that is left, so "1.2.3.4.5" fails because "4.5" is no octet.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        const auto octet = ParseOctet(text.substr(0, dot));
        if (!octet)
            return std::nullopt;
        address = address << 8 | *octet;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return Address::FromV4(address);
}

std::optional<Address> ParseIpv6(std::string_view text)
{
    // The limit includes the closing zero, so text of that size or more would not fit the buffer
    // below.
    if (text.size() >= INET6_ADDRSTRLEN || text.find(':') == std::string_view::npos)
        return std::nullopt;
    // inet_pton reads up to the first NUL: "::f\0e" would read as "::f".
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    char zeroEnded[INET6_ADDRSTRLEN];  // on the stack: store files are read an address at a time
    text.copy(zeroEnded, text.size());
    zeroEnded[text.size()] = '\0';
    Address address;
    if (inet_pton(AF_INET6, zeroEnded, address.bytes.data()) != 1)
        return std::nullopt;
    address.family = Family::V6;
    return address;
}

// Whether every bit of `address` from `length` on is zero.
bool HostBitsClear(const Address &address, int length)
{
    for (int bit = length; bit < address.bits(); ++bit)
        if (address.bytes[bit / 8] & (0x80 >> (bit % 8)))
            return false;
    return true;
}

// The prefix's last address: its bits beyond the length set.
std::array<std::uint8_t, 16> LastAddress(const Prefix &prefix)
{
    // 2001:db8::/32 becomes 2001:db8:ffff:ffff:ffff:ffff:ffff:ffff. For IPv4 the loop stays within
    // the first four bytes.
    std::array<std::uint8_t, 16> last = prefix.address.bytes;
    for (int bit = prefix.length; bit < prefix.address.bits(); ++bit)
        last[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
    return last;
}

// Four bytes as a dotted quad at `out`; returns the end.
char *WriteDottedQuad(const std::uint8_t *bytes, char *out)
{
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t b = bytes[i];
        if (i)
            *out++ = '.';
        // The tens test looks at the whole value, so 105 keeps its middle zero, while 7 writes a
        // single digit. No closing zero is written.
        if (b >= 100)
            *out++ = char('0' + b / 100);
        if (b >= 10)
            *out++ = char('0' + b / 10 % 10);
        *out++ = char('0' + b % 10);
    }
    return out;
}

// An IPv6 address as inet_ntop writes it: lowercase hex groups without
// leading zeros, the first longest run of two or more zero groups as "::",
// and an IPv4-mapped or -compatible address ending in a dotted quad.
char *WriteIpv6(const std::array<std::uint8_t, 16> &bytes, char *out)
{
    std::array<unsigned, 8> groups;
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i] = unsigned(bytes[2 * i]) << 8 | bytes[2 * i + 1];
    int zeros = -1;  // where the run written as "::" starts
    // Starting at 1 means a single zero group is not shortened, and the strict comparison below
    // keeps the first of equal runs: in 2001:db8:0:0:1:0:0:1 the run at group 2 wins.
    int length = 1;
    for (int i = 0; i < 8;) {
        int end = i;
        while (end < 8 && groups[end] == 0)
            ++end;
        if (end - i > length) {
            zeros = i;
            length = end - i;
        }
        i = end == i ? i + 1 : end;
    }
    for (int i = 0; i < 8; ++i) {
        // The run writes one colon and the group after it brings its own, which together make
        // "::". For ::1, group 0 writes ":" and group 7 writes ":1".
        if (zeros >= 0 && i >= zeros && i < zeros + length) {
            if (i == zeros)
                *out++ = ':';
            continue;
        }
        if (i != 0)
            *out++ = ':';
        if (i == 6 && zeros == 0 && (length == 6 || (length == 5 && groups[5] == 0xffff)))
            return WriteDottedQuad(bytes.data() + 12, out);
        bool digits = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = groups[i] >> shift & 0xf;
            // Leading zeros are skipped, but the last digit is written regardless, so a lone zero
            // group shows as "0".
            if (digit != 0 || digits || shift == 0) {
                *out++ = "0123456789abcdef"[digit];
                digits = true;
            }
        }
    }
    // A run that reaches the end has no following group to supply the second colon, as in fe80::.
    if (zeros >= 0 && zeros + length == 8)
        *out++ = ':';
    return out;
}

} // namespace

Address Address::FromV4(std::uint32_t hostOrder)
{
    Address address;
    address.family = Family::V4;
    const std::uint32_t wire = htonl(hostOrder);
    std::memcpy(address.bytes.data(), &wire, 4);
    return address;
}

Address Address::FromBytes(Family family, const void *data)
{
    Address address;
    address.family = family;
    std::memcpy(address.bytes.data(), data, family == Family::V6 ? 16 : 4);
    return address;
}

std::uint32_t Address::v4() const
{
    // FirstHopOf relies on this zero: a route without an IPv4 gateway gets 0 in the compact row.
    if (family != Family::V4)
        return 0;
    std::uint32_t wire = 0;
    std::memcpy(&wire, bytes.data(), 4);
    return ntohl(wire);
}

bool Address::unspecified() const
{
    return std::ranges::all_of(bytes, [](std::uint8_t b) { return b == 0; });
}

std::string AddressText(const Address &address)
{
    // By hand: a route list writes three of these per row, a watcher's log two
    // per route it adds.
    char text[INET6_ADDRSTRLEN];
    // The writers add no closing zero, so the string is built from the start and the returned end.
    if (address.family == Family::V4)
        return std::string(text, WriteDottedQuad(address.bytes.data(), text));
    if (address.family == Family::V6)
        return std::string(text, WriteIpv6(address.bytes, text));
    return {};
}

std::optional<Address> ParseAddress(std::string_view text)
{
    // No text fits both forms, since the IPv6 parser demands a colon and a dotted quad allows
    // none.
    if (const auto v4 = ParseDottedQuad(text))
        return v4;
    return ParseIpv6(text);
}

bool Prefix::contains(const Address &other) const
{
    if (other.family != address.family)
        return false;
    // A length of 0 compares nothing, so it contains every address of its family.
    for (int bit = 0; bit < length; ++bit) {
        const std::uint8_t m = 0x80 >> (bit % 8);
        if ((address.bytes[bit / 8] & m) != (other.bytes[bit / 8] & m))
            return false;
    }
    return true;
}

std::string PrefixText(const Prefix &prefix)
{
    return AddressText(prefix.address) + "/" + std::to_string(prefix.length);
}

std::optional<Prefix> ParsePrefix(std::string_view text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const auto address = ParseAddress(text.substr(0, slash));
    const std::string_view digits = text.substr(slash + 1);
    if (!address || digits.empty() || digits.size() > 3 ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // At most three digits get here, so stoi can neither fail nor overflow.
    const int length = std::stoi(std::string(digits));
    if (length > address->bits() || !HostBitsClear(*address, length))
        return std::nullopt;
    return Prefix{*address, static_cast<std::uint8_t>(length)};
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
    // Shifting a 32-bit value by 32 is undefined, so length 0 is answered apart. Length 24 shifts
    // by 8 and gives 0xffffff00.
    return length <= 0 ? 0 : ~std::uint32_t(0) << (32 - std::min(length, 32));
}

std::optional<Ipv4Route> CompactOf(const Route &route)
{
    // Lets through just what the row can express. RouteOf sets neither table nor type, so a route
    // from another table or of another type would not come back the same.
    if (route.family() != Family::V4 || route.table != MainTable || route.type != RouteType::Unicast ||
        route.hops.size() != 1 || (!route.gateway().none() && route.gateway().family != Family::V4) ||
        !route.source.none())
        return std::nullopt;
    return FirstHopOf(route);
}

Ipv4Route FirstHopOf(const Route &route)
{
    Ipv4Route compact;
    compact.destination = htonl(route.destination.address.v4());
    compact.mask = htonl(MaskOfLength(route.destination.length));
    compact.gateway = htonl(route.gateway().v4());
    compact.ifIndex = route.ifIndex();
    compact.metric = route.metric;
    compact.tos = route.tos;
    compact.protocol = route.protocol;
    compact.scope = route.scope;
    // Route and first-hop flags share one byte, kept to its low seven bits before Detailed may be
    // added.
    compact.flags = std::uint8_t((route.flags | (route.hops.empty() ? 0 : route.hops.front().flags)) & 0x7f);
    // Marks a row that drops further hops or a source address; RoutesIn skips such rows.
    if (route.hops.size() > 1 || !route.source.none())
        compact.flags |= Ipv4Route::Detailed;
    return compact;
}

Route RouteOf(const Ipv4Route &compact)
{
    Route route;
    // Counting the mask's bits gives the length whatever the byte order.
    route.destination = {Address::FromV4(ntohl(compact.destination)),
                         static_cast<std::uint8_t>(std::popcount(compact.mask))};
    NextHop hop;
    // A zero gateway means none, so the hop's address is left unset instead of becoming 0.0.0.0.
    if (compact.gateway != 0)
        hop.gateway = Address::FromV4(ntohl(compact.gateway));
    hop.ifIndex = compact.ifIndex;
    hop.flags = compact.flags & ~Ipv4Route::Detailed;
    route.hops.push_back(hop);
    route.metric = compact.metric;
    route.tos = compact.tos;
    route.protocol = compact.protocol;
    route.scope = compact.scope;
    // The merged flags go to both the hop and the route, since the row does not tell which of them
    // a bit came from.
    route.flags = compact.flags & ~Ipv4Route::Detailed;
    return route;
}

bool KernelLess(const Ipv4Route &a, const Ipv4Route &b)
{
    // Negated fields sort downwards: at the same address a /24 comes before a /8, and a higher TOS
    // before a lower one. Metrics rise.
    return std::tuple(ntohl(a.destination), -std::popcount(a.mask), -int(a.tos), a.metric) <
           std::tuple(ntohl(b.destination), -std::popcount(b.mask), -int(b.tos), b.metric);
}

bool KernelLess(const Route &a, const Route &b)
{
    // Tables go by their low byte first, then by the full number: table 256 has low byte 0 and so
    // comes before table 1.
    const auto table = [](const Route &r) { return std::tuple(r.table & 255, r.table); };
    if (std::tuple(a.family(), table(a)) != std::tuple(b.family(), table(b)))
        return std::tuple(a.family(), table(a)) < std::tuple(b.family(), table(b));
    // Comparing last addresses puts a narrower prefix before the one around it: 2001:db8::/64 ends
    // earlier than 2001:db8::/32, and ::/0 comes at the end. Where both end alike, the longer
    // prefix goes first.
    if (a.family() == Family::V6)
        return std::tuple(LastAddress(a.destination), -int(a.destination.length), a.metric) <
               std::tuple(LastAddress(b.destination), -int(b.destination.length), b.metric);
    return std::tuple(a.destination.address, -int(a.destination.length), -int(a.tos), a.metric) <
           std::tuple(b.destination.address, -int(b.destination.length), -int(b.tos), b.metric);
}

} // namespace net
