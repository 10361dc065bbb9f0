#pragma once
// What each command does, over the kernel's table and the store.
#include "Parse.h"
#include "Store.h"

#include <string>

namespace routetool {

// Denied: the change was refused for lack of rights before anything changed;
// `line` says so and is not printed yet, since the caller may retry with rights.
// Failed: `line` has been printed.
struct ActionResult {
    enum Status { Done, Failed, Denied } status = Done;
    std::string line;
};

ActionResult Run(const Command &command, const Store &store);

} // namespace routetool
