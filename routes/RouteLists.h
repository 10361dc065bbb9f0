#pragma once
// Empties both route lists and fills them again: persistent, then active.
void RefreshRoutes();
