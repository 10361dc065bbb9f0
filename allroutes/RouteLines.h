#pragma once
// The route tool's command lines for one route of either family in any
// table, in the prefix forms: what Add, Edit and Delete on the page of every
// route run, and what their Undo runs back. Qt-free.
#include "platform/RouteNames.h"
#include "platform/model/Route.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace allroutes {

// A route as a command line says it; a part not set is left off the line.
struct RouteFields {
    net::Prefix destination;
    net::Address gateway;                 // none or unspecified: on-link, or no next hop
    std::string ifName;                   // empty: not given
    std::optional<std::uint32_t> metric;
    std::optional<std::uint32_t> table;
    std::optional<net::RouteType> type;
    std::optional<std::uint8_t> protocol;
    net::Address source;                  // none: not given
    bool onLink = false;                  // ONLINK: the gateway taken as on the interface's link
    bool keep = false;                    // -p: stored to come back after a restart
    bool operator==(const RouteFields &) const = default;
};

// The five types the tool adds and deletes.
bool ToolType(net::RouteType type);
// Whether a route of this type has a next hop (gateway, interface).
bool HasNextHop(net::RouteType type);

// "route ADD [-p] PREFIX GATEWAY [METRIC N] [IF NAME] [ONLINK] [TABLE N] [TYPE T] [PROTO P] [SRC A]",
// or the same with CHANGE. PROTO is a number, or with `names` the name they
// give it when that name reads back as the same number.
std::vector<std::string> AddLine(const RouteFields &route, const net::RouteNames *names = nullptr);
std::vector<std::string> ChangeLine(const RouteFields &route, const net::RouteNames *names = nullptr);
// "route DELETE PREFIX [GATEWAY] [METRIC N] [IF NAME] [TABLE N] [TYPE T]":
// the gateway only when there is one, so an on-link route is told by its
// interface.
std::vector<std::string> DeleteLine(const RouteFields &route);
// The same naming exactly one route: the gateway always, on-link and the
// types without a next hop as the family's unspecified address, which the
// tool takes as "no gateway" rather than "any gateway".
std::vector<std::string> ExactDeleteLine(const RouteFields &route);

// The same route with every part a kernel route has set: the metric the
// kernel gives a route added without one (IPv6 1024, IPv4 0), table main,
// type unicast.
RouteFields Completed(RouteFields route);

// A kernel route with every part it has; `ifName` names its interface. A
// multipath route is told by its destination, metric, table and type alone.
RouteFields FieldsOf(const net::Route &route, const std::string &ifName, bool stored);

// The words joined by single spaces, as the dialog and the status line show a command.
std::string LineText(const std::vector<std::string> &command);

} // namespace allroutes
