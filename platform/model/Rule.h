#pragma once
// A policy rule, as `ip rule` lists it: a priority, a selector that says which
// packets it takes, and what it does with them. Qt-free; addresses in network
// order like every address of the route model.
#include "platform/model/Route.h"

#include <cstdint>
#include <string>
#include <vector>

namespace net {

// FR_ACT_* values, as the kernel numbers them.
enum class RuleAction : std::uint8_t {
    Lookup = 1,       // FR_ACT_TO_TBL
    Goto = 2,
    Nop = 3,
    Blackhole = 6,
    Unreachable = 7,
    Prohibit = 8,
};

struct PortRange {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    bool any() const { return start == 0 && end == 0; }
    bool operator==(const PortRange &) const = default;
};

struct Rule {
    Family family = Family::V4;
    std::uint32_t priority = 0;    // FRA_PRIORITY
    bool invert = false;           // FIB_RULE_INVERT: "not"
    // The selector; an unset part matches everything.
    Prefix from;                   // length 0: all
    Prefix to;
    std::string inputInterface;    // FRA_IIFNAME
    std::string outputInterface;   // FRA_OIFNAME
    std::uint32_t mark = 0;        // FRA_FWMARK
    std::uint32_t markMask = 0;    // FRA_FWMASK; 0 with a mark set means 0xffffffff
    bool hasMark = false;
    std::uint32_t uidStart = 0;    // FRA_UID_RANGE
    std::uint32_t uidEnd = 0;
    bool hasUidRange = false;
    std::uint8_t tos = 0;
    std::uint8_t ipProtocol = 0;   // FRA_IP_PROTO, 0: any
    PortRange sourcePorts;         // FRA_SPORT_RANGE
    PortRange destinationPorts;    // FRA_DPORT_RANGE
    std::uint8_t l3mdev = 0;       // FRA_L3MDEV
    // What it does.
    RuleAction action = RuleAction::Lookup;
    std::uint32_t table = 0;       // FRA_TABLE, else rtm table
    std::uint32_t gotoPriority = 0; // FRA_GOTO
    std::int32_t suppressPrefixLength = -1; // FRA_SUPPRESS_PREFIXLEN, -1: none
    std::int32_t suppressGroup = -1;        // FRA_SUPPRESS_IFGROUP, -1: none
    std::uint8_t protocol = 0;     // FRA_PROTOCOL: who added it
    // What the kernel says of it: a goto whose target rule is not there
    // (FIB_RULE_UNRESOLVED), interfaces named that do not exist (*_DETACHED).
    bool unresolved = false;
    bool inputDetached = false;
    bool outputDetached = false;
    bool operator==(const Rule &) const = default;
};

} // namespace net
