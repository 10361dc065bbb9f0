#pragma once
// The route commands. Each runs the route tool and then rebuilds the route
// lists.
#include "routes/CommandOutcome.h"
#include "routes/RouteLists.h"

#include <string>
#include <vector>

// What the entry panel holds when a route is added.
struct RouteEntry {
    std::string Destination;   // dotted, as typed
    std::string Mask;
    std::string InterfaceName; // the combo box's text
    std::string Metric;
    bool Persistent = false;
};

// The gateway is never typed: it is the default gateway of the chosen adapter.
std::vector<std::string> AddCommand(const RouteEntry &Entry);
// The tool's delete command for the routes with this destination and, when
// given, this mask, gateway, metric and interface (index or name), and no
// other; without a mask it names the destination alone. Each part stays one
// argument whatever it holds.
std::vector<std::string> DeleteCommand(const std::string &Destination, const std::string &Mask = {},
                                       const std::string &Gateway = {}, const std::string &Metric = {},
                                       const std::string &Interface = {});

CommandOutcome AddRoute(const RouteEntry &Entry, const RouteLists &Lists);
CommandOutcome DeleteRoute(const std::string &Destination, const std::string &Mask, const RouteLists &Lists);

// Runs a route command the way every route change runs: hidden, waiting
// until the tool ends, then rebuilding the lists whatever happened. The
// outcome is what the status line shows; `InterfaceName` names the IF of an
// added route.
CommandOutcome RunRouteCommand(const std::vector<std::string> &Command, const RouteLists &Lists,
                               const std::string &InterfaceName = {});
