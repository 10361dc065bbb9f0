#pragma once
// The command lines the route tool accepts:
//   ADD [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX|NAME]
//   ADD [-p] PREFIX GATEWAY [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T] [PROTO P] [SRC ADDR] [ONLINK]
//   CHANGE [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX|NAME]
//   CHANGE [-p] PREFIX GATEWAY [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T] [PROTO P] [SRC ADDR] [ONLINK]
//   DELETE DEST [MASK MASK] [GATEWAY] [METRIC N] [IF INDEX|NAME]
//   DELETE PREFIX [GATEWAY] [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T]
//   PRINT
//   APPLY [--watch]
// The old forms take IPv4 dotted quads and keep their limits; a MASK is kept
// as its prefix length. PREFIX ("10.48.0.0/16", "2001:db8:5::/48") is of
// either family, and its forms take any metric the kernel does.
#include "platform/model/Route.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace routetool {

enum class Verb { Add, Delete, Change, Print, Apply };

struct Command {
    Verb verb = Verb::Print;
    bool persistent = false;
    bool prefixForm = false;                   // the destination was given as PREFIX
    net::Address destination;                  // ADD, CHANGE, DELETE; IPv6 only in the prefix form
    std::optional<std::uint8_t> prefixLength;  // of the MASK or PREFIX; always set for ADD and CHANGE
    std::optional<net::Address> gateway;       // the destination's family, always set for ADD and CHANGE;
                                               // 0.0.0.0 or :: means on-link
    std::optional<std::uint32_t> metric;       // old ADD and CHANGE: 1 to 9999; otherwise any
    std::uint32_t ifIndex = 0;                 // 0: not given by index
    std::string ifName;                        // the interface by name; empty: not given by name
    std::optional<std::uint32_t> table;        // not given: main
    std::optional<net::RouteType> type;        // not given: unicast for ADD and CHANGE, any for DELETE
    std::optional<std::uint8_t> protocol;      // not given: static
    net::Address source;                       // SRC, the preferred source; none: not given
    bool onLink = false;                       // ONLINK: the gateway is taken as on the interface's link
    bool watch = false;                        // APPLY: keep applying on every change
};

// Either the command or the one line to print on refusal.
struct ParseResult {
    std::optional<Command> command;
    std::string error;
};

ParseResult Parse(const std::vector<std::string> &args);

} // namespace routetool
