// The route tool's command-line parser: one argument per input line. A
// command it accepts, written out again, parses to the same command.
#include "Parse.h"

#include "platform/RouteStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace routetool;

namespace {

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

std::vector<std::string> Written(const Command &command)
{
    switch (command.verb) {
    case Verb::Print:
        return {"PRINT"};
    case Verb::Apply:
        return {"APPLY"};
    case Verb::Delete: {
        std::vector<std::string> args{"DELETE", net::AddressText(command.destination)};
        if (command.prefixLength)
            args.insert(args.end(), {"MASK", routestore::MaskText(*command.prefixLength)});
        if (command.gateway)
            args.push_back(net::AddressText(*command.gateway));
        if (command.metric)
            args.insert(args.end(), {"METRIC", std::to_string(*command.metric)});
        if (command.ifIndex)
            args.insert(args.end(), {"IF", std::to_string(command.ifIndex)});
        if (!command.ifName.empty())
            args.insert(args.end(), {"IF", command.ifName});
        return args;
    }
    case Verb::Add:
        break;
    }
    std::vector<std::string> args{"ADD"};
    if (command.persistent)
        args.push_back("-p");
    args.insert(args.end(), {net::AddressText(command.destination), "MASK", routestore::MaskText(*command.prefixLength),
                             net::AddressText(*command.gateway)});
    if (command.metric)
        args.insert(args.end(), {"METRIC", std::to_string(*command.metric)});
    if (command.ifIndex)
        args.insert(args.end(), {"IF", std::to_string(command.ifIndex)});
    return args;
}

bool Same(const Command &a, const Command &b)
{
    return a.verb == b.verb && a.persistent == b.persistent && a.destination == b.destination && a.prefixLength == b.prefixLength &&
           a.gateway == b.gateway && a.metric == b.metric && a.ifIndex == b.ifIndex && a.ifName == b.ifName;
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
    if (command.verb == Verb::Add) {
        if (!command.prefixLength || !command.gateway || command.metric.value_or(1) < 1 || command.metric.value_or(0) > 9999 ||
            !command.ifName.empty())
            std::abort();
    }
    // An interface is named by index or by name, never both.
    if (command.ifIndex && !command.ifName.empty())
        std::abort();
    // Addresses are IPv4, and a MASK fits its destination.
    const bool addresses = command.verb == Verb::Add || command.verb == Verb::Delete;
    if (addresses != (command.destination.family == net::Family::V4) ||
        (command.gateway && command.gateway->family != net::Family::V4))
        std::abort();
    if (command.prefixLength &&
        (*command.prefixLength > 32 ||
         (command.destination.v4() & net::MaskOfLength(*command.prefixLength)) != command.destination.v4()))
        std::abort();
    const ParseResult again = Parse(Written(command));
    if (!again.command || !Same(*again.command, command))
        std::abort();
    return 0;
}
