#pragma once
// The tool's delete command for exactly the route on one row of a route list:
// besides the row's destination, mask and gateway, the metric and the
// interface that tell it apart from routes that differ only in those.
#include "routes/RouteLists.h"

#include <string>
#include <vector>

class ListView;

// An active row gives its route's metric and interface index; a persistent
// row the metric and interface name of its stored line. A row without them
// (made by hand, or a stored line that is no route) gives its three texts.
std::vector<std::string> RowDeleteCommand(const ListView *List, int Row, const RouteLists &Lists);
