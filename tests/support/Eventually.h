#pragma once
#include <functional>

// Handles events until `done` holds, for at most five seconds; whether it held.
bool Eventually(const std::function<bool()> &done);
