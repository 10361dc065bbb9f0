#pragma once
// The command lines the route tool accepts:
//   ADD [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX]
//   DELETE DEST [MASK MASK] [GATEWAY] [METRIC N] [IF INDEX|NAME]
//   PRINT
//   APPLY [--watch]
// Addresses are host-order 32-bit values here.
#include "platform/Ipv4Text.h"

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
    std::uint32_t destination = 0;
    std::optional<std::uint32_t> mask;     // always set for ADD
    std::optional<std::uint32_t> gateway;  // always set for ADD; 0.0.0.0 means on-link
    std::optional<std::uint32_t> metric;   // ADD: 1 to 9999; DELETE: any kernel priority
    std::uint32_t ifIndex = 0;             // 0: not given
    std::string ifName;                    // DELETE: the interface by name; empty: not given
    bool watch = false;                    // APPLY: keep applying on every change
};

// Either the command or the one line to print on refusal.
struct ParseResult {
    std::optional<Command> command;
    std::string error;
};

ParseResult Parse(const std::vector<std::string> &args);

using ipv4::AddressText;
using ipv4::MaskOfLength;
using ipv4::ParseAddress;
using ipv4::PrefixLength;

} // namespace routetool
