#pragma once
// Reading rtnetlink route, link and address messages. Addresses stay in
// network byte order, as the kernel sends them and as in_addr holds them.
//
// One rule for what cannot be read: a message whose header is short, whose
// attributes do not fit, or whose known attribute has the wrong size for its
// type is Invalid as a whole. Callers skip it, count it, and read on.
// Attribute types newer than these headers are passed over.
#include "platform/netlink/NetlinkSocket.h"

#include <cstdint>
#include <string>
#include <vector>

struct nlmsghdr;
struct nlattr;

namespace netlink {

enum class Read {
    Ok,      // filled in
    Other,   // well formed but not IPv4 (or not this kind of message): not read
    Invalid, // skipped; see above
};

struct NextHop {
    std::uint32_t gateway = 0; // 0 when on-link
    std::uint32_t ifIndex = 0;
    bool operator==(const NextHop &) const = default;
};

struct RouteMessage {
    bool removed = false;        // RTM_DELROUTE
    std::uint8_t prefixLength = 0;
    std::uint8_t tos = 0;
    std::uint8_t protocol = 0;
    std::uint8_t scope = 0;
    std::uint8_t type = 0;       // RTN_*
    std::uint32_t flags = 0;     // rtm_flags
    std::uint32_t table = 0;     // RTA_TABLE when given, else rtm_table
    std::uint32_t destination = 0;
    std::uint32_t priority = 0;
    NextHop first;               // the only next hop, or the first of several
    const nlattr *multipath = nullptr; // RTA_MULTIPATH, checked; points into the message
};

// An IPv4 route message (RTM_NEWROUTE or RTM_DELROUTE).
Read ReadRoute(const nlmsghdr *message, RouteMessage &route);
// Every next hop of a route read by ReadRoute, while its message is alive.
std::vector<NextHop> NextHops(const RouteMessage &route);

struct LinkMessage {
    bool removed = false;        // RTM_DELLINK
    std::uint32_t index = 0;
    std::uint16_t type = 0;      // ARPHRD_*
    std::uint32_t flags = 0;     // IFF_*
    bool ipv6 = false;           // has an IPv6 device that is not disabled
    std::string name;
    std::string alias;
    std::string kind;            // veth, bridge, ...
};

// A link message (RTM_NEWLINK or RTM_DELLINK).
Read ReadLink(const nlmsghdr *message, LinkMessage &link);

struct AddressMessage {
    bool removed = false;        // RTM_DELADDR
    std::uint32_t index = 0;
    std::uint8_t prefixLength = 0;
    std::uint32_t address = 0;   // the own address (IFA_LOCAL), else IFA_ADDRESS
};

// An IPv4 address message (RTM_NEWADDR or RTM_DELADDR).
Read ReadAddress(const nlmsghdr *message, AddressMessage &address);

inline Read ReadMessage(const nlmsghdr *message, RouteMessage &read) { return ReadRoute(message, read); }
inline Read ReadMessage(const nlmsghdr *message, LinkMessage &read) { return ReadLink(message, read); }
inline Read ReadMessage(const nlmsghdr *message, AddressMessage &read) { return ReadAddress(message, read); }

// The replies of one dump, read as `Message`: what reads is handed to use(),
// what cannot be read is counted and left out, and the dump goes on.
template <typename Message>
class MessageDump : public DumpReceiver {
public:
    unsigned long long unreadable = 0; // in the last attempt

    void start() final
    {
        unreadable = 0;
        begin();
    }
    void take(const nlmsghdr *message) final
    {
        Message read;
        switch (ReadMessage(message, read)) {
        case Read::Ok:
            use(read);
            break;
        case Read::Invalid:
            ++unreadable;
            break;
        case Read::Other:
            break;
        }
    }

protected:
    ~MessageDump() = default;
    // Before each attempt: forget what an earlier one gave.
    virtual void begin() = 0;
    virtual void use(const Message &read) = 0;
};

} // namespace netlink
