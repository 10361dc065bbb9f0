#pragma once
// Settling the second file's routes: either family, any table, any type.
// An IPv4 route is checked as the first file's are: a request without
// NLM_F_CREATE changes nothing and tells whether this very route is there.
// IPv6 has no such check (the kernel creates the route all the same), so an
// IPv6 route is offered as an exclusive add, and a key found taken is looked
// up: in what the last pass found, in the kernel's pick for the destination,
// else in one listing of that table. A large file is first compared with one
// listing of each table it has routes in, as a large first file is: what is
// in place, or whose key another route holds, is not asked about.
#include "Apply.h"

namespace routetool {

// The kernel route a second-file route stands for; ifIndex 0: no interface named.
net::Route KernelRoute(const routestore::IpStoredRoute &stored, std::uint32_t ifIndex);

// The key a second-file route has once given to the kernel.
RouteKey KeyOf(const routestore::IpStoredRoute &route);

// Whether a route of the table is the stored one: its key, type and next hop,
// whoever added it; a line without an interface (ifIndex 0) is satisfied on
// any. Else, with the key, it holds the stored route's place.
bool Satisfies(const net::Route &listed, const routestore::IpStoredRoute &stored, std::uint32_t ifIndex);

// Reads the route lines of pass.ipText (a sentence in pass.unread for each
// line that is neither a route nor a note, naming the file by `path`), makes
// pass.ipAttempts of them, asks the kernel about each and settles it.
Outcome SettleIpAttempts(ApplyPass &pass, const std::string &path, const ApplyOptions &options);

} // namespace routetool
