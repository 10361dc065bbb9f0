#pragma once
// Settling each stored route of a pass: present, added, failed, or held by
// another route, from the kernel's answers.
#include "Apply.h"

namespace routetool {

// The kernel route a stored route stands for; ifIndex 0: wherever its gateway is on-link.
net::Route KernelRoute(const StoredRoute &stored, std::uint32_t ifIndex);

// Asks the kernel about every attempt of `pass` and settles it.
Outcome SettleAttempts(ApplyPass &pass, const ApplyOptions &options);

} // namespace routetool
