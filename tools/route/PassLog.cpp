#include "PassLog.h"

namespace routetool {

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
        if (attempt.state != StoredAttempt::Failed)
            continue;
        const auto before = failing_.find(attempt.line);
        if (before == failing_.end() || before->second != attempt.outcome.text)
            lines.push_back("cannot add " + RouteText(attempt.route) + ": " + attempt.outcome.text);
        failing.emplace(attempt.line, attempt.outcome.text);
    }
    // Lines gone from the store or settled are forgotten.
    failing_ = std::move(failing);
    return lines;
}

} // namespace routetool
