#pragma once
// A policy rule in the words of `ip rule show`, the line after "PRIORITY:\t"
// cut in two: the selector ("not from 10.0.0.0/8 to 192.0.2.0/24 iif eth0")
// and the action ("lookup main suppress_prefixlength 0", "goto 100",
// "blackhole"). Qt-free.
#include "platform/RouteNames.h"
#include "platform/model/Rule.h"

#include <string>

namespace net {

// "from all" at the least; the parts in the order `ip rule show` prints them.
std::string RuleSelectorText(const Rule &rule, const RouteNames &names);
// An l3mdev rule's "lookup [l3mdev-table]" counts as its action.
std::string RuleActionText(const Rule &rule, const RouteNames &names);

} // namespace net
