// The popup Delete names the whole route of its row: an active row its metric
// and interface index, a persistent row its stored line's metric and
// interface name, so that routes differing only in those are told apart.
#include "RouteWindow.h"

#include "support/DialogRecorder.h"
#include "support/RouteRecorder.h"

#include <QTabWidget>

#include <algorithm>

namespace {

using Texts = std::vector<std::string>;

// One delete and the command line expected from it. The part of `row` before its first "|" is the
// destination, which the test also expects in the confirmation question.
struct RowCase {
    const char *name;
    bool persistent;
    std::string row;  // the start of the row's texts, cells joined by "|"
    // With two rows that start alike, 0 is the upper one and 1 the lower.
    int twin;         // which of the rows that start so, counted from 0
    std::string command;
};

const RowCase kRowCases[] = {
    {"ActiveMetricPairFirst", false, "10.80.0.0|255.255.0.0|192.168.77.1|v0", 0,
     "route DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 20 IF 7"},
    {"ActiveMetricPairSecond", false, "10.80.0.0|255.255.0.0|192.168.77.1|v0", 1,
     "route DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 30 IF 7"},
    {"ActiveConnectedOnTheOtherLink", false, "192.168.77.0|255.255.255.0|0.0.0.0|d0", 0,
     "route DELETE 192.168.77.0 MASK 255.255.255.0 0.0.0.0 METRIC 0 IF 8"},
    {"ActiveMetricOfAllBits", false, "10.82.0.0|255.255.0.0|192.168.77.1|v0", 0,
     "route DELETE 10.82.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 4294967295 IF 7"},
    {"StoredLineWithoutInterface", true, "10.80.0.0|255.255.0.0|192.168.77.1|", 0,
     "route DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 20"},
    {"StoredTwinAfterANote", true, "10.80.0.0|255.255.0.0|192.168.77.1|", 1,
     "route DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 30 IF v0"},
    {"StoredConnectedOnTheOtherLink", true, "192.168.77.0|255.255.255.0|0.0.0.0|", 1,
     "route DELETE 192.168.77.0 MASK 255.255.255.0 0.0.0.0 METRIC 0 IF d0"},
    {"StoredInterfaceThatIsGoneStaysOneArgument", true, "10.81.0.0|255.255.0.0|192.168.77.1|", 0,
     "route DELETE 10.81.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 5 IF gone,0"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the struct's bytes.
void PrintTo(const RowCase &c, std::ostream *out)
{
    *out << c.name;
}

class RowDelete : public RouteWindow, public ::testing::WithParamInterface<RowCase> {
protected:
    // The network and the store are filled before the first window() call, because that call
    // builds the main window over what is there at the time.
    void SetUp() override
    {
        addAdapter(7, "v0", "192.168.77.1");
        addAdapter(8, "d0", "");
        route("10.80.0.0", "255.255.0.0", "192.168.77.1", 7, 20);
        route("10.80.0.0", "255.255.0.0", "192.168.77.1", 7, 30);
        // The largest DWORD: the command has to carry it as 4294967295, not as -1.
        route("10.82.0.0", "255.255.0.0", "192.168.77.1", 7, 4294967295u);
        route("192.168.77.0", "255.255.255.0", "0.0.0.0", 7, 0);
        route("192.168.77.0", "255.255.255.0", "0.0.0.0", 8, 0);
        // The note makes line and route numbers drift apart: the twin with metric 30 is the third
        // line but the second route. In the last line the backslash escapes the comma, so the
        // interface name reads gone,0 and does not end at gone.
        writeStore("10.80.0.0,255.255.0.0,192.168.77.1,20\n"
                   "# a note between twins\n"
                   "10.80.0.0,255.255.0.0,192.168.77.1,30,v0\n"
                   "192.168.77.0,255.255.255.0,0.0.0.0,0,v0\n"
                   "192.168.77.0,255.255.255.0,0.0.0.0,0,d0\n"
                   "10.81.0.0,255.255.0.0,192.168.77.1,5,gone\\,0\n");
        RefreshRoutes({window().persistentRoutes, window().activeRoutes});
    }
    // Unlike addRoute, which stores metric 1, this takes the metric, the one value by which the
    // first two routes differ.
    static void route(const char *destination, const char *mask, const char *nextHop, DWORD ifIndex, DWORD metric)
    {
        Fixture().state.routes.push_back({Address(destination), Address(mask), Address(nextHop), ifIndex, metric});
        Fixture().changed();
    }
    // Selects the `twin`-th row of `list` that starts with `start`, on its tab.
    void select(ListView *list, const std::string &start, int twin)
    {
        MainWindow &form = window();
        form.routePages->setCurrentWidget(list == form.persistentRoutes ? form.persistentPage : form.activePage);
        const Texts rows = RowsOf(list);
        for (int row = 0; row < int(rows.size()); ++row) {
            // The count drops on matching rows only: with twin 1 the first match lowers it to 0
            // and the second is selected.
            if (rows[std::size_t(row)].starts_with(start) && twin-- == 0) {
                list->Select(row);
                return;
            }
        }
        FAIL() << start << " is not among " << testing::PrintToString(rows);
    }
    // Derived members go before the base classes, so a dialog raised while the window is taken
    // down meets the default presenter.
    RouteRecorder recorder;
    DialogRecorder dialogs;
};

} // namespace

TEST_P(RowDelete, PassesEverythingThatTellsTheRowsRouteApart)
{
    const RowCase &c = GetParam();
    ListView *list = c.persistent ? window().persistentRoutes : window().activeRoutes;
    select(list, c.row, c.twin);
    window().deleteAction->trigger();
    // No answer is scripted, so the question gets Ok and the delete goes ahead.
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete %1?").arg(
                                   QString::fromStdString(c.row.substr(0, c.row.find('|'))))});
    EXPECT_EQ(recorder.lines(), Texts{c.command});
    ASSERT_EQ(recorder.details().size(), 1u);
    // The joined line does not show where arguments begin, so argc is checked as well: nine spaces
    // make ten words in the gone,0 case. The space after the number keeps 10 from matching 100.
    const auto words = std::ranges::count(c.command, ' ') + 1;
    EXPECT_TRUE(recorder.details()[0].starts_with("argc=" + std::to_string(words) + " ")) << recorder.details()[0];
}

INSTANTIATE_TEST_SUITE_P(Rows, RowDelete, ::testing::ValuesIn(kRowCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Sorted by gateway, the twins stand at other places than in the store; each
// row still names its own line.
TEST_F(RowDelete, ASortedPersistentListKeepsEachRowsOwnLine)
{
    window().routePages->setCurrentWidget(window().persistentPage);
    // Column 0 is the caption, which makes the gateway column 2.
    window().sortByColumn(window().persistentRoutes, 2);
    const Texts rows = RowsOf(window().persistentRoutes);
    ASSERT_TRUE(rows.front().starts_with("192.168.77.0|255.255.255.0|0.0.0.0|")) << testing::PrintToString(rows);
    // The twins share a gateway, so this relies on the sort leaving them in stored order, metric
    // 20 before 30.
    select(window().persistentRoutes, "10.80.0.0|", 1);
    window().deleteAction->trigger();
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 30 IF v0"});
}
