// The persistent routes: one stored line per route, in the form
// DEST,MASK,GATEWAY,METRIC[,IFNAME], read as the route tool reads them. Only
// the first three fields are shown; lines the tool would not apply are not.
#include "routes/RouteLists.h"

#include "netinfo/AdapterLookups.h"
#include "widgets/ListView.h"

#include "RouteStore.h"
#include "widgets/Translate.h"

namespace {

std::string &StorePathSetting()
{
    static std::string path;
    return path;
}

PersistentRow RowOf(const std::vector<std::string> &fields)
{
    const std::string &gateway = fields[2];
    const std::uint32_t index = IndexOfGateway(gateway);
    const std::string interface = index != 0 ? FriendlyNameOfIndex(index) : TranslatedText("RouteLists", QT_TRANSLATE_NOOP("RouteLists", "Disabled"));
    return {fields[0], fields[1], gateway, interface};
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
        if (entry.route)
            rows.push_back(RowOf(entry.fields));
    }
    return rows;
}

void ListPersistentRoutes(TListView *List)
{
    BulkFill fill(List);
    for (const PersistentRow &row : PersistentRouteRows())
        List->AddRow(row[0], row[1], row[2], row[3]);
}
