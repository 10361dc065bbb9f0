#pragma once
// The one route model: what the live source reads from the kernel, what the
// route lists show, what the route tool applies and what its store and its
// watcher keep. Qt-free.
//
// Byte order, the one rule: an address is held as its bytes in network order,
// for either family, as the kernel sends it and as in_addr and in6_addr hold
// it. Host order exists only inside arithmetic on an IPv4 value (masks,
// ordering), through Address::v4() and Address::FromV4().
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

enum class Family : std::uint8_t { None = 0, V4 = 2, V6 = 10 }; // AF_UNSPEC, AF_INET, AF_INET6

struct Address {
    Family family = Family::None;
    std::array<std::uint8_t, 16> bytes{}; // IPv4 uses the first four

    static Address FromV4(std::uint32_t hostOrder);
    // The first 4 or 16 bytes at `data`, as the kernel sends them.
    static Address FromBytes(Family family, const void *data);
    // An IPv4 address as a host-order value; 0 for any other family.
    std::uint32_t v4() const;
    int bits() const { return family == Family::V6 ? 128 : family == Family::V4 ? 32 : 0; }
    bool none() const { return family == Family::None; }
    bool unspecified() const; // none, 0.0.0.0 or ::

    auto operator<=>(const Address &) const = default;
};

// Dotted quad, or IPv6 in its shortest form (RFC 5952); empty for none.
std::string AddressText(const Address &address);
// A dotted quad (four decimal octets of one to three digits, each at most
// 255) or an IPv6 address as inet_pton reads it.
std::optional<Address> ParseAddress(std::string_view text);

struct Prefix {
    Address address;
    std::uint8_t length = 0;

    // Whether `address` lies in this prefix (same family).
    bool contains(const Address &address) const;
    auto operator<=>(const Prefix &) const = default;
};

// "10.0.0.0/8", "2001:db8::/32"; "default" is not used.
std::string PrefixText(const Prefix &prefix);
// "ADDR/LEN" of either family; the address must have no bits beyond LEN.
std::optional<Prefix> ParsePrefix(std::string_view text);

// IPv4 masks, host order.
std::optional<int> PrefixLength(std::uint32_t mask); // nothing for a mask with holes
std::uint32_t MaskOfLength(int length);

// rtm_type values, as the kernel numbers them.
enum class RouteType : std::uint8_t {
    Unicast = 1,
    Local = 2,
    Broadcast = 3,
    Anycast = 4,
    Multicast = 5,
    Blackhole = 6,
    Unreachable = 7,
    Prohibit = 8,
    Throw = 9,
};

struct NextHop {
    Address gateway;               // none: on-link
    std::uint32_t ifIndex = 0;
    std::uint8_t weight = 1;       // rtnh_hops + 1
    std::uint8_t flags = 0;        // RTNH_F_*: dead, onlink, linkdown
    auto operator<=>(const NextHop &) const = default;
};

constexpr std::uint32_t MainTable = 254; // RT_TABLE_MAIN
constexpr std::uint32_t LocalTable = 255;

struct Route {
    Prefix destination;
    std::vector<NextHop> hops;     // one for a plain route, several for multipath, none for a blackhole
    std::uint32_t metric = 0;      // RTA_PRIORITY
    std::uint32_t table = MainTable;
    std::uint8_t protocol = 0;     // RTPROT_*
    std::uint8_t scope = 0;        // RT_SCOPE_*
    RouteType type = RouteType::Unicast;
    std::uint8_t tos = 0;
    std::uint32_t flags = 0;       // rtm_flags (RTNH_F_* of a single next hop among them)
    Address source;                // RTA_PREFSRC, none when not given

    Family family() const { return destination.address.family; }
    // The first next hop's gateway and interface; none and 0 without one.
    Address gateway() const { return hops.empty() ? Address{} : hops.front().gateway; }
    std::uint32_t ifIndex() const { return hops.empty() ? 0 : hops.front().ifIndex; }
    bool operator==(const Route &) const = default;
};

// The compact form of the routes most tables are made of: IPv4 unicast in the
// main table, one next hop. 24 bytes, so a million of them fit in 24 MB.
// Addresses in network order, like every address here.
struct Ipv4Route {
    std::uint32_t destination = 0;
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;     // 0: on-link
    std::uint32_t ifIndex = 0;
    std::uint32_t metric = 0;
    std::uint8_t tos = 0;          // orders routes that differ only in it, as the kernel does
    // What the route is besides, in the room the fields above leave: who
    // made it, its scope, and the low byte of its RTNH_F_* flags (dead,
    // onlink, linkdown) with Detailed. They do not tell routes apart: the
    // same route keeps being the same row when one of them changes.
    std::uint8_t protocol = 0;     // RTPROT_*
    std::uint8_t scope = 0;        // RT_SCOPE_*
    std::uint8_t flags = 0;
    // The route has more than this form holds (several next hops, a preferred
    // source); the live source keeps it whole among the other routes too.
    static constexpr std::uint8_t Detailed = 0x80;
    bool operator==(const Ipv4Route &other) const
    {
        return destination == other.destination && mask == other.mask && gateway == other.gateway &&
               ifIndex == other.ifIndex && metric == other.metric && tos == other.tos;
    }
};

// The compact form of a route, when it holds all of it.
std::optional<Ipv4Route> CompactOf(const Route &route);
// An IPv4 route in the compact form whatever else it holds: its first next
// hop only, and an IPv6 gateway counted as on-link.
Ipv4Route FirstHopOf(const Route &route);
Route RouteOf(const Ipv4Route &route);

// The order `ip route show` lists a table in. IPv4: by destination, then
// longer prefix, higher TOS, lower metric. IPv6, as the walk of its prefix
// tree visits them: a prefix after every longer one inside it, else by
// address; then lower metric. Routes equal in all of these keep the kernel's
// own order. A dump of every table gives IPv4 before IPv6, and the tables in
// the order of the kernel's table hash (by the table's low byte: main before
// local).
bool KernelLess(const Ipv4Route &a, const Ipv4Route &b);
bool KernelLess(const Route &a, const Route &b);

} // namespace net
