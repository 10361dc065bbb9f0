#pragma once
// What each command does, over the kernel's table and the store.
#include "Netlink.h"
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

// The sentence a refusal of the verb's change starts with: "The route
// addition failed: %1" for ADD, and so on.
const char *FailedSentence(Verb verb);

// The changes, each over requests to the kernel that a test may stand
// between; `store` is the first store file, the second is beside it.
ActionResult Add(const Command &command, const Store &store, RouteRequests &kernel);
ActionResult Delete(const Command &command, const Store &store, RouteRequests &kernel);
ActionResult Change(const Command &command, const Store &store, RouteRequests &kernel);

} // namespace routetool
