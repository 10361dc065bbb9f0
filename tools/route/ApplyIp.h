#pragma once
// Settling the second file's routes: either family, any table, any type.
// An IPv4 route is checked as the first file's are: a request without
// NLM_F_CREATE changes nothing and tells whether this very route is there.
// IPv6 has no such check (the kernel creates the route all the same), so an
// IPv6 route is offered as an exclusive add, and a key found taken is looked
// up: in what the last pass found, in the kernel's pick for the destination,
// else in one listing of that table.
#include "Apply.h"

#include <vector>

namespace routetool {

// The kernel route a second-file route stands for; ifIndex 0: no interface named.
net::Route KernelRoute(const routestore::IpStoredRoute &stored, std::uint32_t ifIndex);

// The key a second-file route has once given to the kernel.
RouteKey KeyOf(const routestore::IpStoredRoute &route);

// Makes pass.ipAttempts of `routes` (taking their contents), asks the kernel
// about each and settles it.
Outcome SettleIpAttempts(ApplyPass &pass, std::vector<routestore::IpStoredRoute> &routes,
                         const ApplyOptions &options);

} // namespace routetool
