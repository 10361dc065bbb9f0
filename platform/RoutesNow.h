#pragma once
// The routes of one table to one destination as the kernel holds them at
// this moment: a dump of that table on a socket of its own, not the live
// source's snapshot, which follows the kernel a little behind. Qt-free.
#include "platform/NetworkSource.h"
#include "platform/model/Route.h"

#include <cstdint>
#include <vector>

namespace net {

// 0 and the routes of `table` to any of `destinations`, all of one family
// (every metric and TOS, in the kernel's order), or an errno value when the
// table could not be read. One dump of the table, however many destinations.
int ReadRoutesNow(std::uint32_t table, const std::vector<Prefix> &destinations, std::vector<Route> &routes);

// The same routes as a snapshot holds them.
std::vector<Route> RoutesIn(const Snapshot &state, std::uint32_t table, const std::vector<Prefix> &destinations);

} // namespace net
