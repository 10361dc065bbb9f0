// The active list taking a source's changes row by row ends as a filling
// from the new table would show it, row for row, sorted or not.
#include "RouteWindow.h"

#include "routes/RouteListUpdate.h"
#include "routes/RouteRowModel.h"

#include <arpa/inet.h>

#include <QHeaderView>
#include <QSignalSpy>

#include <arpa/inet.h>

#include <random>

namespace {

// A route in readable form, so that cases can be written as literals. RowOf turns it into the row
// the source delivers.
struct Route {
    const char *prefix; // "10.1.0.0/16"
    const char *gateway;
    DWORD ifIndex;
    DWORD metric;
};

// The prefix must contain a slash followed by a length from 0 to 32. Destination, mask and gateway
// end up in network byte order.
net::Ipv4Route RowOf(const Route &route)
{
    const std::string text(route.prefix);
    const std::size_t slash = text.find('/');
    const int length = std::stoi(text.substr(slash + 1));
    net::Ipv4Route row;
    row.destination = Address(text.substr(0, slash).c_str());
    // For /16 the shift gives 0xFFFF0000, that is 255.255.0.0. Length 0 is handled apart because
    // shifting a 32-bit value by 32 is undefined.
    row.mask = length == 0 ? 0 : htonl(~0u << (32 - length));
    row.gateway = Address(route.gateway);
    row.ifIndex = route.ifIndex;
    row.metric = route.metric;
    return row;
}

struct Change {
    bool added;
    Route route;
};

// The routes in `before` must be listed in the kernel's order, because KernelApply searches the
// table by halving. The changes are applied one after another, so a later one may refer to a row
// added by an earlier one.
struct UpdateCase {
    const char *name;
    std::vector<Route> before;
    std::vector<Change> changes;
    bool applied = true; // else the list must be filled again
};

void PrintTo(const UpdateCase &c, std::ostream *out)
{
    *out << c.name;
}

// The table as the kernel keeps it after the change.
void KernelApply(std::vector<net::Ipv4Route> &table, const net::RouteChange &change)
{
    const net::Ipv4Route &row = change.row;
    if (!change.added) {
        // Removing a row that is not in the table changes nothing.
        const auto found = std::find(table.begin(), table.end(), change.row);
        if (found != table.end())
            table.erase(found);
        return;
    }
    // upper_bound puts the new row behind those that compare equal to it and keeps the table
    // sorted for the next change.
    const auto place = std::upper_bound(table.begin(), table.end(), row,
                                        [](const net::Ipv4Route &a, const net::Ipv4Route &b) { return net::KernelLess(a, b); });
    table.insert(place, change.row);
}

// These five are in the kernel's order, so adding kDefault or kHost tests the two ends of the
// list. Interface 2 is eth0 and 3 is wlan0 in the fixture below.
const Route kDefault{"0.0.0.0/0", "192.0.2.254", 2, 0};
const Route kNet1{"10.1.0.0/16", "192.0.2.254", 2, 0};
const Route kNet2{"10.2.0.0/16", "192.0.2.7", 2, 0};
const Route kNet3{"10.3.0.0/16", "0.0.0.0", 3, 0};
const Route kHost{"192.168.9.9/32", "0.0.0.0", 2, 0};

// The last two batches must be refused. The tie differs from kNet1 in nothing but the gateway, and
// the other removes a route the list never had. InterfacesNamedAsTheyCome adds one row on wlan0
// and one on index 9, which has no adapter.
const UpdateCase kCases[] = {
    {"AddInTheMiddle", {kNet1, kNet3}, {{true, kNet2}}},
    {"AddFirstAndLast", {kNet1, kNet2}, {{true, kHost}, {true, kDefault}}},
    {"RemoveFirstMiddleAndLast", {kDefault, kNet1, kNet2, kNet3, kHost}, {{false, kNet2}, {false, kHost}, {false, kDefault}}},
    {"AddedAndRemovedInOneBatch", {kNet1}, {{true, kNet2}, {false, kNet2}}},
    {"RemovedAndAddedBack", {kNet1, kNet2}, {{false, kNet1}, {true, kNet1}}},
    {"LongerPrefixFirst", {{"10.0.0.0/8", "192.0.2.254", 2, 0}},
     {{true, {"10.0.0.0/24", "192.0.2.254", 2, 0}}, {true, {"10.0.0.0/16", "192.0.2.254", 2, 0}}}},
    {"LowerMetricFirst", {{"10.0.0.0/8", "192.0.2.254", 2, 5}},
     {{true, {"10.0.0.0/8", "192.0.2.1", 2, 1}}, {true, {"10.0.0.0/8", "192.0.2.9", 2, 9}}}},
    {"InterfacesNamedAsTheyCome", {kNet1}, {{true, kNet3}, {true, {"10.4.0.0/16", "0.0.0.0", 9, 0}}}},
    {"FromEmptyAndBackToEmpty", {}, {{true, kNet2}, {true, kNet1}, {false, kNet2}, {false, kNet1}, {true, kHost}}},
    {"ATieInTheKernelsOrderFillsAgain", {kNet1}, {{true, {"10.1.0.0/16", "192.0.2.9", 2, 0}}}, false},
    {"ARemovedRowThatIsNotThereFillsAgain", {kNet1}, {{false, kNet2}}, false},
};

// The parameter is a case and the column to sort by, with -1 for the source's own order. Tests
// declared with TEST_F share the fixture but must not call GetParam.
class ListUpdate : public RouteWindow, public ::testing::WithParamInterface<std::tuple<UpdateCase, int>> {
protected:
    ListUpdate() : list_(new RouteRowModel({"Destination", "Network Mask", "Gateway", "Interface"}))
    {
        addAdapter(2, "eth0", "192.0.2.254");
        addAdapter(3, "wlan0", "0.0.0.0");
    }

