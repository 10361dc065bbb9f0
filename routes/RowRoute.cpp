/*
 * Builds the delete command for one row by finding what its three texts leave out. An active row
 * has its metric and interface index in the model. A persistent row has texts only, so the store
 * file is read again and the row matched to its line by position among lines with the same texts.
 * Where neither gives a route, the command carries the three texts alone.
 */
#include "routes/RowRoute.h"

#include "routes/RouteCommands.h"
#include "routes/RouteRowModel.h"

#include "platform/RouteStore.h"

#include <array>
#include <optional>

namespace {

using Texts = std::array<std::string, 3>;

std::string Trimmed(const std::string &text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, text.find_last_not_of(" \t\r") + 1 - begin);
}

Texts RowTexts(const RowListModel *items, RowId id)
{
    return {Trimmed(items->cell(id, 0)), Trimmed(items->cell(id, 1)), Trimmed(items->cell(id, 2))};
}

Texts EntryTexts(const routestore::StoreEntry &entry)
{
    Texts texts;
    // A line with fewer than three fields leaves the remaining texts empty, and further fields are
    // ignored.
    for (std::size_t i = 0; i < texts.size() && i < entry.fields.size(); ++i)
        texts[i] = entry.fields[i];
    return texts;
}

// The rows are the listed lines in store order, and lines that differ only in
// their metric or interface show the same texts: the row that is the n-th
// with its texts is the n-th such line.
std::optional<routestore::StoredRoute> StoredRouteOfRow(const RowListModel *items, int row)
{
    const RowId chosen = items->idAt(row);
    const Texts shown = RowTexts(items, chosen);
    std::size_t twinsBefore = 0;
    // Source order is walked, not the shown one, so the user's sort does not change the count.
    for (RowId id : items->sourceOrder()) {
        if (id == chosen)
            break;
        twinsBefore += RowTexts(items, id) == shown;
    }
    std::vector<routestore::StoreEntry> entries;
    routestore::ReadStoreFile(PersistentStorePath(), entries);
    for (const routestore::StoreEntry &entry : entries) {
        if (entry.note || EntryTexts(entry) != shown)
            continue;
        // With one twin before the row, the first matching line lowers the count from 1 to 0 and
        // the second is returned.
        if (twinsBefore-- == 0)
            return entry.route;
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> RowDeleteCommand(const ListView *List, int Row, const RouteLists &Lists)
{
    const std::string destination = List->Caption(Row);
    // SubItem counts from the column after the caption, so 0 is the mask and 1 the gateway.
    const std::string mask = List->SubItem(Row, 0);
    const std::string gateway = List->SubItem(Row, 1);
    const RowListModel *items = List->Items();
    if (List == Lists.Persistent) {
        if (const auto stored = StoredRouteOfRow(items, Row))
            return DeleteCommand(destination, mask, gateway, std::to_string(stored->metric), stored->ifName);
        return DeleteCommand(destination, mask, gateway);
    }
    // A route's row keeps its metric and its interface index.
    const RouteRowModel *routes = RouteRows(List);
    const net::Ipv4Route *route = routes ? routes->route(items->idAt(Row)) : nullptr;
    if (!route)
        return DeleteCommand(destination, mask, gateway);
    // An interface index of 0 is passed as empty text, which leaves the interface out of the
    // command.
    return DeleteCommand(destination, mask, gateway, std::to_string(route->metric),
                         route->ifIndex ? std::to_string(route->ifIndex) : std::string());
}
