#pragma once
// The command lines the route tool accepts:
//   ADD [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX]
//   DELETE DEST [MASK MASK] [GATEWAY]
//   PRINT
//   APPLY [--watch]
// Addresses are host-order 32-bit values here.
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
    std::uint32_t metric = 0;              // 0: not given
    std::uint32_t ifIndex = 0;             // 0: not given
    bool watch = false;                    // APPLY: keep applying on every change
};

// Either the command or the one line to print on refusal.
struct ParseResult {
    std::optional<Command> command;
    std::string error;
};

ParseResult Parse(const std::vector<std::string> &args);

// Exactly four decimal octets of one to three digits, each at most 255.
std::optional<std::uint32_t> ParseAddress(std::string_view text);
// The prefix length of a contiguous mask, or nothing.
std::optional<int> PrefixLength(std::uint32_t mask);
std::uint32_t MaskOfLength(int length);
std::string AddressText(std::uint32_t address);

} // namespace routetool
