#pragma once
#include <string>

class TListView;

// The window's two route lists.
struct RouteLists {
    TListView *Persistent = nullptr;
    TListView *Active = nullptr;
};

// Empties both route lists and fills them again: persistent, then active.
void RefreshRoutes(const RouteLists &Lists);

// The two fillings RefreshRoutes makes, each into its emptied list.
void ListPersistentRoutes(TListView *List);
void ListActiveRoutes(TListView *List);

// The persistent route store read by the listing: the build setting, unless
// a test set another file. An empty text goes back to the build setting.
std::string PersistentStorePath();
void SetPersistentStorePath(const std::string &path);
