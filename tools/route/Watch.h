#pragma once
// APPLY --watch: applies the store, both files, then again after every burst
// of events that may let a stored route in (a link up, an address added, a
// route removed, a file of the store changed), until SIGTERM or SIGINT. Only
// reads the store.
#include "Store.h"

namespace routetool {

// Runs until stopped; the exit status: 0 when stopped by a signal.
int Watch(const Store &store);

} // namespace routetool
