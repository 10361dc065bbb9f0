#pragma once
// The route commands. Each runs the route tool and then rebuilds the route
// lists.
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
// The tool's delete command for one destination, which stays one argument
// whatever it holds.
std::vector<std::string> DeleteCommand(const std::string &Destination);

void AddRoute(const RouteEntry &Entry, const RouteLists &Lists);
void DeleteRoute(const std::string &Destination, const RouteLists &Lists);

// Runs a route command the way every route change runs: hidden, waiting
// until the tool ends, then rebuilding the lists whatever happened.
void RunRouteCommand(const std::vector<std::string> &Command, const RouteLists &Lists);
