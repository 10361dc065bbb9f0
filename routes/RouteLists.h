#pragma once
#include <array>
#include <string>
#include <vector>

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

// The rows the persistent listing shows, in store order.
using PersistentRow = std::array<std::string, 4>;
std::vector<PersistentRow> PersistentRouteRows();

// The persistent route store read by the listing: the build setting, unless
// a test set another file. An empty text goes back to the build setting.
std::string PersistentStorePath();
void SetPersistentStorePath(const std::string &path);
