// The two route lists as the window's start-up and refresh fill them.
#include "RouteWindow.h"

#include "support/DialogRecorder.h"

#include <QAction>

namespace {

TEST_F(RouteWindow, ActiveListShowsEachForwardRowWithItsInterfaceName)
{
    addAdapter(2, "eth0", "192.0.2.254");
    addRoute("0.0.0.0", "0.0.0.0", "192.0.2.254", 2);
    addRoute("192.168.1.10", "255.255.255.255", "0.0.0.0", 2);
    addRoute("10.0.0.0", "255.0.0.0", "10.0.0.1", 9); // no adapter has index 9
    EXPECT_EQ(RowsOf(window().activeRoutes), (std::vector<std::string>{"0.0.0.0|0.0.0.0|192.0.2.254|eth0",
                                                                     "192.168.1.10|255.255.255.255|0.0.0.0|eth0",
                                                                     "10.0.0.0|255.0.0.0|10.0.0.1|"}));
}

// A windowed program has no console: the failure is one line on the standard
// output and no box; the persistent list, filled first, stays.
TEST_F(RouteWindow, AFailedForwardTableLeavesTheActiveListEmptyAndSaysSoOnStdout)
{
    addAdapter(2, "eth0", "192.0.2.254");
    addRoute("0.0.0.0", "0.0.0.0", "192.0.2.254", 2);
    writeStore("10.0.0.0,255.0.0.0,192.0.2.254,1\n");
    MainWindow &form = window();
    // The window is opened while the call still works, so the list holds a row and its emptying by
    // the refresh can be seen.
    ASSERT_EQ(form.activeRoutes->Count(), 1);
    // From here on the table call fails, which the refresh below runs into.
    Fixture().forced[net::Call::IpForwardTable] = ERROR_NOT_SUPPORTED;
    DialogRecorder dialogs;
    ::testing::internal::CaptureStdout();
    form.refreshRoutesAction->trigger();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\tGetIpForwardTable failed.\n");
    EXPECT_EQ(form.activeRoutes->Count(), 0);
    EXPECT_EQ(RowsOf(form.persistentRoutes), (std::vector<std::string>{"10.0.0.0|255.0.0.0|192.0.2.254|eth0"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// Each stored line is a row, split at its first three commas as written; a
// line the route tool cannot apply says why in its tooltip.
struct StoredLine {
    const char *line;
    // The four expected cells, joined by '|' as RowsOf returns them.
    const char *row;
    const char *problem; // empty for a line the tool applies
};

const StoredLine kStoredLines[] = {
    {"10.0.0.0,255.0.0.0,192.0.2.254,1", "10.0.0.0|255.0.0.0|192.0.2.254|eth0", ""},
    {"12.0.0.0,255.0.0.0,0.0.0.0,3,veth0", "12.0.0.0|255.0.0.0|0.0.0.0|Disabled", ""},
    {" 13.0.0.0 ,255.0.0.0, 192.0.2.254 ,1", " 13.0.0.0 |255.0.0.0| 192.0.2.254 |Disabled", ""},
    {"10.57.0.0/16,192.168.77.1", "10.57.0.0/16|||Disabled",
     "It has 2 fields; a stored route has four or five: DEST,MASK,GATEWAY,METRIC[,IFNAME]."},
    {"10.58.0.0,255.255.0.0", "10.58.0.0|||Disabled",
     "It has 2 fields; a stored route has four or five: DEST,MASK,GATEWAY,METRIC[,IFNAME]."},
    {"10.59.0.0,255.255.0.0,192.0.2.254", "10.59.0.0|255.255.0.0||Disabled",
     "It has 3 fields; a stored route has four or five: DEST,MASK,GATEWAY,METRIC[,IFNAME]."},
    {"10.59.0.0,255.255.0.0,192.0.2.254,", "10.59.0.0|255.255.0.0|192.0.2.254|eth0", "Bad metric: \"\" (0 to 9999)."},
    {"10.60.0.0", "|||Disabled",
     "It has 1 field; a stored route has four or five: DEST,MASK,GATEWAY,METRIC[,IFNAME]."},
    {"10.61.0.0/16,255.255.0.0,192.0.2.254,1", "10.61.0.0/16|255.255.0.0|192.0.2.254|eth0",
     "Bad destination address: \"10.61.0.0/16\"."},
    {"10.62.1.0,255.255.0.0,192.0.2.254,1", "10.62.1.0|255.255.0.0|192.0.2.254|eth0",
     "The specified mask parameter is invalid. (Destination & Mask) != Destination."},
    {"10.63.0.0,255.0.255.0,192.0.2.254,1", "10.63.0.0|255.0.255.0|192.0.2.254|eth0",
     "The network mask 255.0.255.0 is not contiguous."},
};

TEST_F(RouteWindow, PersistentListShowsEveryStoredLineAndWhyTheToolCannotApplyOne)
{
    addAdapter(2, "eth0", "192.0.2.254");
    // The store opens with a comment and a blank line; had either become a row, the comparison
    // with `rows` would fail.
    std::string store = "# comments and blank lines are no routes\n\n";
    std::vector<std::string> rows;
    for (const StoredLine &stored : kStoredLines) {
        store.append(stored.line).append("\n");
        rows.emplace_back(stored.row);
    }
    writeStore(store);
    ListView *list = window().persistentRoutes;
    // Must stop the test on a mismatch, because the loop below uses the list's row number as an
    // index into kStoredLines.
    ASSERT_EQ(RowsOf(list), rows);
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < list->Count(); ++row) {
        const StoredLine &stored = kStoredLines[row];
        for (int column = 0; column < 4; ++column) {
            const QModelIndex index = model->index(row, column);
            const QString cell = index.data(Qt::DisplayRole).toString();
            // The reason is expected on all four cells of the row, so it shows wherever the
            // pointer rests and is also there for assistive technology.
            if (*stored.problem) {
                const QString why = QStringLiteral("The route tool cannot apply this line: ") + stored.problem;
                EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), why) << stored.line;
                EXPECT_EQ(index.data(Qt::AccessibleDescriptionRole).toString(), why) << stored.line;
            } else {
                // A line the tool applies has each cell's own text as its tooltip and no
                // accessible description.
                EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), cell) << stored.line;
                EXPECT_TRUE(index.data(Qt::AccessibleDescriptionRole).toString().isEmpty()) << stored.line;
            }
        }
    }
}

} // namespace
