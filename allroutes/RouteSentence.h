#pragma once
// A route in a few words, as `ip route` would list it, for the status line
// and the Delete question: "10.9.0.0/16 via 192.0.2.9 dev eth0 metric 0 table 52".
#include "allroutes/RouteCells.h"
#include "allroutes/RouteLines.h"

#include <string>

namespace allroutes {

// The type first when it is not unicast; a multipath route's gateways and
// interfaces joined by ", ".
std::string RouteSentence(const net::Route &route, const RouteText &text);
// The same for a route as a command line says it: what it leaves out is not told.
std::string RouteSentence(const RouteFields &route, const net::RouteNames &names);

} // namespace allroutes
