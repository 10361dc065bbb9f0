#pragma once
// Adding the stored routes that the kernel's table lacks; shared by the
// one-shot APPLY and the watcher.
#include "Netlink.h"
#include "Store.h"

#include <string>
#include <vector>

namespace routetool {

// What became of one stored line in a pass.
struct StoredAttempt {
    enum State { Present, Added, Failed };
    std::string line;  // as stored
    StoredRoute route;
    State state = Present;
    Outcome outcome;  // why it failed
};

// Reads the store, lists the table once and adds each stored route missing
// from it; a route already there (or refused with EEXIST) counts as present.
// Routes whose add failed are tried again while the previous round added
// something, as one stored route may be the way to another's gateway.
// While the pass runs the store's lock is held shared, so a DELETE that
// rewrites the store first cannot have its route added back by a pass that
// read the store before it.
// Fails only when the store cannot be read or the table cannot be listed,
// with a whole sentence saying which.
Outcome ApplyStore(const Store &store, RouteSocket &socket, std::vector<StoredAttempt> &attempts);

// The route as `ip route` shows it: "10.40.0.0/16 via 192.168.77.1 dev v0 metric 3".
std::string RouteText(const StoredRoute &route);

} // namespace routetool