    // Makes the table the source's current one, announces it and fills the list from it. The table
    // has to be in place before ListActiveRoutes reads it.
    void fill(ListView *list, const std::vector<net::Ipv4Route> &table, int column)
    {
        Fixture().state.routes = table;
        Fixture().changed();
        ListActiveRoutes(list);
        if (column >= 0)
            SortAgain(list, column);
    }
    // Fills the list from `before`, applies `changes` and compares with a
    // list filled from the resulting table.
    void check(const std::vector<net::Ipv4Route> &before, const std::vector<net::RouteChange> &changes, int column,
               bool applied)
    {
        fill(&list_, before, column);
        std::vector<net::Ipv4Route> after = before;
        for (const net::RouteChange &change : changes)
            KernelApply(after, change);
        net::Changes told;
        told.complete = true;
        told.routes = changes;
        // Numbers the batch one past the table the list shows, as the change that directly follows
        // it.
        told.generation = RouteRows(&list_)->shownGeneration() + 1;
        // Taken before the batch, so that a refused one can be shown to have altered nothing.
        const std::vector<std::string> rows = RowsOf(&list_);
        // A complete refill would also end with the right rows; the absence of a model reset is
        // what shows that rows were changed in place.
        QSignalSpy resets(list_.Items(), &QAbstractItemModel::modelReset);
        ASSERT_EQ(ApplyRouteChanges(&list_, told), applied);
        if (!applied) {
            EXPECT_EQ(RowsOf(&list_), rows) << "a refused batch leaves the list as it was";
            return;
        }
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(RouteRows(&list_)->shownGeneration(), told.generation);
        EXPECT_EQ(list_.Items()->sortColumn(), column);
        ListView fresh(new RouteRowModel({"Destination", "Network Mask", "Gateway", "Interface"}));
        fill(&fresh, after, column);
        // Whole rows are compared in order, so routes with equal text in the sorted column must
        // also end in the same sequence as after a fresh filling.
        EXPECT_EQ(RowsOf(&list_), RowsOf(&fresh));
    }

    ListView list_;
};

TEST_P(ListUpdate, EndsAsAFillingFromTheNewTable)
{
    const auto &[c, column] = GetParam();
    std::vector<net::Ipv4Route> before;
    for (const Route &route : c.before)
        before.push_back(RowOf(route));
    std::vector<net::RouteChange> changes;
    for (const Change &change : c.changes)
        changes.push_back({change.added, RowOf(change.route)});
    check(before, changes, column, c.applied);
}

// Eleven cases by five columns make 55 tests.
INSTANTIATE_TEST_SUITE_P(Cases, ListUpdate, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(-1, 0, 1, 2, 3)),
                         [](const auto &info) {
                             const int column = std::get<1>(info.param);
                             // Test names cannot hold a minus sign, so column -1 reads "Unsorted";
                             // a sorted one becomes, say, "AddInTheMiddleSortedBy0".
                             return std::string(std::get<0>(info.param).name) +
                                    (column < 0 ? std::string("Unsorted") : "SortedBy" + std::to_string(column));
                         });

