#pragma once
#include <functional>

// Runs the program's start-up steps inside the entry guard: a platform
// exception that leaves them is shown in the standard error box, any other
// exception as an error box without text. Returns 0 either way.
int RunGuarded(const std::function<void()> &steps);
