#pragma once
#include <array>
#include <string>
#include <vector>

class ListView;

// The window's two route lists.
struct RouteLists {
    ListView *Persistent = nullptr;
    ListView *Active = nullptr; // made over a RouteRowModel
};

// Empties both route lists and fills them again: persistent, then active.
void RefreshRoutes(const RouteLists &Lists);

// The two fillings RefreshRoutes makes, each into its emptied list; the
// active one into a list made over a RouteRowModel.
void ListPersistentRoutes(ListView *List);
void ListActiveRoutes(ListView *List);

// A row of the persistent listing: its four cells, and for a line the route
// tool cannot apply, the row's tooltip saying why.
struct PersistentRow {
    std::array<std::string, 4> cells;
    std::string problem;
};

// The rows the persistent listing shows, one per stored line that is not
// blank or a comment, in store order.
std::vector<PersistentRow> PersistentRouteRows();
void AddPersistentRow(ListView *List, const PersistentRow &Row);
// Whether the list shows exactly these rows, in this order.
bool ShowsPersistentRows(const ListView *List, const std::vector<PersistentRow> &Rows);

// The persistent route store read by the listing: the build setting, unless
// a test set another file. An empty text goes back to the build setting.
std::string PersistentStorePath();
void SetPersistentStorePath(const std::string &path);
