// The window over the live source follows the kernel and the store without a
// menu command, and keeps what the user is doing while it does.
#include "ToolRun.h"

#include "routes/RouteWindow.h"

#include "platform/NetworkSource.h"
#include "netinfo/InterfaceList.h"
#include "routes/CompareText.h"
#include "routes/RouteListUpdate.h"
#include "routes/RouteRowModel.h"
#include "support/Files.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// Generous: these tests are about whether the lists follow, not how fast
// (bench/run.sh measures that).
constexpr int kWaitMs = 5000;

// Runs the real window on the live source inside a prepared network namespace. Each test changes
// routes, links or the store from outside with ip or the route tool, then waits in the event loop
// until the window's lists agree.
class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp at once, but TearDown still runs, so it has to cope with a null
        // form_ and an untouched namespace.
        if (const std::string reason = NamespaceSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        ResetNamespace();
        // Clears a link left by an earlier run that stopped halfway. The exit code is ignored
        // because lw0 is normally absent.
        RunProgram(QStringLiteral("ip"), {"link", "del", "lw0"});
        live_ = net::MakeLiveSource();
        // Only the raw pointer is handed over. live_ keeps ownership and lasts until the fixture
        // is destroyed, after TearDown.
        net::SetSource(live_.get());
        SetPersistentStorePath(TRELLITH_ROUTE_STORE);
    }
    void TearDown() override
    {
        // The window goes first, while the source and the store path it was built on are still
        // set.
        form_.reset();
        SetPersistentStorePath({});
        UseFixtureNetwork();
        if (!IsSkipped()) {
            RunProgram(QStringLiteral("ip"), {"-4", "route", "flush", "root", "10.0.0.0/8"});
            RunProgram(QStringLiteral("ip"), {"link", "del", "lw0"});
        }
    }

    // Built on the first call, so a test can first set up routes or another store path for the
    // window to start from.
    MainWindow &window()
    {
        if (!form_)
            form_ = std::make_unique<FormHolder>();
        return **form_;
    }
    static void ip(const QStringList &args)
    {
        // A failed ASSERT here returns from this helper only. The calling test is marked failed
        // but carries on.
        ASSERT_EQ(RunProgram(QStringLiteral("ip"), args).exitCode, 0) << args.join(' ').toStdString();
    }
    static bool has(const ListView *list, const std::string &row)
    {
        // Exactly one match counts, so a row listed twice fails a wait for it just as a missing
        // one does.
        return std::ranges::count(RowsOf(list), row) == 1;
    }
    // qWaitFor keeps processing events, which lets the window update meanwhile. It returns as soon
    // as the condition holds, or false after kWaitMs.
    static bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, kWaitMs); }
    // What a menu refresh would show now, in source order.
    static std::vector<std::string> freshActiveRows()
    {
        ListView fresh(new RouteRowModel({"Destination", "Network Mask", "Gateway", "Interface"}));
        ListActiveRoutes(&fresh);
        return RowsOf(&fresh);
    }
    static std::vector<std::string> sortedByColumn(std::vector<std::string> rows, int column)
    {
        auto cell = [column](const std::string &row) {
            std::size_t begin = 0;
            for (int i = 0; i < column; ++i)
                begin = row.find('|', begin) + 1;
            return row.substr(begin, row.find('|', begin) - begin);
        };
        // Stable, so rows with equal cells keep their source order.
        std::ranges::stable_sort(rows, [&](const auto &a, const auto &b) { return CompareText(cell(a), cell(b)) < 0; });
        return rows;
    }
    // Joins the caption and three sub-items with '|', the form in which the tests write rows. With
    // no selection the result is empty, which matches no route.
    static std::string selectedRow(const ListView *list)
    {
        const int row = list->Selected();
        if (row < 0)
            return {};
        std::string text = list->Caption(row);
        for (int index = 0; index < 3; ++index)
            text += "|" + list->SubItem(row, index);
        return text;
    }

    // Declared before form_, so it is destroyed after it even if TearDown has not reset the
    // window.
    std::unique_ptr<net::NetworkSource> live_;
    std::unique_ptr<FormHolder> form_;
};

