/*
 * Writes a pending change as text and reads it back, makes its edits in the lines of both store
 * files, and asks the kernel how far it got. PendingText and ParsePending share the words at the
 * start of each line, so a word changed in one must change in the other. EditLines works only on
 * lines in memory, and Examine only lists tables; acting on the state it fills, and writing the
 * files, is left to the caller.
 */
#include "PendingChange.h"

#include "ApplyIp.h"
#include "RouteMatch.h"

#include <algorithm>
#include <map>

namespace routetool {

namespace {

// ParsePending skips a line only when it starts with #, so each line of this note needs one.
constexpr std::string_view Note =
    "# A route command was stopped before it ended. The next run of the route tool\n"
    "# finishes it, or drops it when the table was not changed yet.\n";

const char *FileWord(StoreFile file)
{
    return file == StoreFile::First ? "first" : "second";
}

std::optional<StoreFile> FileNamed(std::string_view word)
{
    if (word == "first")
        return StoreFile::First;
    if (word == "second")
        return StoreFile::Second;
    return std::nullopt;
}

// The word before the first blank, and what follows that blank as it is.
std::pair<std::string_view, std::string_view> Split(std::string_view line)
{
    // Only the first blank divides: "unstores first A B" gives "unstores" and "first A B", and a
    // second call gives "first" and "A B" with its own blanks kept.
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return {line, {}};
    return {line.substr(0, blank), line.substr(blank + 1)};
}

bool Holds(const std::vector<std::string> &lines, const std::string &line)
{
    return std::ranges::find(lines, line) != lines.end();
}

} // namespace

IpStoredRoute RecordedRoute(const net::Route &listed)
{
    const bool unicast = listed.type == net::RouteType::Unicast;
    return StoredOf(listed, unicast ? InterfaceName(listed.ifIndex()) : std::string());
}

std::string PendingText(const PendingChange &change)
{
    std::string text(Note);
    for (const IpStoredRoute &route : change.takes)
        text += "takes " + routestore::IpStoreLine(route) + "\n";
    if (change.puts)
        text += "puts " + routestore::IpStoreLine(*change.puts) + "\n";
    for (const StoreFile file : BothFiles) {
        for (const std::string &line : change.unstores[IndexOf(file)])
            text += std::string("unstores ") + FileWord(file) + " " + line + "\n";
    }
    if (change.stores)
        text += std::string("stores ") + FileWord(change.stores->first) + " " + change.stores->second + "\n";
    return text;
}

std::optional<PendingChange> ParsePending(std::string_view text)
{
    PendingChange change;
    bool any = false;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos)
            return std::nullopt;  // cut short: not written by the tool
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        if (line.starts_with('#'))
            continue;
        const auto [word, rest] = Split(line);
        if (word == "takes" || word == "puts") {
            const auto route = routestore::ParseIpStoreLine(rest);
            // A change puts in at most one route, so a second puts line makes the whole record
            // unreadable, as does a route that cannot be parsed.
            if (!route || (word == "puts" && change.puts))
                return std::nullopt;
            if (word == "takes")
                change.takes.push_back(*route);
            else
                change.puts = route;
        } else if (word == "unstores" || word == "stores") {
            const auto [fileWord, stored] = Split(rest);
            const auto file = FileNamed(fileWord);
            if (!file || (word == "stores" && change.stores))
                return std::nullopt;
            if (word == "unstores")
                change.unstores[IndexOf(*file)].emplace_back(stored);
            else
                change.stores = std::pair(*file, std::string(stored));
        } else {
            return std::nullopt;
        }
        any = true;
    }
    // Empty text, or notes alone, is no record.
    if (!any)
        return std::nullopt;
    return change;
}

void EditLines(const PendingChange &change, std::array<std::vector<std::string>, 2> &lines)
{
    for (const StoreFile file : BothFiles) {
        std::vector<std::string> &edited = lines[IndexOf(file)];
        const std::vector<std::string> &gone = change.unstores[IndexOf(file)];
        // The index of the first line removed. It stays right through later removals, which do not
        // come before it: A, X, B, Y without X and Y becomes A, B with place 1, and a new line N
        // makes A, N, B.
        std::optional<std::size_t> place;
        for (std::size_t at = 0; at < edited.size();) {
            if (!Holds(gone, edited[at])) {
                ++at;
                continue;
            }
            if (!place)
                place = at;
            edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(at));
        }
        // Looked for after the removals, so that a line both removed and stored comes back in its
        // place, and a second run does not add it twice.
        if (!change.stores || change.stores->first != file || Holds(edited, change.stores->second))
            continue;
        const auto at = place ? edited.begin() + static_cast<std::ptrdiff_t>(*place) : edited.end();
        edited.insert(at, change.stores->second);
    }
}

Outcome Examine(const PendingChange &change, RouteRequests &kernel, PendingState &state)
{
    state = {};
    state.begun = change.takes.empty() && !change.puts;
    // Each family and table is listed once, however many routes are looked up in it.
    std::map<std::pair<net::Family, std::uint32_t>, std::vector<net::Route>> tables;
    Outcome listed;
    // The listed route that is `route`, or null.
    const auto find = [&](const IpStoredRoute &route) -> const net::Route * {
        const std::pair key(route.destination.address.family, route.table);
        auto table = tables.find(key);
        if (table == tables.end()) {
            table = tables.emplace(key, std::vector<net::Route>()).first;
            if (Outcome outcome = kernel.list(key.first, key.second, table->second); !outcome && listed)
                listed = outcome;
        }
        const RouteFilter filter = FilterOf(route);
        const auto found = std::ranges::find_if(table->second, [&](const net::Route &r) { return Matches(filter, r); });
        return found == table->second.end() ? nullptr : &*found;
    };
    if (change.puts && find(*change.puts))
        state.begun = true;
    // A missing route shows that the change was begun. If A and B are both listed and the new
    // route has A's key, only B is left to remove, as A is in the new route's place.
    for (const IpStoredRoute &take : change.takes) {
        const net::Route *there = find(take);
        if (!there)
            state.begun = true;
        else if (!change.puts || KeyOf(take) != KeyOf(*change.puts))
            state.left.push_back(*there);
    }
    // After a failed listing a route may seem missing and set begun, so state counts only when
    // this is a success.
    return listed;
}

} // namespace routetool