// Many scattered changes at once over a larger table, in every order the user can choose.
TEST_F(ListUpdate, ABurstOverAThousandRoutes)
{
    // The fixed seed gives the same routes and changes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<net::Ipv4Route> table;
    for (DWORD i = 0; i < 1000; ++i) {
        net::Ipv4Route row;
        row.destination = htonl(0x0A000000u | (i * 4099u % 65536u) << 8);
        row.mask = htonl(0xFFFFFF00u);
        row.gateway = htonl(0xC0000200u | (random() % 4));
        row.ifIndex = 2 + random() % 2;
        table.push_back(row);
    }
    std::sort(table.begin(), table.end(), [](const auto &a, const auto &b) { return net::KernelLess(a, b); });
    std::vector<net::RouteChange> changes;
    // Follows the table through the batch, so that a removal picks a row present at that moment,
    // perhaps one added earlier in the same batch.
    std::vector<net::Ipv4Route> now = table;
    for (int i = 0; i < 400; ++i) {
        if (random() % 2 && !now.empty()) {
            const net::Ipv4Route gone = now[random() % now.size()];
            changes.push_back({false, gone});
            KernelApply(now, changes.back());
        } else {
            net::Ipv4Route row;
            row.destination = htonl(0x0B000000u | std::uint32_t(i) << 8);
            row.mask = htonl(0xFFFFFF00u);
            row.gateway = htonl(0xC0000200u | (random() % 4));
            row.ifIndex = 2;
            changes.push_back({true, row});
            KernelApply(now, changes.back());
        }
    }
    // Each round refills the list from the same table, so the columns do not affect one another.
    for (int column : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(column);
        check(table, changes, column, true);
    }
}

TEST_F(ListUpdate, NotCompleteChangesFillAgain)
{
    fill(&list_, {RowOf(kNet1)}, -1);
    net::Changes told;
    // `complete` is left unset. The route and the generation would otherwise be acceptable, so the
    // refusal rests on that flag.
    told.routes = {{true, RowOf(kNet2)}};
    told.generation = RouteRows(&list_)->shownGeneration() + 1;
    EXPECT_FALSE(ApplyRouteChanges(&list_, told));
}

// Rows above the selected one come and go: the same route stays selected.
TEST_F(ListUpdate, TheSelectedRouteStaysSelected)
{
    fill(&list_, {RowOf(kNet1), RowOf(kNet2), RowOf(kNet3)}, -1);
    list_.Select(1);
    net::Changes told;
    told.complete = true;
    told.routes = {{false, RowOf(kNet1)}, {true, RowOf(kDefault)}, {true, RowOf({"10.1.5.0/24", "192.0.2.254", 2, 0})}};
    told.generation = RouteRows(&list_)->shownGeneration() + 1;
    ASSERT_TRUE(ApplyRouteChanges(&list_, told));
    // kNet2 starts at row 1, moves to 0 when kNet1 goes, to 1 below the new default route and to 2
    // below 10.1.5.0.
    ASSERT_EQ(list_.Selected(), 2);
    EXPECT_EQ(list_.Caption(2), "10.2.0.0");
    told.routes = {{false, RowOf(kNet2)}};
    // The list now shows the first batch, so the next one has to be numbered after it.
    told.generation += 1;
    ASSERT_TRUE(ApplyRouteChanges(&list_, told));
    // Removing the selected route clears the selection; it does not pass to a neighbour.
    EXPECT_EQ(list_.Selected(), -1);
}

// A route that goes and comes back within one batch is the same row: still
// selected, in source order and sorted.
TEST_F(ListUpdate, ASelectedRouteThatGoesAndComesBackStaysSelected)
{
    for (const int column : {-1, 0}) {
        fill(&list_, {RowOf(kNet1), RowOf(kNet2), RowOf(kNet3)}, column);
        list_.Select(1);
        net::Changes told;
        told.complete = true;
        // Carried out as a plain removal and insertion, this pair would lose the selection at its
        // first step.
        told.routes = {{false, RowOf(kNet2)}, {true, RowOf(kNet2)}};
        told.generation = RouteRows(&list_)->shownGeneration() + 1;
        ASSERT_TRUE(ApplyRouteChanges(&list_, told)) << column;
        EXPECT_EQ(list_.Selected(), 1) << column;
        EXPECT_EQ(list_.Caption(1), "10.2.0.0") << column;
    }
}

// The rows move, the columns stay: the column header keeps its headings and
// is not told of the rows' layout changes.
TEST_F(ListUpdate, TheColumnHeaderIsNotToldOfRowChanges)
{
    fill(&list_, {RowOf(kNet1), RowOf(kNet3)}, 0);
    QSignalSpy rowLayouts(list_.Items(), &QAbstractItemModel::layoutChanged);
    // The header is watched through the model it uses itself, apart from the model that holds the
    // rows.
    QSignalSpy headerLayouts(list_.header()->model(), &QAbstractItemModel::layoutChanged);
    net::Changes told;
    told.complete = true;
    told.routes = {{true, RowOf(kNet2)}};
    told.generation = RouteRows(&list_)->shownGeneration() + 1;
    ASSERT_TRUE(ApplyRouteChanges(&list_, told));
    // The signal for the rows must have been sent; otherwise the header's count of zero would say
    // nothing.
    EXPECT_EQ(rowLayouts.count(), 1);
    EXPECT_EQ(headerLayouts.count(), 0);
    ASSERT_EQ(list_.header()->count(), 4);
    EXPECT_EQ(list_.header()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Gateway"));
}

} // namespace
