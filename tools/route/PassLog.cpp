#include "PassLog.h"

#include <algorithm>
#include <string_view>

namespace routetool {

namespace {

// Where a route is, as a log names it: its destination, and its table when not main.
std::string Place(const StoredRoute &route)
{
    return DestinationText(route.destination);
}

std::string Place(const routestore::IpStoredRoute &route)
{
    const std::string destination = net::PrefixText(route.destination);
    return route.table == net::MainTable ? destination : destination + " table " + std::to_string(route.table);
}

// A stored line that is not in the table and why (its reason, or who holds
// its key), as one value: what a log says of it follows from these.
std::size_t Hash(std::string_view line, StoredAttempt::State state, std::string_view why)
{
    const std::hash<std::string_view> hash;
    return (hash(line) ^ hash(why) * 0x9e3779b97f4a7c15) + state;
}

// What a log says of one stored route: each addition, and a route that is
// not in the table when that differs from the last pass (`before`), whose
// line and reason `failing` gets. The route is made only to be said.
template <typename RouteOf>
void Note(std::string_view line, StoredAttempt::State state, const RouteOf &routeOf, const Outcome &outcome,
          const std::string &holder, const std::vector<std::size_t> &before, std::vector<std::size_t> &failing,
          const std::function<void(const std::string &)> &say)
{
    if (state == StoredAttempt::Added)
        say("added " + RouteText(routeOf()));
    if (state != StoredAttempt::Failed && state != StoredAttempt::Held)
        return;
    const bool held = state == StoredAttempt::Held;
    const std::size_t hash = Hash(line, state, held ? holder : outcome.text);
    failing.push_back(hash);
    if (std::ranges::binary_search(before, hash))
        return;
    decltype(auto) route = routeOf();
    say(held ? Place(route) + " is held by another route (" + holder + "); leaving it"
             : "cannot add " + RouteText(route) + ": " + outcome.text);
}

} // namespace

void PassLog::say(const Outcome &outcome, const ApplyPass &pass, const std::function<void(const std::string &)> &say)
{
    if (!outcome) {
        if (outcome.text != passFailure_)
            say(outcome.text);
        passFailure_ = outcome.text;
        return;
    }
    passFailure_.clear();
    std::set<std::string> refused(pass.refused.begin(), pass.refused.end());
    for (const std::string &line : pass.refused) {
        if (!refused_.contains(line))
            say(line);
    }
    refused_ = std::move(refused);
    std::set<std::string> unread(pass.unread.begin(), pass.unread.end());
    for (const std::string &line : pass.unread) {
        if (!unread_.contains(line))
            say(line);
    }
    unread_ = std::move(unread);
    std::vector<std::size_t> failing;
    for (const StoredAttempt &attempt : pass.attempts) {
        const auto route = [&]() -> const StoredRoute & { return attempt.route; };
        Note(attempt.line, attempt.state, route, attempt.outcome, attempt.holder, failing_, failing, say);
    }
    for (const IpAttempt &attempt : pass.ipAttempts) {
        const auto route = [&] { return pass.routeOf(attempt); };
        Note(pass.lineOf(attempt), attempt.state, route, pass.outcomeOf(attempt), pass.holderOf(attempt), failing_,
             failing, say);
    }
    // Lines gone from the store or settled are forgotten.
    std::ranges::sort(failing);
    failing_ = std::move(failing);
}

std::vector<std::string> PassLog::lines(const Outcome &outcome, const ApplyPass &pass)
{
    std::vector<std::string> lines;
    say(outcome, pass, [&](const std::string &line) { lines.push_back(line); });
    return lines;
}

} // namespace routetool
