// The route tool's command-line parser: one argument per input line. A
// command it accepts holds what its form promises and, written out again,
// parses to the same command.
#include "Parse.h"

#include "platform/RouteNames.h"
#include "platform/RouteStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace routetool;

namespace {

// Empty lines count as empty arguments, but a final newline adds none: "ADD\n\n-p" gives "ADD", ""
// and "-p", while "ADD\n" gives just "ADD".
std::vector<std::string> Arguments(std::string_view text)
{
    std::vector<std::string> args;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        args.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return args;
}

// Print leaves the switch for the last return, so the function has a result for any value; with no
// default, a compiler can warn about a verb not listed.
const char *VerbWord(Verb verb)
{
    switch (verb) {
    case Verb::Add:
        return "ADD";
    case Verb::Change:
        return "CHANGE";
    case Verb::Delete:
        return "DELETE";
    case Verb::Apply:
        return "APPLY";
    case Verb::Print:
        break;
    }
    return "PRINT";
}

// The command line that says the command, in the order the grammar fixes.
std::vector<std::string> Written(const Command &command)
{
    std::vector<std::string> args{VerbWord(command.verb)};
    if (command.verb == Verb::Apply && command.watch)
        args.push_back("--watch");
    // These verbs are written without any route fields. Same still compares those fields, so a
    // value left in one of them would fail the round trip.
    if (command.verb == Verb::Print || command.verb == Verb::Apply)
        return args;
    if (command.persistent)
        args.push_back("-p");
    if (command.prefixForm) {
        // The length is dereferenced unchecked. Holds refuses a prefix form without one, so it has
        // to run before this function.
        args.push_back(net::PrefixText({command.destination, *command.prefixLength}));
    } else {
        args.push_back(net::AddressText(command.destination));
        // A delete may come without a mask; it is then left out here, so that the length is absent
        // after the second parse as well.
        if (command.prefixLength)
            args.insert(args.end(), {"MASK", routestore::MaskText(*command.prefixLength)});
    }
    if (command.gateway)
        args.push_back(net::AddressText(*command.gateway));
    if (command.metric)
        args.insert(args.end(), {"METRIC", std::to_string(*command.metric)});
    // Index 0 means no index was given. Holds refuses an index together with a name, so at most
    // one IF is written.
    if (command.ifIndex)
        args.insert(args.end(), {"IF", std::to_string(command.ifIndex)});
    if (!command.ifName.empty())
        args.insert(args.end(), {"IF", command.ifName});
    if (command.table)
        args.insert(args.end(), {"TABLE", std::to_string(*command.table)});
    if (command.type)
        args.insert(args.end(), {"TYPE", net::RouteNames::type(*command.type)});
    if (command.protocol)
        args.insert(args.end(), {"PROTO", std::to_string(*command.protocol)});
    if (!command.source.none())
        args.insert(args.end(), {"SRC", net::AddressText(command.source)});
    return args;
}

// A field added to Command needs a place both here and in Written, or its loss in the round trip
// goes unnoticed.
bool Same(const Command &a, const Command &b)
{
    return a.verb == b.verb && a.persistent == b.persistent && a.prefixForm == b.prefixForm &&
           a.destination == b.destination && a.prefixLength == b.prefixLength && a.gateway == b.gateway &&
           a.metric == b.metric && a.ifIndex == b.ifIndex && a.ifName == b.ifName && a.table == b.table &&
           a.type == b.type && a.protocol == b.protocol && a.source == b.source && a.watch == b.watch;
}

bool HostBitsClear(const Command &command)
{
    return net::ParsePrefix(net::AddressText(command.destination) + "/" + std::to_string(*command.prefixLength))
        .has_value();
}

// What every accepted command holds, whatever the line.
bool Holds(const Command &command)
{
    if (command.verb == Verb::Print || command.verb == Verb::Apply)
        return true;
    // Add and Change need both a length and a gateway; a delete may lack either.
    const bool adds = command.verb == Verb::Add || command.verb == Verb::Change;
    const net::Family family = command.destination.family;
    // An interface is named by index or by name, never both.
    if ((command.ifIndex && !command.ifName.empty()) || (adds && (!command.prefixLength || !command.gateway)))
        return false;
    if (command.gateway && command.gateway->family != family)
        return false;
    if (command.prefixLength && (*command.prefixLength > command.destination.bits() || !HostBitsClear(command)))
        return false;
    // The metric test admits up to 9999: 9999 gives 9998 and passes, 10000 gives 9999 and fails. A
    // missing metric counts as 1.
    if (!command.prefixForm) {
        // IPv4 only, the old limits, nothing of the prefix forms
        return family == net::Family::V4 && !command.table && !command.type && !command.protocol &&
               command.source.none() && (!adds || command.metric.value_or(1) - 1 < 9999);
    }
    // An absent table does not compare equal to 0, so only a table given as 0 is refused. Here
    // even a delete needs a length.
    if (!command.prefixLength || command.table == 0u || (!command.source.none() && command.source.family != family))
        return false;
    const bool interface = command.ifIndex || !command.ifName.empty();
    const bool unicast = command.type.value_or(net::RouteType::Unicast) == net::RouteType::Unicast;
    // A route of another type sends nothing onward, so it may name no interface, and its gateway
    // must be absent or unspecified.
    if (!unicast)
        return !interface && (!command.gateway || command.gateway->unspecified());
    // A unicast route being added needs an interface or a real gateway. The gateway can be
    // dereferenced because an add without one was refused above.
    return !adds || interface || !command.gateway->unspecified();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ParseResult result = Parse(Arguments({reinterpret_cast<const char *>(data), size}));
    // Either a command or the one line that says why not.
    if (result.command.has_value() == !result.error.empty())
        std::abort();
    if (!result.command)
        return 0;
    const Command &command = *result.command;
    if (!Holds(command))
        std::abort();
    // Commands are compared rather than text, so the input may spell a command differently from
    // Written, as long as both parse to equal fields.
    const ParseResult again = Parse(Written(command));
    if (!again.command || !Same(*again.command, command))
        std::abort();
    return 0;
}
