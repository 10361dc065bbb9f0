// Preparing and matching: the part of the filter that runs for every row.
#include "allroutes/AddressChars.h"
#include "allroutes/RouteFilter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

namespace allroutes {

namespace {

// Interfaces with an index above this are looked up row by row.
constexpr std::uint32_t CachedInterfaces = 1 << 16;

// Only the cell is folded to lower case. The needle must be lower case already, or its capitals
// would never be found.
bool HasFolded(std::string_view cell, std::string_view lowerNeedle)
{
    return std::search(cell.begin(), cell.end(), lowerNeedle.begin(), lowerNeedle.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != cell.end();
}

bool Has(const CharBuffer &chars, std::string_view needle)
{
    return chars.view().find(needle) != std::string_view::npos;
}

// The shown RTNH_F_* flags as three bits: dead, onlink, linkdown.
unsigned FlagBits(std::uint32_t flags)
{
    // For example flags 20, which is 4 and 16, become 2 and 4, so 6. Other flags are dropped.
    return (flags & 1) | (flags & 4) >> 1 | (flags & 16) >> 2;
}

// Undoes FlagBits: 6 gives 4 and 16 again, so prepare() can build the text for each of the eight
// combinations.
std::uint32_t FlagsOfBits(unsigned bits)
{
    return (bits & 1) | (bits & 2) << 1 | (bits & 4) << 2;
}

// Searches the decimal digits, so "10" is found in 100 and in 2105.
bool NumberHas(std::uint32_t value, std::string_view needle)
{
    CharBuffer chars;
    chars.appendNumber(value);
    return Has(chars, needle);
}

// Whether the two prefixes agree on the bits of the shorter: one holds the other.
bool Meet(const net::Prefix &a, const net::Prefix &b)
{
    if (a.address.family != b.address.family)
        return false;
    const int bits = std::min(a.length, b.length);
    const int whole = bits / 8;
    if (std::memcmp(a.address.bytes.data(), b.address.bytes.data(), std::size_t(whole)) != 0)
        return false;
    // Keeps the top bits of the byte that the shorter prefix ends in: for 20 bits, 0xff00 >> 4 cut
    // to a byte is 0xf0.
    const std::uint8_t mask = std::uint8_t(0xff00 >> (bits % 8));
    // The test for a whole number of bytes must come first: at 128 bits `whole` is 16, one past
    // the last byte of an IPv6 address.
    return bits % 8 == 0 || ((a.address.bytes[std::size_t(whole)] ^ b.address.bytes[std::size_t(whole)]) & mask) == 0;
}

// Copies the four bytes as they lie, in network order, which is how the destination and gateway of
// an Ipv4Route are compared with it.
std::uint32_t NetworkV4(const net::Address &address)
{
    std::uint32_t networkOrder;
    std::memcpy(&networkOrder, address.bytes.data(), 4);
    return networkOrder;
}

} // namespace

// Moves the text searches out of the row loop: each needle gets a table of answers by id, so most
// cells cost a row one array lookup. `text.names` must be set, while `text.interfaces` may be
// null.
void RouteFilter::prepare(const RouteText &text)
{
    for (Needle &needle : needles_) {
        // A byte covers all protocols and scopes. Tables can have higher numbers, which tableHas()
        // looks up when a row needs them.
        for (int id = 0; id < 256; ++id) {
            needle.protocol[std::size_t(id)] = HasFolded(text.names->protocol(std::uint8_t(id)), needle.text);
            needle.scope[std::size_t(id)] = HasFolded(text.names->scope(std::uint8_t(id)), needle.text);
            needle.table[std::size_t(id)] = HasFolded(text.names->table(std::uint32_t(id)), needle.text);
        }
        // Type and flags share one index: type 1 with bits 2 is entry 10.
        for (unsigned type = 0; type < 16; ++type)
            for (unsigned bits = 0; bits < 8; ++bits)
                needle.type[type << 3 | bits] =
                    HasFolded(TypeWithFlags(net::RouteType(type), FlagsOfBits(bits)), needle.text);
        // Cleared before the null check, so that answers for earlier interfaces do not survive
        // when there are none now.
        needle.interface.clear();
        if (!text.interfaces)
            continue;
        // Only indexes below the limit count, so one very high index cannot make the table larger
        // than 65536 entries.
        std::uint32_t highest = 0;
        for (const auto &[index, name] : *text.interfaces)
            if (index < CachedInterfaces)
                highest = std::max(highest, index);
        needle.interface.assign(highest + 1, 0);
        // Entry 0 stays false, as index 0 means no interface. Gaps between known indexes are
        // filled too, from the text InterfaceName gives them.
        for (std::uint32_t index = 1; index <= highest; ++index)
            needle.interface[index] = HasFolded(InterfaceName(index, *text.interfaces), needle.text);
    }
    // The name must be equal, case included. A name that no interface has leaves the list empty,
    // and the filter then matches no route.
    for (Device &device : devices_) {
        device.indexes.clear();
        if (text.interfaces)
            for (const auto &[index, name] : *text.interfaces)
                if (name == device.name)
                    device.indexes.push_back(index);
    }
}

// Tries the prepared table first, then the name of an interface beyond it, and last the bare index
// number, which only a needle of digits can be found in.
bool RouteFilter::interfaceHas(const Needle &needle, std::uint32_t ifIndex, const RouteText &text) const
{
    if (ifIndex == 0)
        return false;
    if (ifIndex < needle.interface.size())
        return needle.interface[ifIndex];
    if (text.interfaces) {
        const auto found = text.interfaces->find(ifIndex);
        if (found != text.interfaces->end())
            return HasFolded(found->second, needle.text);
    }
    return needle.inNumbers && NumberHas(ifIndex, needle.text);
}

// Table 100 is a lookup in the prepared array; table 1000 is searched by name for each row.
bool RouteFilter::tableHas(const Needle &needle, std::uint32_t table, const RouteText &text) const
{
    return table < 256 ? needle.table[table] : HasFolded(text.names->table(table), needle.text);
}

bool RouteFilter::textMatches(const Needle &needle, const net::Ipv4Route &route, const RouteText &text) const
{
    // An Ipv4Route carries no table or type of its own and counts as unicast in the main table.
    // The prepared answers come first because they need no text built.
    if (needle.table[net::MainTable] || needle.type[unsigned(net::RouteType::Unicast) << 3 | FlagBits(route.flags)] ||
        needle.protocol[route.protocol] || needle.scope[route.scope] || interfaceHas(needle, route.ifIndex, text))
        return true;
    // What is left is the metric, the destination and the gateway, where a needle with any other
    // character cannot occur.
    if (!needle.inAddresses)
        return false;
    if (needle.inNumbers && NumberHas(route.metric, needle.text))
        return true;
    CharBuffer chars;
    chars.appendV4(route.destination);
    chars.append('/');
    chars.appendNumber(std::uint32_t(std::popcount(route.mask)));
    if (Has(chars, needle.text))
        return true;
    if (route.gateway == 0)
        return false;
    // Without clearing, the gateway would be joined to the destination and a needle could match
    // across the seam.
    chars.clear();
    chars.appendV4(route.gateway);
    return Has(chars, needle.text);
}

bool RouteFilter::textMatches(const Needle &needle, const net::Route &route, const RouteText &text) const
{
    // The prepared tables answer for one hop only. With several, the text of each cell is built
    // and searched, which is slower.
    if (route.hops.size() > 1) {
        for (int column = 0; column < RouteColumnCount; ++column)
            if (HasFolded(RouteCell(route, RouteColumn(column), text), needle.text))
                return true;
        return false;
    }
    // A route may have no hop at all, so each use of `hop` below is guarded.
    const net::NextHop *hop = route.hops.empty() ? nullptr : &route.hops.front();
    // Flags of the route and of its hop are joined, so a flag set on either can be found in the
    // type cell.
    const std::uint32_t flags = route.flags | (hop ? hop->flags : 0);
    const unsigned type = unsigned(route.type);
    // Types from 16 up lie outside the prepared table and have their text built here.
    const bool typeHas = type < 16 ? needle.type[type << 3 | FlagBits(flags)]
                                   : HasFolded(TypeWithFlags(route.type, flags), needle.text);
    if (typeHas || tableHas(needle, route.table, text) || needle.protocol[route.protocol] ||
        needle.scope[route.scope] || (hop && interfaceHas(needle, hop->ifIndex, text)))
        return true;
    if (!needle.inAddresses)
        return false;
    if (needle.inNumbers && NumberHas(route.metric, needle.text))
        return true;
    CharBuffer chars;
    chars.appendPrefix(route.destination.address, route.destination.length);
    if (Has(chars, needle.text))
        return true;
    if (!hop || hop->gateway.none())
        return false;
    chars.clear();
    chars.appendAddress(hop->gateway);
    return Has(chars, needle.text);
}

bool RouteFilter::matches(const net::Ipv4Route &route, const RouteText &text) const
{
    // Each listed value must equal the route's, so an empty list passes and two different metrics
    // match nothing. Family, table and type are compared with constants, as this kind of route has
    // just one of each.
    if (std::ranges::any_of(families_, [](net::Family f) { return f != net::Family::V4; }) ||
        std::ranges::any_of(tables_, [](std::uint32_t t) { return t != net::MainTable; }) ||
        std::ranges::any_of(types_, [](net::RouteType t) { return t != net::RouteType::Unicast; }) ||
        std::ranges::any_of(protocols_, [&](std::uint8_t p) { return p != route.protocol; }) ||
        std::ranges::any_of(metrics_, [&](std::uint32_t m) { return m != route.metric; }) ||
        std::ranges::any_of(scopes_, [&](std::uint8_t s) { return s != route.scope; }))
        return false;
    for (const net::Prefix &prefix : prefixes_) {
        if (prefix.address.family != net::Family::V4)
            return false;
        const std::uint32_t mask = route.mask & htonl(net::MaskOfLength(prefix.length));
        if (((route.destination ^ NetworkV4(prefix.address)) & mask) != 0)
            return false;
    }
    for (const Device &device : devices_)
        if (std::ranges::find(device.indexes, route.ifIndex) == device.indexes.end())
            return false;
    for (const net::Address &gateway : gateways_)
        if (gateway.family != net::Family::V4 || route.gateway == 0 || NetworkV4(gateway) != route.gateway)
            return false;
    // The texts come last, since they cost the most and the checks above have already dropped many
    // rows.
    return std::ranges::all_of(needles_, [&](const Needle &needle) { return textMatches(needle, route, text); });
}

bool RouteFilter::matches(const net::Route &route, const RouteText &text) const
{
    // Local routes are hidden unless the query asks for them, whatever else in it would match.
    if ((route.table == net::LocalTable && !showsLocal()) ||
        std::ranges::any_of(families_, [&](net::Family f) { return f != route.family(); }) ||
        std::ranges::any_of(tables_, [&](std::uint32_t t) { return t != route.table; }) ||
        std::ranges::any_of(types_, [&](net::RouteType t) { return t != route.type; }) ||
        std::ranges::any_of(protocols_, [&](std::uint8_t p) { return p != route.protocol; }) ||
        std::ranges::any_of(metrics_, [&](std::uint32_t m) { return m != route.metric; }) ||
        std::ranges::any_of(scopes_, [&](std::uint8_t s) { return s != route.scope; }))
        return false;
    for (const net::Prefix &prefix : prefixes_)
        if (!Meet(prefix, route.destination))
            return false;
    // One hop is enough for each condition, and `dev` and `via` may be met by different hops of
    // the same route. A route without hops meets neither.
    for (const Device &device : devices_)
        if (std::ranges::none_of(route.hops, [&](const net::NextHop &hop) {
                return std::ranges::find(device.indexes, hop.ifIndex) != device.indexes.end();
            }))
            return false;
    for (const net::Address &gateway : gateways_)
        if (std::ranges::none_of(route.hops, [&](const net::NextHop &hop) { return hop.gateway == gateway; }))
            return false;
    return std::ranges::all_of(needles_, [&](const Needle &needle) { return textMatches(needle, route, text); });
}

} // namespace allroutes
