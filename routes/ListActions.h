#pragma once
// The actions of the lists: sorting by a column, and the route lists' popup
// commands Copy and Delete.
#include "routes/CommandOutcome.h"
#include "routes/RouteLists.h"
#include "widgets/ListView.h"

#include <optional>

// Column 0 is the caption, column n the sub-item n - 1; a column a list
// does not have compares as empty text. Below 0, 0 or above 0.
int CompareRows(const RowListModel *Items, RowId Item1, RowId Item2, int Column);
// The order CompareRows gives an address cell, as a number (see DottedTextOrder).
std::optional<std::uint64_t> RowSortKey(const RowListModel *Items, RowId Item, int Column);
// The same for every cell of route rows, names ranked once for the whole
// sort: for sorting a long list by a column. None for a list of texts.
RowListModel::SortKey SortKeyOf(const RowListModel *Items, int Column);

// The selected row of the list as "DEST MASK GATEWAY INTERFACE" on the
// clipboard; without a selected row the clipboard keeps what it had.
void CopySelectedRoute(const ListView *List);
// Asks "Delete DEST?" for the selected row and, on OK, deletes that route
// alone: the row's destination, mask, gateway, metric and interface go to
// the tool (RowDeleteCommand). Nothing when there is no selected row or the
// user cancels.
std::optional<CommandOutcome> DeleteSelectedRoute(const ListView *List, const RouteLists &Lists);
