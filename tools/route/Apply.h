#pragma once
// Adding the stored routes that the kernel's table lacks; shared by the
// one-shot APPLY and the watcher.
#include "ApplyRequests.h"
#include "Store.h"

#include "platform/IpRouteStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace routetool {

// What became of one stored route in a pass.
struct StoredAttempt {
    enum State {
        Present,
        Added,
        Failed,
        Held,  // its key is taken by a route that is not this one, which is left alone
    };
    std::string line;  // as stored; only when Failed or Held, which a log names by it
    StoredRoute route;
    State state = Present;
    Outcome outcome;     // why it failed
    std::string holder;  // Held: the route that holds the key, as "via 192.168.77.5"
};

// The same for a route of the second file, kept small: a large file whose
// link went down leaves every route unsettled. Its line, its reason and its
// holder are the pass's (ApplyPass::lineOf and the rest); the route is read
// again from the line where it is named.
struct IpAttempt {
    using State = StoredAttempt::State;
    std::uint32_t at = 0;  // where its line is in ApplyPass::ipText
    std::uint32_t length = 0;
    State state = StoredAttempt::Failed;
    // Failed: its outcome in ApplyPass::ipOutcomes; Held: its holder in
    // ApplyPass::ipHolderTexts; past their ends: none (yet).
    std::uint32_t why = UINT32_MAX;
};

struct ApplyPass {
    // One per route line, in store order, but for the lines of a large store
    // that one listing of the table found there: what is in place needs no
    // attempt, and a large store is mostly in place.
    std::vector<StoredAttempt> attempts;
    std::vector<std::string> unread;  // a sentence for each line that is neither a route nor a note
    std::vector<std::string> refused;  // a sentence for each file the trust checks refused, left out
    bool interrupted = false;         // ended early by ApplyOptions::interrupt
    std::vector<RouteKey> keys{};     // of every route line of both files, in store order
    // The second file as read, and an attempt for each of its route lines, in
    // its order, but for those found in place.
    std::string ipText{};
    std::vector<IpAttempt> ipAttempts{};
    std::vector<Outcome> ipOutcomes{};          // why its routes failed, each reason once
    std::vector<std::string> ipHolderTexts{};  // who holds its routes' keys, each once

    std::string_view lineOf(const IpAttempt &attempt) const
    {
        return std::string_view(ipText).substr(attempt.at, attempt.length);
    }
    routestore::IpStoredRoute routeOf(const IpAttempt &attempt) const;
    // Failed: why; otherwise no error.
    const Outcome &outcomeOf(const IpAttempt &attempt) const;
    // Held: as HolderText says it; otherwise empty.
    const std::string &holderOf(const IpAttempt &attempt) const;
};

struct ApplyOptions {
    // Asked now and then during the pass; true ends it between two requests.
    Interrupt interrupt;
    // The routes holding keys of stored routes that were taken by other
    // routes, kept between passes: a key that stays taken is listed once.
    // Whoever keeps it forgets a key when a notification names it.
    RoutesByKey *holders = nullptr;
    // The same for the second file's routes; a route found holding its own
    // key is kept too, as an IPv6 route can only be found there by looking.
    RoutesByKey *ipHolders = nullptr;
};

// Reads the store, both files, and asks the kernel about each stored route,
// without listing the table: a route already there counts as present, a
// missing one is added, and one whose key another route holds (replaced by
// hand or by another network manager) is left to it. Routes whose add failed
// are tried again while the previous round added something, as one stored
// route may be the way to another's gateway. The second file's routes are
// settled after the first's (ApplyIp.h).
// Each file's lock is held shared from its read to the last add, the first
// file's taken before the second's, so a command that changes the table and
// the store under those locks cannot have its old route added back by a pass
// that read the store before it; a change a command killed halfway left is
// settled first (PendingChange.h). A file the trust checks refuse is left
// out and named in `refused`; the other is applied.
// Fails only when a file cannot be read or the kernel cannot be asked.
Outcome ApplyStore(const Store &store, ApplyPass &pass, const ApplyOptions &options = {});

// The key a stored route has once given to the kernel.
RouteKey KeyOf(const StoredRoute &route);

// A route as `ip route` shows it: "10.40.0.0/16 via 192.168.77.1 dev v0 metric 3",
// with the interface by name; an empty name is left out.
std::string RouteText(const net::Route &route, std::string_view ifName);
std::string RouteText(const StoredRoute &route);
// A second-file route as its line says it.
std::string RouteText(const routestore::IpStoredRoute &route);
// A destination alone: "10.40.0.0/16", or "10.40.0.1" for a host.
std::string DestinationText(const net::Prefix &destination);

// Text fit for one line of a terminal or a log: control bytes and bytes past
// ASCII as \xNN.
std::string Printable(std::string_view text);

// A line that could not be read and why, as StoredLineUnread says them:
// printable, cut short; a cut line says how long it was.
std::string Unread(std::string_view line, const std::string &problem);

} // namespace routetool