TEST_F(LiveWindow, ARouteAddedAndDeletedWithIpShowsAndGoesByItself)
{
    ListView *active = window().activeRoutes;
    ip({"route", "add", "10.9.8.0/24", "via", "192.0.2.254"});
    EXPECT_TRUE(waitFor([&] { return has(active, "10.9.8.0|255.255.255.0|192.0.2.254|veth0"); }));
    ip({"route", "add", "10.9.9.9/32", "dev", "veth0", "metric", "5"});
    ip({"route", "del", "10.9.8.0/24"});
    EXPECT_TRUE(waitFor([&] { return !has(active, "10.9.8.0|255.255.255.0|192.0.2.254|veth0"); }));
    EXPECT_TRUE(waitFor([&] { return has(active, "10.9.9.9|255.255.255.255|0.0.0.0|veth0"); }));
    // Compared only after both waits, since until then an update could still be on its way.
    EXPECT_EQ(RowsOf(active), freshActiveRows());
}

TEST_F(LiveWindow, AStoreLineWrittenByTheRouteToolShowsInPersistentRoutes)
{
    ListView *persistent = window().persistentRoutes;
    // Starting from an empty list, the exact comparison below shows that the tool's line alone was
    // added.
    ASSERT_TRUE(RowsOf(persistent).empty());
    ASSERT_EQ(RunTool({"ADD", "-p", "10.44.0.0", "MASK", "255.255.0.0", "192.0.2.254"}).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return RowsOf(persistent) == std::vector<std::string>{"10.44.0.0|255.255.0.0|192.0.2.254|veth0"}; }));
    ASSERT_EQ(RunTool({"DELETE", "10.44.0.0"}).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return RowsOf(persistent).empty(); }));
}

TEST_F(LiveWindow, AStoreInADirectoryMadeLaterIsFollowedOnceItIsThere)
{
    const std::filesystem::path directory = "/etc/trellith/later/inner";
    SetPersistentStorePath((directory / "persistent-routes").string());
    ListView *persistent = window().persistentRoutes;
    // Lets the window run while both directories are missing. The second wait does the same with
    // the directory present but still empty, so each stage happens under a running window.
    QTest::qWait(200);
    std::filesystem::create_directories(directory);
    QTest::qWait(200);
    // As the route tool writes it: a whole new file put in place by a rename.
    WriteAll((directory / ".new").string(), "10.45.0.0,255.255.0.0,192.0.2.254,1\n");
    std::filesystem::rename(directory / ".new", directory / "persistent-routes");
    EXPECT_TRUE(waitFor([&] { return RowsOf(persistent) == std::vector<std::string>{"10.45.0.0|255.255.0.0|192.0.2.254|veth0"}; }));
    std::filesystem::remove_all("/etc/trellith/later");
    EXPECT_TRUE(waitFor([&] { return RowsOf(persistent).empty(); }));
}

TEST_F(LiveWindow, TheSelectedRouteAndTheTopRowStayThroughAnUpdate)
{
    for (const char *route : {"10.1.0.0/16", "10.2.0.0/16", "10.3.0.0/16"})
        ip({"route", "add", route, "via", "192.0.2.254"});
    ListView *active = window().activeRoutes;
    // The page has to be current and shown for the scrolling and rowAt below to work on a real
    // layout.
    window().routePages->setCurrentWidget(window().activePage);
    window().show();
    ASSERT_TRUE(waitFor([&] { return has(active, "10.3.0.0|255.255.0.0|192.0.2.254|veth0"); }));
    const std::vector<std::string> rows = RowsOf(active);
    const int chosen = int(std::ranges::find(rows, "10.2.0.0|255.255.0.0|192.0.2.254|veth0") - rows.begin());
    active->Select(chosen);
    active->scrollTo(active->model()->index(chosen, 0), QAbstractItemView::PositionAtTop);
    // Scrolling may stop short of putting the chosen row at the top, so the row that actually got
    // there is read back.
    const int top = active->rowAt(0);
    const std::string topRow = rows[std::size_t(top)];

    // Rows come and go before and after the chosen one.
    ip({"route", "add", "10.0.5.0/24", "via", "192.0.2.254"});
    ip({"route", "add", "10.0.6.0/24", "via", "192.0.2.254"});
    ip({"route", "del", "10.1.0.0/16"});
    ip({"route", "add", "10.7.0.0/16", "via", "192.0.2.254"});
    ASSERT_TRUE(waitFor([&] { return has(active, "10.7.0.0|255.255.0.0|192.0.2.254|veth0") && !has(active, "10.1.0.0|255.255.0.0|192.0.2.254|veth0"); }));
    EXPECT_EQ(selectedRow(active), "10.2.0.0|255.255.0.0|192.0.2.254|veth0");
    // Compares the row's text, not its number, because rows added or removed above it shift the
    // numbers.
    EXPECT_EQ(RowsOf(active)[std::size_t(active->rowAt(0))], topRow);
    EXPECT_EQ(RowsOf(active), freshActiveRows());
}

