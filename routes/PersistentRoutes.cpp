// The persistent routes: one stored line per route, in the form
// DEST,MASK,GATEWAY,METRIC[,IFNAME]. Only the first three fields are shown.
#include "routes/RouteLists.h"

#include "netinfo/AdapterLookups.h"
#include "widgets/ListView.h"

#include <fstream>
#include <string_view>

namespace {

std::string &StorePathSetting()
{
    static std::string path;
    return path;
}

// A field ends at the next comma; without one the field is empty and the
// text is left as it is. Nothing is trimmed.
std::string_view TakeField(std::string_view &rest)
{
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos)
        return {};
    std::string_view field = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return field;
}

void ListRoute(TListView *list, std::string_view line)
{
    std::string_view rest = line;
    const std::string_view destination = TakeField(rest);
    const std::string_view mask = TakeField(rest);
    const std::string_view gateway = TakeField(rest);
    const std::uint32_t index = IndexOfGateway(std::string(gateway));
    const std::string interface = index != 0 ? FriendlyNameOfIndex(index) : std::string("Disabled");
    list->AddRow(destination, mask, gateway, interface);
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
void ListPersistentRoutes(TListView *List)
{
    BulkFill fill(List);
    std::ifstream store(PersistentStorePath());
    std::string line;
    while (std::getline(store, line)) {
        if (!line.empty())
            ListRoute(List, line);
    }
}
