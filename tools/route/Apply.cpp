#include "Apply.h"

#include "ApplySettle.h"
#include "Parse.h"
#include "platform/RouteToolText.h"

#include <cstdio>

namespace routetool {

Outcome ApplyStore(const Store &store, ApplyPass &pass, const ApplyOptions &options)
{
    pass = {};
    Descriptor lock;
    std::vector<std::string> lines;
    if (Outcome read = store.readShared(lines, lock); !read)
        return read;
    pass.attempts.reserve(lines.size());
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (routestore::IsStoreNote(lines[at]))
            continue;
        if (auto route = ParseStoreLine(lines[at]))
            pass.attempts.push_back({std::move(lines[at]), std::move(*route), StoredAttempt::Failed, {}, {}});
        else
            pass.unread.push_back(routetext::Fill(
                routetext::StoredLineUnread,
                {std::to_string(at + 1), store.path(),
                 Printable(lines[at]) + " (" + Printable(routestore::StoreLineProblem(lines[at])) + ")"}));
    }
    if (pass.attempts.empty())
        return {};
    return SettleAttempts(pass, options);
}

RouteKey KeyOf(const StoredRoute &route)
{
    return KeyOf(KernelRoute(route, 0));
}

std::string DestinationText(const StoredRoute &route)
{
    const int length = PrefixLength(route.mask).value_or(32);
    std::string text = AddressText(route.destination);
    if (length != 32)
        text += "/" + std::to_string(length);
    return text;
}

std::string RouteText(const StoredRoute &route)
{
    std::string text = DestinationText(route);
    if (route.gateway)
        text += " via " + AddressText(route.gateway);
    if (!route.ifName.empty())
        text += " dev " + Printable(route.ifName);
    if (route.metric)
        text += " metric " + std::to_string(route.metric);
    return text;
}

std::string Printable(std::string_view text)
{
    std::string printable;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            printable += escaped;
        } else {
            printable += c;
        }
    }
    return printable;
}

} // namespace routetool
