#pragma once
// Whether a kernel route is one the store brings back after a restart: a
// line of the first store file or of the second (`<first>.ip`) that says it.
#include "platform/model/Route.h"

#include <string>

namespace allroutes {

// `ifName` names the route's interface; `storePath` is the first file.
bool IsStored(const net::Route &route, const std::string &ifName, const std::string &storePath);

} // namespace allroutes
