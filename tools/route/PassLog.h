#pragma once
// What the watcher says after each pass: one line per route it added, and one
// when a stored route cannot be added, is held by another route, a line
// cannot be read or a file is refused, said again only when the reason (or
// the holder) changes,
// so that a route waiting for its gateway does not grow the log on every event.
#include "Apply.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace routetool {

class PassLog {
public:
    // The lines to log for a pass that ended with `outcome`.
    std::vector<std::string> lines(const Outcome &outcome, const ApplyPass &pass);

private:
    std::map<std::string, std::string> failing_;  // stored line: what was last said of it
    std::set<std::string> refused_;  // files the trust checks refused, said once while they are
    std::set<std::string> unread_;
    std::string passFailure_;
};

} // namespace routetool
