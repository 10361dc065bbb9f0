#pragma once
// What the watcher says after each pass: one line per route it added, and one
// when a stored route cannot be added, is held by another route, a line
// cannot be read or a file is refused, said again only when the reason (or
// the holder) changes,
// so that a route waiting for its gateway does not grow the log on every event.
#include "Apply.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace routetool {

class PassLog {
public:
    // Hands `say` each line to log for a pass that ended with `outcome`, as
    // it is made: a large store's pass may have one for every route.
    void say(const Outcome &outcome, const ApplyPass &pass, const std::function<void(const std::string &)> &say);
    // The same lines, gathered.
    std::vector<std::string> lines(const Outcome &outcome, const ApplyPass &pass);

private:
    // Each unsettled stored line with what was last said of it, as one hash,
    // sorted: a large store whose link is down leaves every line unsettled,
    // and their texts would take more memory than the rest of the watcher.
    std::vector<std::size_t> failing_;
    std::set<std::string> refused_;  // files the trust checks refused, said once while they are
    std::set<std::string> unread_;
    std::string passFailure_;
};

} // namespace routetool
