#include "Apply.h"

#include "ApplyIp.h"
#include "ApplySettle.h"
#include "AskedRoute.h"
#include "Parse.h"
#include "StoreFiles.h"
#include "platform/RouteToolText.h"

#include <algorithm>
#include <cstdio>

namespace routetool {

namespace {

// How much of a stored line a sentence echoes: a line of a megabyte would
// otherwise fill the log, once for the line and again for its bad word.
constexpr std::size_t EchoedCharacters = 200;

// `text` as Printable gives it, cut to EchoedCharacters with "..." after.
std::string Echoed(std::string_view text, bool *cut = nullptr)
{
    std::string echoed;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string piece = Printable(text.substr(at, 1));
        if (echoed.size() + piece.size() > EchoedCharacters) {
            if (cut)
                *cut = true;
            return echoed + "...";
        }
        echoed += piece;
    }
    return echoed;
}

} // namespace

std::string Unread(std::string_view line, const std::string &problem)
{
    bool cut = false;
    std::string echoed = Echoed(line, &cut);
    if (cut)
        echoed += " (" + std::to_string(line.size()) + " bytes)";
    return echoed + " (" + Echoed(problem) + ")";
}

namespace {

// Settles the second file's routes after the first's; the pass keeps its text.
Outcome ApplySecond(std::string &text, const std::string &path, ApplyPass &pass, const ApplyOptions &options)
{
    pass.ipText = std::move(text);
    return SettleIpAttempts(pass, path, options);
}

// Both files under their locks held shared, the first file's taken before
// the second's, always in that order. A file the trust checks refuse reads
// as none and is named in `refused`, unless both are, for one reason.
Outcome ReadBoth(const Store &first, const Store &second, std::string &text, Descriptor &lock, std::string &secondText,
                 Descriptor &secondLock, std::vector<std::string> &refused)
{
    const Outcome firstRead = first.readShared(text, lock);
    if (!firstRead && !IsUntrusted(firstRead))
        return firstRead;
    const Outcome secondRead = second.readShared(secondText, secondLock);
    if (!secondRead && (!IsUntrusted(secondRead) || (!firstRead && firstRead.text == secondRead.text)))
        return secondRead;
    for (const Outcome *read : {&firstRead, &secondRead}) {
        if (!*read)
            refused.push_back(routetext::Fill(routetext::RestoreFailed, {read->text}));
    }
    return {};
}

// Finishes or drops a change a killed command left, under both files' locks.
Outcome SettlePending(const Store &store)
{
    RouteSocket socket;
    if (Outcome opened = socket.open(); !opened)
        return opened;
    StoreFiles files(store);
    return files.lock(socket);
}

} // namespace

Outcome ApplyStore(const Store &store, ApplyPass &pass, const ApplyOptions &options)
{
    pass = {};
    const Store second(routestore::IpStorePathOf(store.path()));
    Descriptor lock;
    Descriptor secondLock;
    std::string text;
    std::string secondText;
    // A change a killed command left is settled before the store is read, so
    // that the old line of a changed route is not added beside the new one;
    // seen again under the locks, a command was killed while this pass waited.
    for (int round = 0;; ++round) {
        if (store.hasBeside(PendingSuffix)) {
            lock.reset();
            secondLock.reset();
            if (Outcome settled = SettlePending(store); !settled)
                return settled;
        }
        pass.refused.clear();
        if (Outcome read = ReadBoth(store, second, text, lock, secondText, secondLock, pass.refused); !read)
            return read;
        if (round == 2 || !store.hasBeside(PendingSuffix))
            break;
    }
    // Lines are read in place, cut as StoreTextLines cuts them. Only a route
    // left out of the table keeps its line: copying all of a large store's
    // lines costs more than the rest of a pass.
    const std::size_t most = std::ranges::count(text, '\n') + 1;
    std::vector<StoredRoute> routes;
    routes.reserve(most);
    std::vector<std::size_t> starts;  // where the routes' lines start in the text
    starts.reserve(most);
    std::string_view rest = text;
    for (std::size_t number = 1; !rest.empty(); ++number) {
        const std::size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        if (routestore::IsStoreNote(line))
            continue;
        if (auto route = ParseStoreLine(line)) {
            routes.push_back(std::move(*route));
            starts.push_back(line.data() - text.data());
        } else {
            pass.unread.push_back(routetext::Fill(
                routetext::StoredLineUnread,
                {std::to_string(number), store.path(), Unread(line, routestore::StoreLineProblem(line))}));
        }
    }
    if (routes.empty())
        return ApplySecond(secondText, second.path(), pass, options);
    pass.keys.reserve(routes.size());
    for (const StoredRoute &route : routes)
        pass.keys.push_back(KeyOf(route));
    std::vector<std::size_t> kept;
    const Outcome settled = SettleAttempts(pass, routes, kept, options);
    for (std::size_t n = 0; n < pass.attempts.size(); ++n) {
        const std::size_t start = starts[kept[n]];
        if (pass.attempts[n].state == StoredAttempt::Failed || pass.attempts[n].state == StoredAttempt::Held)
            pass.attempts[n].line = text.substr(start, text.find('\n', start) - start);
    }
    if (!settled || pass.interrupted)
        return settled;
    return ApplySecond(secondText, second.path(), pass, options);
}

RouteKey KeyOf(const StoredRoute &route)
{
    return {route.destination, 0, route.metric};  // KernelRoute's, without making the route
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

std::string RouteText(const routestore::IpStoredRoute &route)
{
    return Printable(routestore::IpStoreLine(route));
}

std::string Printable(std::string_view text)
{
    // Bytes past ASCII too: a log or a terminal takes them for its own
    // controls or for broken text.
    const auto unfit = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < ' ' || byte >= 127;
    };
    if (std::ranges::none_of(text, unfit))
        return std::string(text);  // as nearly every text is: a log may say a line for each stored route
    std::string printable;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (unfit(c)) {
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
