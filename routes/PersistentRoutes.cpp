// The persistent routes: one stored line per route, in the form
// DEST,MASK,GATEWAY,METRIC[,IFNAME]. Every line is listed, split as written,
// also one the route tool cannot apply: a hidden line could be neither seen,
// mended nor deleted. Only the first three fields are shown.
#include "routes/RouteLists.h"

#include "netinfo/AdapterLookups.h"
#include "widgets/ListView.h"

#include "platform/RouteStore.h"
#include "widgets/Translate.h"

#include <string_view>

namespace {

std::string &StorePathSetting()
{
    static std::string path;
    return path;
}

// A field ends at the next comma; without one the field is empty and the
// text is left as it is. Nothing is trimmed.
std::string TakeField(std::string_view &rest)
{
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos)
        return {};
    std::string field(rest.substr(0, comma));
    rest.remove_prefix(comma + 1);
    return field;
}

PersistentRow RowOf(const routestore::StoreEntry &entry)
{
    std::string_view rest = entry.text;
    PersistentRow row;
    for (int field = 0; field < 3; ++field)
        row.cells[std::size_t(field)] = TakeField(rest);
    const std::uint32_t index = IndexOfGateway(row.cells[2]);
    row.cells[3] = index != 0 ? FriendlyNameOfIndex(index)
                              : TranslatedText("RouteLists", QT_TRANSLATE_NOOP("RouteLists", "Disabled"));
    if (!entry.problem.empty())
        row.problem = TranslatedText("RouteLists",
                                     QT_TRANSLATE_NOOP("RouteLists", "The route tool cannot apply this line: %1"),
                                     entry.problem);
    return row;
}

} // namespace

std::string PersistentStorePath()
{
    const std::string &set = StorePathSetting();
    return set.empty() ? std::string(TRELLITH_ROUTE_STORE) : set;
}

void SetPersistentStorePath(const std::string &path)
{
    StorePathSetting() = path;
}

// The store is opened for reading only: a user who may not change routes
// still sees them. A missing or unreadable store is an empty list.
std::vector<PersistentRow> PersistentRouteRows()
{
    std::vector<routestore::StoreEntry> entries;
    routestore::ReadStoreFile(PersistentStorePath(), entries);
    std::vector<PersistentRow> rows;
    for (const routestore::StoreEntry &entry : entries) {
        if (!entry.note)
            rows.push_back(RowOf(entry));
    }
    return rows;
}

void AddPersistentRow(ListView *List, const PersistentRow &Row)
{
    List->AddRow(Row.cells[0], Row.cells[1], Row.cells[2], Row.cells[3], Row.problem);
}

bool ShowsPersistentRows(const ListView *List, const std::vector<PersistentRow> &Rows)
{
    const RowListModel *items = List->Items();
    if (int(Rows.size()) != items->count())
        return false;
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const RowId id = items->sourceOrder()[i];
        if (items->note(id) != Rows[i].problem)
            return false;
        for (int column = 0; column < RowListModel::kCells; ++column) {
            if (items->cell(id, column) != Rows[i].cells[std::size_t(column)])
                return false;
        }
    }
    return true;
}

void ListPersistentRoutes(ListView *List)
{
    BulkFill fill(List);
    for (const PersistentRow &row : PersistentRouteRows())
        AddPersistentRow(List, row);
}
