#pragma once
#include <string>

// Empties both route lists and fills them again: persistent, then active.
void RefreshRoutes();

// The two fillings RefreshRoutes makes, each into its emptied list.
void ListPersistentRoutes();
void ListActiveRoutes();

// The persistent route store read by the listing: the build setting, unless
// a test set another file. An empty text goes back to the build setting.
std::string PersistentStorePath();
void SetPersistentStorePath(const std::string &path);
