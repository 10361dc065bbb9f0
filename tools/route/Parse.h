#pragma once
// The command lines the route tool accepts:
//   ADD [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX]
//   DELETE DEST [MASK MASK] [GATEWAY] [METRIC N] [IF INDEX|NAME]
//   PRINT
//   APPLY [--watch]
// Addresses are IPv4 only, as dotted quads; a MASK is kept as its prefix length.
#include "platform/model/Route.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace routetool {

enum class Verb { Add, Delete, Print, Apply };

struct Command {
    Verb verb = Verb::Print;
    bool persistent = false;
    net::Address destination;                  // IPv4 for ADD and DELETE
    std::optional<std::uint8_t> prefixLength;  // of the MASK; always set for ADD
    std::optional<net::Address> gateway;       // IPv4, always set for ADD; 0.0.0.0 means on-link
    std::optional<std::uint32_t> metric;       // ADD: 1 to 9999; DELETE: any kernel priority
    std::uint32_t ifIndex = 0;                 // 0: not given
    std::string ifName;                        // DELETE: the interface by name; empty: not given
    bool watch = false;                        // APPLY: keep applying on every change
};

// Either the command or the one line to print on refusal.
struct ParseResult {
    std::optional<Command> command;
    std::string error;
};

ParseResult Parse(const std::vector<std::string> &args);

} // namespace routetool
