#include "PassLog.h"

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

// The line for a stored route that is not in the table.
template <typename Attempt>
std::string Unsettled(const Attempt &attempt)
{
    if (attempt.state == StoredAttempt::Held)
        return Place(attempt.route) + " is held by another route (" + attempt.holder + "); leaving it";
    return "cannot add " + RouteText(attempt.route) + ": " + attempt.outcome.text;
}

// Adds the lines for `attempts`; `failing` gets what is said of each unsettled one.
template <typename Attempts>
void Said(const Attempts &attempts, const std::map<std::string, std::string> &before,
          std::map<std::string, std::string> &failing, std::vector<std::string> &lines)
{
    for (const auto &attempt : attempts) {
        if (attempt.state == StoredAttempt::Added)
            lines.push_back("added " + RouteText(attempt.route));
        if (attempt.state != StoredAttempt::Failed && attempt.state != StoredAttempt::Held)
            continue;
        const std::string said = Unsettled(attempt);
        const auto was = before.find(attempt.line);
        if (was == before.end() || was->second != said)
            lines.push_back(said);
        failing.emplace(attempt.line, said);
    }
}

} // namespace

std::vector<std::string> PassLog::lines(const Outcome &outcome, const ApplyPass &pass)
{
    std::vector<std::string> lines;
    if (!outcome) {
        if (outcome.text != passFailure_)
            lines.push_back(outcome.text);
        passFailure_ = outcome.text;
        return lines;
    }
    passFailure_.clear();
    std::set<std::string> refused(pass.refused.begin(), pass.refused.end());
    for (const std::string &line : pass.refused) {
        if (!refused_.contains(line))
            lines.push_back(line);
    }
    refused_ = std::move(refused);
    std::set<std::string> unread(pass.unread.begin(), pass.unread.end());
    for (const std::string &line : pass.unread) {
        if (!unread_.contains(line))
            lines.push_back(line);
    }
    unread_ = std::move(unread);
    std::map<std::string, std::string> failing;
    Said(pass.attempts, failing_, failing, lines);
    Said(pass.ipAttempts, failing_, failing, lines);
    // Lines gone from the store or settled are forgotten.
    failing_ = std::move(failing);
    return lines;
}

} // namespace routetool
