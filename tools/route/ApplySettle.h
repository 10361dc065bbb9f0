#pragma once
// Settling each stored route of a pass: present, added, failed, or held by
// another route, from the kernel's answers.
#include "Apply.h"

namespace routetool {

// The kernel route a stored route stands for; ifIndex 0: wherever its gateway is on-link.
net::Route KernelRoute(const StoredRoute &stored, std::uint32_t ifIndex);

// How a log names the route holding a stored route's key: by its gateway,
// else its interface, else its kind: "via 192.168.77.5", "blackhole".
std::string HolderText(const net::Route &route);

// Makes an attempt of each of the store's `routes` (taking their contents),
// but of those a listing of the table found there, asks the kernel about
// each and settles it. `kept` gets, for each attempt, the route it was made of.
Outcome SettleAttempts(ApplyPass &pass, std::vector<StoredRoute> &routes, std::vector<std::size_t> &kept,
                       const ApplyOptions &options);

} // namespace routetool
