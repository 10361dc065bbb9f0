#include "PassLog.h"

namespace routetool {

namespace {

// The line for a stored route that is not in the table.
std::string Unsettled(const StoredAttempt &attempt)
{
    if (attempt.state == StoredAttempt::Held)
        return DestinationText(attempt.route.destination) + " is held by another route (" + attempt.holder + "); leaving it";
    return "cannot add " + RouteText(attempt.route) + ": " + attempt.outcome.text;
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
    std::set<std::string> unread(pass.unread.begin(), pass.unread.end());
    for (const std::string &line : pass.unread) {
        if (!unread_.contains(line))
            lines.push_back(line);
    }
    unread_ = std::move(unread);
    std::map<std::string, std::string> failing;
    for (const StoredAttempt &attempt : pass.attempts) {
        if (attempt.state == StoredAttempt::Added)
            lines.push_back("added " + RouteText(attempt.route));
        if (attempt.state != StoredAttempt::Failed && attempt.state != StoredAttempt::Held)
            continue;
        const std::string said = Unsettled(attempt);
        const auto before = failing_.find(attempt.line);
        if (before == failing_.end() || before->second != said)
            lines.push_back(said);
        failing.emplace(attempt.line, said);
    }
    // Lines gone from the store or settled are forgotten.
    failing_ = std::move(failing);
    return lines;
}

} // namespace routetool
