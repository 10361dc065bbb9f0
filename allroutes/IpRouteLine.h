#pragma once
// A route as the `ip -batch` line that adds it back.
#include "allroutes/RouteCells.h"
#include "platform/model/Route.h"

#include <string>

namespace allroutes {

// "route add 10.0.0.0/8 via 192.0.2.1 dev eth0 proto static metric 100 table 52";
// what ip takes by default (table main, proto boot, type unicast, the scope
// it would pick) is left out, and the family is the destination's. Tables go
// by number, protocols and scopes by the names ip has built in, so the line
// means the same on another machine.
std::string IpRouteLine(const net::Route &route, const RouteText &text);

} // namespace allroutes
