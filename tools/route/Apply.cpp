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

std::string DestinationText(const net::Prefix &destination)
{
    std::string text = net::AddressText(destination.address);
    if (destination.length != destination.address.bits())
        text += "/" + std::to_string(destination.length);
    return text;
}

std::string RouteText(const net::Route &route, std::string_view ifName)
{
    std::string text = DestinationText(route.destination);
    if (!route.gateway().unspecified())
        text += " via " + net::AddressText(route.gateway());
    if (!ifName.empty())
        text += " dev " + Printable(ifName);
    if (route.metric)
        text += " metric " + std::to_string(route.metric);
    return text;
}

std::string RouteText(const StoredRoute &route)
{
    return RouteText(KernelRoute(route, 0), route.ifName);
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
