#pragma once
// The route commands of the entry panel. Each runs the route tool with the
// fields as they stand and then rebuilds the route lists.
#include <string>
#include <vector>

void AddRoute();
void DeleteRoute();

// The tool's delete command for one destination, which stays one argument
// whatever it holds.
std::vector<std::string> DeleteCommand(const std::string &destination);
// Runs a route command the way every route change runs: hidden, waiting
// until the tool ends, then rebuilding the lists whatever happened.
void RunRouteCommand(const std::vector<std::string> &command);
