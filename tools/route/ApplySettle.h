#pragma once
// Settling each stored route of a pass: present, added, failed, or held by
// another route, from the kernel's answers.
#include "Apply.h"

namespace routetool {

// From this many stored routes on, a pass first lists the table, when it holds
// no more than ListPerStored routes for each stored one: one dump of a table
// that is not much larger than the store costs less than asking about each
// route. A larger table is left after that many of its routes. Never more
// than ListAtMost routes, so that a stop signal is seen soon enough.
inline constexpr std::size_t ListFrom = 1024;
inline constexpr std::size_t ListPerStored = 4;
inline constexpr std::size_t ListAtMost = 1000000;
// Taken keys looked up one by one before the table is listed for the rest.
inline constexpr std::size_t PicksAtMost = 64;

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
