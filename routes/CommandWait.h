#pragma once
// Waiting for the route tool while the window keeps painting.
#include "WatchedProgram.h"

#include <cstdint>

// Runs a local event loop that takes no user input until `program` ends or
// `milliseconds` pass (0xFFFFFFFF: until it ends), with a busy cursor. Input
// the user gives meanwhile is dropped, never run afterwards. True when the
// program ended; otherwise it is left running.
bool WaitWhilePainting(WatchedProgram &program, std::uint32_t milliseconds);
