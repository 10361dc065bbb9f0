#pragma once
// Reading rtnetlink route, link, address and policy rule messages. Addresses stay in
// network byte order, as the kernel sends them and as in_addr holds them.
//
// One rule for what cannot be read: a message whose header is short, whose
// attributes do not fit, or whose known attribute has the wrong size for its
// type is Invalid as a whole. Callers skip it, count it, and read on.
// Attribute types newer than these headers are passed over.
#include "platform/model/Route.h"
#include "platform/model/Rule.h"
#include "platform/netlink/NetlinkSocket.h"

#include <cstdint>
#include <string>
#include <vector>

struct nlmsghdr;
struct nlattr;

namespace netlink {

enum class Read {
    Ok,      // filled in
    Other,   // well formed but of another family or kind: not read
    Invalid, // skipped; see above
};

struct RouteMessage {
    bool removed = false;        // RTM_DELROUTE
    net::Route route;            // every next hop; flags hold RTM_F_CLONED for a cached route

};

// An IPv4 or IPv6 route message (RTM_NEWROUTE or RTM_DELROUTE) of any table.
// A gateway is RTA_GATEWAY, or RTA_VIA of either family; a route without an
// interface or gateway (a blackhole) has no next hop.
Read ReadRoute(const nlmsghdr *message, RouteMessage &route);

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

struct RuleMessage {
    bool removed = false;        // RTM_DELRULE
    net::Rule rule;
};

// An IPv4 or IPv6 policy rule message (RTM_NEWRULE or RTM_DELRULE). A
// selector the message leaves out matches everything; the table is
// FRA_TABLE, else the header's.
Read ReadRule(const nlmsghdr *message, RuleMessage &rule);

inline Read ReadMessage(const nlmsghdr *message, RouteMessage &read) { return ReadRoute(message, read); }
inline Read ReadMessage(const nlmsghdr *message, LinkMessage &read) { return ReadLink(message, read); }
inline Read ReadMessage(const nlmsghdr *message, AddressMessage &read) { return ReadAddress(message, read); }
inline Read ReadMessage(const nlmsghdr *message, RuleMessage &read) { return ReadRule(message, read); }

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
        // One message read again and again: a route's next hops keep their room.
        switch (ReadMessage(message, read_)) {
        case Read::Ok:
            use(read_);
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

private:
    Message read_;
};

} // namespace netlink