TEST_F(LiveWindow, TheUsersSortStaysThroughUpdatesAndTheMenuRefreshDropsIt)
{
    ip({"route", "add", "10.5.0.0/16", "via", "192.0.2.200"});
    ip({"route", "add", "10.6.0.0/16", "dev", "veth1"});
    ListView *active = window().activeRoutes;
    window().sortByColumn(active, 2);
    // These changes come after the sort, so the new rows must find their places by gateway, not by
    // source order.
    ip({"route", "add", "10.4.0.0/16", "via", "192.0.2.100"});
    ip({"route", "add", "10.8.0.0/16", "via", "192.0.2.7"});
    ip({"route", "del", "10.5.0.0/16"});
    ASSERT_TRUE(waitFor([&] { return has(active, "10.8.0.0|255.255.0.0|192.0.2.7|veth0") && !has(active, "10.5.0.0|255.255.0.0|192.0.2.200|veth0"); }));
    EXPECT_EQ(RowsOf(active), sortedByColumn(freshActiveRows(), 2));
    EXPECT_EQ(active->Items()->sortColumn(), 2);

    // Selects a row so that the check for -1 below proves the refresh cleared the selection.
    active->Select(1);
    window().refreshRoutesAction->trigger();
    EXPECT_EQ(RowsOf(active), freshActiveRows());
    EXPECT_EQ(active->Items()->sortColumn(), -1);
    EXPECT_EQ(active->Selected(), -1);
}

TEST_F(LiveWindow, NothingChangesUnderAnOpenPopupMenu)
{
    MainWindow &form = window();
    form.show();
    form.routePages->setCurrentWidget(form.activePage);
    form.routeRowMenu->popup(form.activeRoutes->viewport()->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    const std::vector<std::string> before = RowsOf(form.activeRoutes);
    ip({"route", "add", "10.11.0.0/16", "via", "192.0.2.254"});
    // A fixed wait, since a change that must not happen gives nothing to wait for. The route is
    // already in the kernel all this time.
    QTest::qWait(600);
    EXPECT_EQ(RowsOf(form.activeRoutes), before);
    form.routeRowMenu->close();
    // No further route change is made here: closing the menu must be enough for the held-back
    // route to appear.
    EXPECT_TRUE(waitFor([&] { return has(form.activeRoutes, "10.11.0.0|255.255.0.0|192.0.2.254|veth0"); }));
}

TEST_F(LiveWindow, TheInterfaceListFollowsLinksAndTheChosenAdapterStaysChosen)
{
    MainWindow &form = window();
    // Not the first item, which a refill would choose.
    ASSERT_GE(form.adapterChoice->count(), 2);
    form.adapterChoice->setCurrentIndex(1);
    const QString chosen = form.adapterChoice->currentText();
    // A veth link comes as a pair, and deleting lw0 removes lwp0 with it.
    ip({"link", "add", "lw0", "type", "veth", "peer", "name", "lwp0"});
    ip({"link", "set", "lw0", "up"});
    ip({"route", "add", "10.12.0.0/16", "dev", "lw0"});
    auto listed = [&](const std::string &name) {
        // The separators on both sides make the whole cell match, so "lw0" would not be found in a
        // longer name such as "lw01".
        return std::ranges::any_of(RowsOf(form.interfaces), [&](const std::string &row) { return row.find("|" + name + "|") != std::string::npos; });
    };
    EXPECT_TRUE(waitFor([&] { return listed("lw0"); }));
    EXPECT_TRUE(waitFor([&] { return has(form.activeRoutes, "10.12.0.0|255.255.0.0|0.0.0.0|lw0"); }));
    EXPECT_GE(form.adapterChoice->findText(QStringLiteral("lw0")), 0);
    EXPECT_EQ(form.adapterChoice->currentText(), chosen);

    // Renamed, its routes show the new name.
    ip({"link", "set", "lw0", "down"});
    ip({"link", "set", "lw0", "name", "lw1"});
    ip({"link", "set", "lw1", "up"});
    // Taking the link down made the kernel drop its routes, so the route is added again under the
    // new name.
    ip({"route", "add", "10.12.0.0/16", "dev", "lw1"});
    EXPECT_TRUE(waitFor([&] { return has(form.activeRoutes, "10.12.0.0|255.255.0.0|0.0.0.0|lw1"); }));
    EXPECT_EQ(RowsOf(form.activeRoutes), freshActiveRows());
    // TearDown deletes lw0 by name and would miss the renamed link.
    RunProgram(QStringLiteral("ip"), {"link", "del", "lw1"});
}

} // namespace
