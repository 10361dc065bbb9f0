#pragma once
// The active route list following the kernel: the source's changes go in as
// rows added and taken out, in their places, the user's sort kept.
#include "platform/NetworkSource.h"
#include "widgets/ListView.h"

// Applies `Changes` (what changed after the generation the active list
// shows, RouteRowModel::shownGeneration) row by row. False, with the list
// untouched, when that cannot be done exactly and the list must be filled
// again: changes not complete, rows not in the kernel's order, a
// removed row that is not there, or an added route that ties with another in
// the kernel's order (its place depends on how it was added).
bool ApplyRouteChanges(ListView *List, const net::Changes &Changes);

// The interface cells named again, after adapters changed.
void RenameInterfaces(ListView *List);

// The order a sorted list shows: its column's text, as a column click sorts.
RowListModel::Less ShownOrder(const RowListModel *Items);
// Sorts the list by the column again, as a click on it does.
void SortAgain(ListView *List, int Column);
