#pragma once
// Adding the stored routes that the kernel's table lacks; shared by the
// one-shot APPLY and the watcher.
#include "Netlink.h"
#include "Store.h"

#include <string>
#include <string_view>
#include <vector>

namespace routetool {

// What became of one stored route in a pass.
struct StoredAttempt {
    enum State { Present, Added, Failed };
    std::string line;  // as stored
    StoredRoute route;
    State state = Present;
    Outcome outcome;  // why it failed
};

struct ApplyPass {
    std::vector<StoredAttempt> attempts;  // one per route line, in store order
    std::vector<std::string> unread;      // a sentence for each line that is neither a route nor a note
};

// Reads the store, lists the table once and adds each stored route missing
// from it; a route already there (or refused with EEXIST) counts as present.
// Routes whose add failed are tried again while the previous round added
// something, as one stored route may be the way to another's gateway.
// The store's lock is held shared from the read to the last add, so a DELETE,
// which rewrites the store before the table under that lock, cannot have its
// route added back by a pass that read the store before it.
// Fails only when the store cannot be read or the table cannot be listed.
Outcome ApplyStore(const Store &store, RouteSocket &socket, ApplyPass &pass);

// The route as `ip route` shows it: "10.40.0.0/16 via 192.168.77.1 dev v0 metric 3".
std::string RouteText(const StoredRoute &route);

// Text fit for one line of a terminal or a log: control bytes as \xNN.
std::string Printable(std::string_view text);

} // namespace routetool
