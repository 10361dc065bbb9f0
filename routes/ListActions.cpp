/*
 * Sorts list rows by a column and carries out Copy and Delete on the selected row. Sorting has two
 * routes to the same order: CompareRows takes two rows at a time, while SortKeyOf prepares a
 * function giving each row a number. Both rest on CompareText's order, directly or through
 * DottedTextOrder. Delete asks first, then passes the row's command to RunRouteCommand, which also
 * refreshes the lists.
 */
#include "routes/ListActions.h"

#include "routes/CompareText.h"
#include "routes/RouteCommands.h"
#include "routes/RouteRowModel.h"
#include "routes/RowRoute.h"
#include "widgets/Dialogs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>
#include <string>
#include <unordered_map>

namespace {

std::string RouteLine(const ListView *list, int row)
{
    std::string line(list->Caption(row));
    for (int index = 0; index < 3; ++index)
        line.append(" ").append(list->SubItem(row, index));
    return line;
}

} // namespace

int CompareRows(const RowListModel *Items, RowId Item1, RowId Item2, int Column)
{
    if (Column < 0 || Column >= RowListModel::kCells)
        return 0;
    // Address cells compare by their texts' order without making the texts.
    if (const auto a = RowSortKey(Items, Item1, Column)) {
        // Both cells need a key; if either has none, the texts are compared, which gives the same
        // order.
        if (const auto b = RowSortKey(Items, Item2, Column))
            return *a < *b ? -1 : *a > *b ? 1 : 0;
    }
    return CompareText(Items->cell(Item1, Column), Items->cell(Item2, Column));
}

std::optional<std::uint64_t> RowSortKey(const RowListModel *Items, RowId Item, int Column)
{
    // Rows of another model have no addresses, so they get no key and compare as text.
    const auto *routes = qobject_cast<const RouteRowModel *>(Items);
    const auto address = routes ? routes->address(Item, Column) : std::nullopt;
    return address ? std::optional<std::uint64_t>(DottedTextOrder(*address)) : std::nullopt;
}

// The returned function keeps a plain pointer to the model, so it must not outlive it.
RowListModel::SortKey SortKeyOf(const RowListModel *Items, int Column)
{
    const auto *routes = qobject_cast<const RouteRowModel *>(Items);
    if (!routes)
        return {};
    // Column 3 holds the interface name, which has no address to turn into a number; it is ranked
    // below.
    if (Column != 3)
        return [routes, Column](RowId id) -> std::optional<std::uint64_t> {
            const auto address = routes->address(id, Column);
            return address ? std::optional<std::uint64_t>(DottedTextOrder(*address)) : std::nullopt;
        };
    // Few interfaces name a million routes: rank their names once, names that
    // compare equal alike.
    std::vector<std::pair<std::string, std::uint32_t>> names;
    for (std::uint32_t key : routes->nameKeys())
        names.emplace_back(routes->name(key), key);
    // Sorting puts names that differ only in case next to each other, which the ranking loop
    // relies on.
    std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) { return CompareText(a.first, b.first) < 0; });
    auto ranks = std::make_shared<std::unordered_map<std::uint32_t, std::uint64_t>>();
    // The rank rises only when the name changes: "eth0", "ETH0", "wlan0" get 0, 0, 1, so rows
    // CompareText calls equal stay ties.
    std::uint64_t rank = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0 && CompareText(names[i - 1].first, names[i].first) != 0)
            ++rank;
        (*ranks)[names[i].second] = rank;
    }
    // Copies of the function share one rank table. It is fixed at this point: a name key the model
    // gains later is not found and yields no key.
    return [routes, ranks](RowId id) -> std::optional<std::uint64_t> {
        const auto key = routes->nameKey(id);
        if (!key)
            return std::nullopt;
        const auto found = ranks->find(*key);
        return found == ranks->end() ? std::nullopt : std::optional<std::uint64_t>(found->second);
    };
}

void CopySelectedRoute(const ListView *List)
{
    if (List && List->Selected() >= 0)
        QGuiApplication::clipboard()->setText(QString::fromStdString(RouteLine(List, List->Selected())));
}

std::optional<CommandOutcome> DeleteSelectedRoute(const ListView *List, const RouteLists &Lists)
{
    if (!List || List->Selected() < 0)
        return std::nullopt;
    // Row, destination and command are all taken before the question is asked, so the route
    // deleted is the one the question names, even if the list or its selection changes while the
    // box is open.
    const int row = List->Selected();
    const std::string destination(List->Caption(row));
    const std::vector<std::string> command = RowDeleteCommand(List, row, Lists);
    const QString question = QCoreApplication::translate("RouteLists", "Delete %1?").arg(QString::fromStdString(destination));
    if (MessageDlgWarning(question) != DialogAnswer::Ok)
        return std::nullopt;
    return RunRouteCommand(command, Lists);
}
