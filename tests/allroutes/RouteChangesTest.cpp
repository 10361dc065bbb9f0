// Add…, Edit…, Delete and Undo on the page of every route, over the fixture
// network, with the recording stand-in as the route tool: the lines each
// runs, the one question a Delete asks, and the Undo the status line offers
// for 30 seconds.
#include "allroutes/AllRouteModel.h"
#include "allroutes/AllRoutesPage.h"
#include "allroutes/RouteDialog.h"
#include "allroutes/UndoOffer.h"
#include "app/MainWindow.h"
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"
#include "support/RouteRecorder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace changetest {
namespace {

using Lines = std::vector<std::string>;

// Builds a row as the kernel would hold it. Both texts must parse, since the results are
// dereferenced at once, and the gateway must be a string, empty for none, not null.
net::Route Route(const char *prefix, const char *gateway, std::uint32_t ifIndex, std::uint32_t metric,
                 std::uint32_t table = net::MainTable, net::RouteType type = net::RouteType::Unicast)
{
    net::Route route;
    route.destination = *net::ParsePrefix(prefix);
    // Only a unicast route gets a hop; for a blackhole or local route the gateway and ifIndex
    // arguments go unused. An empty gateway becomes a default Address, which stands for an on-link
    // hop.
    if (type == net::RouteType::Unicast)
        route.hops.push_back({*gateway ? *net::ParseAddress(gateway) : net::Address{}, ifIndex});
    route.metric = metric;
    route.table = table;
    route.type = type;
    // Protocol 4 is the one the dialog writes as static. Undo writes the number from the old row,
    // which is why the expected Undo lines end in PROTO 4 while the Edit lines end in PROTO
    // static.
    route.protocol = 4;
    return route;
}

class RouteChanges : public ::testing::Test, public PrivateStoreWindow {
protected:
    RouteChanges()
    {
        // The rows below are appended to the snapshot of the typical network, so this call has to
        // come first.
        UseTypicalNetwork();
        net::Snapshot &state = Fixture().state;
        net::Adapter v0;
        v0.index = 3;
        v0.name = "v0";
        v0.gateway = "0.0.0.0";
        state.adapters.push_back(v0);
        // Adapter and interface share index 3, which ties a hop with ifIndex 3 to the name v0 in
        // the command lines.
        state.interfaces.push_back({3, "v0"});
        // A route with a compact form goes into routes, the rest into otherRoutes: here the
        // blackhole, the IPv6 routes and the local one. kernelAdds splits them in the same way.
        state.routes.push_back(*net::CompactOf(Route("10.20.0.0/16", "192.0.2.20", 2, 100)));
        state.otherRoutes.push_back(Route("203.0.113.0/24", "", 0, 0, net::MainTable, net::RouteType::Blackhole));
        state.otherRoutes.push_back(Route("::/0", "2001:db8:1::1", 3, 1024));
        state.otherRoutes.push_back(Route("2001:db8:5::/48", "2001:db8:1::fe", 3, 1024, 52));
        net::Route multipath = Route("2001:db8:7::/48", "2001:db8:1::fe", 3, 1024);
        // The second hop makes this route multipath, the kind that Edit refuses and Undo cannot
        // put back. Its first gateway is also that of the route in table 52, so the gateway list
        // has a duplicate to drop.
        multipath.hops.push_back({*net::ParseAddress("2001:db8:1::fd"), 3});
        state.otherRoutes.push_back(multipath);
        net::Route local = Route("192.0.2.1/32", "", 2, 0, net::LocalTable, net::RouteType::Local);
        state.otherRoutes.push_back(local);
        // The change is announced once, after the whole snapshot is in place.
        Fixture().changed();
    }
    // Environment variables belong to the whole process, so a refusal set up in one test would
    // reach the next. The destructor clears them even when an ASSERT has ended the test early.
    ~RouteChanges() override { unsetenv("ROUTE_EXIT_CODE"), unsetenv("ROUTE_STDERR"); }

    // Shows the window on first use and turns to the page of every route. Key clicks and the focus
    // checks need a shown, active window, so the tests go through this method rather than the
    // window's own pointer.
    AllRoutesPage *page()
    {
        if (!window().isVisible()) {
            window().show();
            QApplication::setActiveWindow(&window());
            window().routePages->setCurrentWidget(window().allRoutesPage);
        }
        return window().allRoutesPage;
    }
    // Searches the rows the list shows now, so a filter decides what can be found. The first match
    // wins when two routes share a destination, and -1 means there is none.
    int rowOf(const std::string &destination)
    {
        for (int row = 0; row < page()->rows->count(); ++row) {
            if (page()->rows->text(row, 0) == destination)
                return row;
        }
        return -1;
    }
    void select(std::initializer_list<const char *> destinations)
    {
        // The old selection is cleared first because the rows below are added one by one with
        // Select, which keeps what is already selected.
        page()->routes->clearSelection();
        for (const char *destination : destinations) {
            const int row = rowOf(destination);
            // A failed ASSERT returns from this helper only; the test goes on with the rows
            // selected so far.
            ASSERT_GE(row, 0) << destination;
            page()->routes->selectionModel()->select(page()->rows->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // The dialog is filled by `fill` and answered with its OK button.
    void answerDialog(std::function<void(RouteDialog &)> fill)
    {
        // Replaces the way the page runs its dialog, so no modal loop starts. The callback
        // outlives this call, so it holds its own copy of `fill`. A click on a disabled OK does
        // nothing, the result is then not Accepted, and the page is told that the dialog was not
        // confirmed.
        page()->runDialog = [this, fill](RouteDialog &dialog) {
            ++dialogsShown;
            fill(dialog);
            // The line is read after the fields are filled and before OK, so a test can compare
            // what was shown with what ran.
            shownLine = dialog.commandLine->text().toStdString();
            dialog.buttons->button(QDialogButtonBox::Ok)->click();
            return dialog.result() == QDialog::Accepted;
        };
    }
    QString status() { return window().commandOutcome->text(); }
    // What the route tool does to the kernel, which the recording stand-in
    // leaves to the test: Undo reads the table again before it acts.
    void kernelAdds(const net::Route &route)
    {
        if (const auto compact = net::CompactOf(route))
            Fixture().state.routes.push_back(*compact);
        else
            Fixture().state.otherRoutes.push_back(route);
        Fixture().changed();
    }
    void kernelRemoves(const char *prefix, std::uint32_t metric)
    {
        net::Snapshot &state = Fixture().state;
        const net::Prefix destination = *net::ParsePrefix(prefix);
        // A compact row is widened with RouteOf to compare its destination. Destination and metric
        // alone decide, so gateway and table do not tell two rows apart here.
        std::erase_if(state.routes, [&](const net::Ipv4Route &row) {
            return net::RouteOf(row).destination == destination && row.metric == metric;
        });
        std::erase_if(state.otherRoutes, [&](const net::Route &route) {
            return route.destination == destination && route.metric == metric;
        });
        Fixture().changed();
    }
    // isHidden() asks whether the button itself was hidden, so the answer does not depend on the
    // window being shown, as isVisible() would.
    bool undoOffered() { return window().undoAction->isEnabled() && !window().undoButton->isHidden(); }

    // gtest builds a new fixture for each test, so the count of dialogs starts at 0 each time.
    RouteRecorder recorder;
    DialogRecorder dialogs;
    int dialogsShown = 0;
    std::string shownLine;
};

} // namespace

TEST_F(RouteChanges, AddRunsTheLineTheDialogShowsAndUndoDeletesTheRouteWithEveryField)
{
    answerDialog([](RouteDialog &dialog) {
        dialog.destination->setText("2001:db8:9::/48");
        dialog.interfaceChoice->setCurrentText("v0");
        dialog.table->setText("52");
        dialog.keep->setChecked(true);
    });
    page()->routes->setFocus();
    // The Insert key goes to the list, which has to have the focus, rather than to the Add button.
    QTest::keyClick(page()->routes, Qt::Key_Insert);
    ASSERT_EQ(dialogsShown, 1);
    // With the gateway left empty the line carries :: for an IPv6 on-link route, and the ticked
    // keep box adds -p. No METRIC is written, as that field was left empty.
    EXPECT_EQ(shownLine, "route ADD -p 2001:db8:9::/48 :: IF v0 TABLE 52");
    EXPECT_EQ(recorder.lines(), Lines{shownLine});
    EXPECT_EQ(status(), QStringLiteral("Added 2001:db8:9::/48 dev v0 table 52"));
    EXPECT_TRUE(undoOffered());

    // This row brings in metric 1024, which the ADD line did not name. The DELETE of Undo carries
    // METRIC 1024, so it comes from the table and not from the dialog.
    kernelAdds(Route("2001:db8:9::/48", "", 3, 1024, 52));
    QTest::mouseClick(window().undoButton, Qt::LeftButton);
    // The route as added, on-link: not any route to the destination there.
    EXPECT_EQ(recorder.lines(), (Lines{shownLine, "route DELETE 2001:db8:9::/48 :: METRIC 1024 IF v0 TABLE 52 TYPE unicast"}));
    EXPECT_EQ(status(), QStringLiteral("Undone: 2001:db8:9::/48 dev v0 metric 1024 table 52 deleted again"));
    EXPECT_FALSE(undoOffered());
}

TEST_F(RouteChanges, TheDialogOffersTheInterfacesGatewaysOfTheDestinationsFamily)
{
    // An ASSERT that fails inside this callback leaves only the callback; OK is still clicked
    // afterwards.
    answerDialog([](RouteDialog &dialog) {
        dialog.destination->setText("10.48.0.0/16");
        dialog.interfaceChoice->setCurrentText("eth0");
        // The default route's gateway first, then those of its other routes.
        ASSERT_EQ(dialog.gateway->count(), 2);
        EXPECT_EQ(dialog.gateway->itemText(0), "192.0.2.254");
        EXPECT_EQ(dialog.gateway->itemText(1), "192.0.2.20");
        dialog.gateway->setCurrentIndex(0);
        EXPECT_EQ(dialog.commandLine->text(), "route ADD 10.48.0.0/16 192.0.2.254 IF eth0");
        // The destination changes family while the gateway field keeps its text, which sets up the
        // mismatch checked below.
        dialog.destination->setText("2001:db8:9::/48");
        dialog.interfaceChoice->setCurrentText("v0");
        // The four hops with a gateway on v0 give three entries: ::1 from the default route, ::fe
        // from table 52 and again from the multipath route, listed once, and ::fd from the second
        // hop.
        ASSERT_EQ(dialog.gateway->count(), 3);
        EXPECT_EQ(dialog.gateway->itemText(0), "2001:db8:1::1");
        EXPECT_EQ(dialog.gateway->itemText(1), "2001:db8:1::fe");
        EXPECT_EQ(dialog.gateway->itemText(2), "2001:db8:1::fd");
        // The IPv4 gateway typed before is wrong now, and says so beside the field.
        EXPECT_EQ(dialog.problems.at(allroutes::FormField::Gateway)->text(), "An IPv6 destination needs an IPv6 gateway");
        // A problem in one field both disables OK and empties the command line, so no line is
        // shown that could not be run.
        EXPECT_FALSE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
        EXPECT_TRUE(dialog.commandLine->text().isEmpty());
        dialog.gateway->setCurrentIndex(0);
        EXPECT_TRUE(dialog.problems.at(allroutes::FormField::Gateway)->text().isEmpty());
        EXPECT_EQ(dialog.commandLine->text(), "route ADD 2001:db8:9::/48 2001:db8:1::1 IF v0");
    });
    page()->addAction->trigger();
    ASSERT_EQ(dialogsShown, 1);
    EXPECT_EQ(recorder.lines(), Lines{"route ADD 2001:db8:9::/48 2001:db8:1::1 IF v0"});
}

TEST_F(RouteChanges, AWrongFieldKeepsOkDisabledAndNothingRuns)
{
    answerDialog([](RouteDialog &dialog) { dialog.destination->setText("10.1.2.0/16"); });
    page()->addButton->click();
    ASSERT_EQ(dialogsShown, 1);
    EXPECT_TRUE(shownLine.empty());
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_FALSE(undoOffered());
}

// Destination and table are read-only because they name the route to be changed. Only the metric
// is edited here, so the rest of the line shows what the dialog took over from the row.
TEST_F(RouteChanges, EditRunsChangeWithTheDestinationAndTableFixedAndUndoChangesBack)
{
    select({"2001:db8:5::/48"});
    answerDialog([](RouteDialog &dialog) {
        EXPECT_TRUE(dialog.destination->isReadOnly());
        EXPECT_TRUE(dialog.table->isReadOnly());
        EXPECT_EQ(dialog.destination->text(), "2001:db8:5::/48");
        EXPECT_EQ(dialog.table->text(), "52");
        EXPECT_EQ(dialog.gateway->currentText(), "2001:db8:1::fe");
        EXPECT_EQ(dialog.interfaceChoice->currentText(), "v0");
        dialog.metric->setText("7");
    });
    page()->routes->setFocus();
    QTest::keyClick(page()->routes, Qt::Key_F2);
    ASSERT_EQ(dialogsShown, 1);
    EXPECT_EQ(shownLine, "route CHANGE 2001:db8:5::/48 2001:db8:1::fe METRIC 7 IF v0 TABLE 52 PROTO static");
    EXPECT_EQ(recorder.lines(), Lines{shownLine});
    EXPECT_EQ(status(), QStringLiteral("Changed 2001:db8:5::/48 via 2001:db8:1::fe dev v0 metric 1024 table 52 to "
                                       "2001:db8:5::/48 via 2001:db8:1::fe dev v0 metric 7 table 52"));
    // The fixture's table has no change in place, so CHANGE is played as a removal and an
    // addition. Undo looks for the row with metric 7, the one the edit left.
    kernelRemoves("2001:db8:5::/48", 1024);
    kernelAdds(Route("2001:db8:5::/48", "2001:db8:1::fe", 3, 7, 52));
    QTest::keyClick(page()->routes, Qt::Key_Z, Qt::ControlModifier);
    // The Undo line gives back metric 1024 and spells out the type and the protocol of the old
    // row, so it does not rest on the tool's defaults.
    EXPECT_EQ(recorder.lines(),
              (Lines{shownLine,
                     "route CHANGE 2001:db8:5::/48 2001:db8:1::fe METRIC 1024 IF v0 TABLE 52 TYPE unicast PROTO 4"}));
    EXPECT_EQ(status(), QStringLiteral("Undone: 2001:db8:5::/48 via 2001:db8:1::fe dev v0 metric 7 table 52 changed "
                                       "back to 2001:db8:5::/48 via 2001:db8:1::fe dev v0 metric 1024 table 52"));
    EXPECT_FALSE(undoOffered());
}

TEST_F(RouteChanges, EditOfAStoredRouteKeepsItStoredAndUndoStoresTheOldRoute)
{
    writeStore("10.20.0.0,255.255.0.0,192.0.2.20,100,eth0\n");
    select({"10.20.0.0/16"});
    answerDialog([](RouteDialog &dialog) {
        EXPECT_TRUE(dialog.keep->isChecked());
        EXPECT_FALSE(dialog.keep->isEnabled());
        dialog.gateway->setEditText("192.0.2.30");
    });
    page()->routes->setFocus();
    QTest::keyClick(page()->routes, Qt::Key_Return);
    ASSERT_EQ(dialogsShown, 1);
    EXPECT_EQ(shownLine, "route CHANGE -p 10.20.0.0/16 192.0.2.30 METRIC 100 IF eth0 PROTO static");
    // Old and new route share destination and metric 100, and kernelRemoves looks at nothing else.
    // Adding first would remove the new row together with the old one.
    kernelRemoves("10.20.0.0/16", 100);
    kernelAdds(Route("10.20.0.0/16", "192.0.2.30", 2, 100));
    page()->undoLast();
    EXPECT_EQ(recorder.lines(),
              (Lines{shownLine, "route CHANGE -p 10.20.0.0/16 192.0.2.20 METRIC 100 IF eth0 TABLE 254 TYPE unicast PROTO 4"}));
}

// Keeping the route is all that this edit changes, so the table needs no update before Undo. A
// single CHANGE would not show that the route is to be unstored, so the expected Undo is a DELETE
// followed by an ADD without -p.
TEST_F(RouteChanges, UndoOfAnEditThatStoredTheRouteDeletesItAndAddsTheOldOneUnstored)
{
    select({"10.20.0.0/16"});
    answerDialog([](RouteDialog &dialog) {
        EXPECT_FALSE(dialog.keep->isChecked());
        EXPECT_TRUE(dialog.keep->isEnabled());
        dialog.keep->setChecked(true);
    });
    page()->editAction->trigger();
    EXPECT_EQ(shownLine, "route CHANGE -p 10.20.0.0/16 192.0.2.20 METRIC 100 IF eth0 PROTO static");
    page()->undoLast();
    EXPECT_EQ(recorder.lines(),
              (Lines{shownLine, "route DELETE 10.20.0.0/16 192.0.2.20 METRIC 100 IF eth0 TABLE 254 TYPE unicast",
                     "route ADD 10.20.0.0/16 192.0.2.20 METRIC 100 IF eth0 TABLE 254 TYPE unicast PROTO 4"}));
}

TEST_F(RouteChanges, DeleteOfSeveralRowsAsksOnceAndRunsOneLinePerRouteAndUndoAddsThemBack)
{
    // Only this one of the three routes is stored, so only its ADD line carries -p when Undo puts
    // them back.
    writeStore("10.20.0.0,255.255.0.0,192.0.2.20,100,eth0\n");
    select({"10.20.0.0/16", "203.0.113.0/24", "2001:db8:5::/48"});
    page()->routes->setFocus();
    QTest::keyClick(page()->routes, Qt::Key_Delete);
    // One question covers the whole selection and must name each route in it.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const QString asked = dialogs.shown[0].text;
    EXPECT_TRUE(dialogs.shown[0].okCancel);
    for (const char *route : {"10.20.0.0/16 via 192.0.2.20 dev eth0 metric 100",
                              "blackhole 203.0.113.0/24 metric 0",
                              "2001:db8:5::/48 via 2001:db8:1::fe dev v0 metric 1024 table 52"})
        EXPECT_TRUE(asked.contains(route)) << asked.toStdString();
    // The blackhole has no hop, so its DELETE has neither gateway nor IF, yet METRIC 0 is written
    // out. Each line has the table and the type too, so that it names one route and not any to
    // that destination.
    const Lines deletes{"route DELETE 10.20.0.0/16 192.0.2.20 METRIC 100 IF eth0 TABLE 254 TYPE unicast",
                        "route DELETE 203.0.113.0/24 METRIC 0 TABLE 254 TYPE blackhole",
                        "route DELETE 2001:db8:5::/48 2001:db8:1::fe METRIC 1024 IF v0 TABLE 52 TYPE unicast"};
    EXPECT_EQ(recorder.lines(), deletes);
    EXPECT_TRUE(status().startsWith("Deleted 3 routes: ")) << status().toStdString();
    ASSERT_TRUE(undoOffered());

    // Undo reads the table, so the deleted rows have to be gone from it before the action is
    // triggered.
    kernelRemoves("10.20.0.0/16", 100);
    kernelRemoves("203.0.113.0/24", 0);
    kernelRemoves("2001:db8:5::/48", 1024);
    window().undoAction->trigger();
    Lines all = deletes;
    all.insert(all.end(),
               {"route ADD -p 10.20.0.0/16 192.0.2.20 METRIC 100 IF eth0 TABLE 254 TYPE unicast PROTO 4",
                "route ADD 203.0.113.0/24 0.0.0.0 METRIC 0 TABLE 254 TYPE blackhole PROTO 4",
                "route ADD 2001:db8:5::/48 2001:db8:1::fe METRIC 1024 IF v0 TABLE 52 TYPE unicast PROTO 4"});
    EXPECT_EQ(recorder.lines(), all);
}

// Undo finds the table as it is now, not as the list showed it a moment
// ago: a route someone put in the place of a deleted one stays, and nothing runs.
TEST_F(RouteChanges, UndoRunsNothingWhereTheTableNoLongerHoldsWhatTheChangeLeft)
{
    select({"203.0.113.0/24"});
    page()->deleteAction->trigger();
    const Lines deleted = recorder.lines();
    ASSERT_EQ(deleted.size(), 1u);
    kernelRemoves("203.0.113.0/24", 0);
    // The new route has the same destination, metric 0 and main table as the deleted blackhole,
    // but it is unicast. Adding the blackhole back would meet a route in its place.
    net::Route theirs = Route("203.0.113.0/24", "192.0.2.9", 2, 0);
    theirs.protocol = 3;
    kernelAdds(theirs);
    window().undoAction->trigger();
    // The recorded lines still hold just the DELETE, so Undo stopped before it ran the tool. The
    // offer is gone as well.
    EXPECT_EQ(recorder.lines(), deleted);
    EXPECT_EQ(status(), QStringLiteral("Not undone: 203.0.113.0/24 via 192.0.2.9 dev eth0 metric 0 has been added "
                                       "since, in the place of blackhole 203.0.113.0/24 metric 0"));
    EXPECT_FALSE(undoOffered());
}

TEST_F(RouteChanges, CancelledDeleteRunsNothing)
{
    // The answer must be set before the click, because the question is answered while the click is
    // handled.
    dialogs.answers = {DialogAnswer::Cancel};
    select({"10.20.0.0/16", "203.0.113.0/24"});
    page()->deleteButton->click();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_FALSE(undoOffered());
}

TEST_F(RouteChanges, AMultipathRouteIsDeletedButUndoSaysItCannotPutItBack)
{
    select({"2001:db8:7::/48"});
    EXPECT_FALSE(page()->editAction->isEnabled());
    page()->deleteAction->trigger();
    // The line names no gateway and no interface, since the route has two hops; destination,
    // metric, table and type pick it.
    EXPECT_EQ(recorder.lines(), Lines{"route DELETE 2001:db8:7::/48 METRIC 1024 TABLE 254 TYPE unicast"});
    EXPECT_TRUE(status().contains("Undo cannot put back 2001:db8:7::/48")) << status().toStdString();
    EXPECT_FALSE(undoOffered());
}

TEST_F(RouteChanges, RoutesOfOtherTypesCannotBeEditedOrDeleted)
{
    // The filter comes before the selection, as select() finds only rows that the list shows.
    page()->filterField->setText("table local");
    select({"192.0.2.1/32"});
    EXPECT_FALSE(page()->editAction->isEnabled());
    EXPECT_FALSE(page()->deleteAction->isEnabled());
    EXPECT_FALSE(page()->deleteButton->isEnabled());
    // Triggering a disabled QAction does nothing, so this shows that the shortcut's path is closed
    // too, not only the button.
    page()->deleteAction->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(recorder.lines().empty());
}

TEST_F(RouteChanges, ARefusalShowsTheToolsLineAndOffersNoUndo)
{
    setenv("ROUTE_STDERR", "The route addition failed: File exists.", 1);
    setenv("ROUTE_EXIT_CODE", "1", 1);
    answerDialog([](RouteDialog &dialog) {
        dialog.destination->setText("10.48.0.0/16");
        dialog.gateway->setEditText("192.0.2.254");
    });
    page()->addAction->trigger();
    // The line was still run and recorded; the exit code 1 is what withholds Undo. With a gateway
    // typed, no interface is needed and IF is left out.
    EXPECT_EQ(recorder.lines(), Lines{"route ADD 10.48.0.0/16 192.0.2.254"});
    EXPECT_EQ(status(), QStringLiteral("The route addition failed: File exists."));
    EXPECT_FALSE(undoOffered());
}

TEST_F(RouteChanges, UndoIsOfferedForThirtySecondsThenNoLonger)
{
    answerDialog([](RouteDialog &dialog) {
        dialog.destination->setText("10.48.0.0/16");
        dialog.interfaceChoice->setCurrentText("eth0");
    });
    page()->addAction->trigger();
    ASSERT_TRUE(undoOffered());
    QTimer *timer = page()->undo->timer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 30000);
    EXPECT_TRUE(timer->isSingleShot());
    // The same timer, run out now.
    timer->start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !undoOffered(); }, 2000));
    // Both ways to Undo are tried after the timeout, and neither may add a line.
    window().undoAction->trigger();
    page()->undoLast();
    EXPECT_EQ(recorder.lines(), Lines{"route ADD 10.48.0.0/16 0.0.0.0 IF eth0"});
}

TEST_F(RouteChanges, EveryNewControlIsReachedByTabAndHasAName)
{
    for (QWidget *button : {static_cast<QWidget *>(page()->addButton), static_cast<QWidget *>(page()->editButton),
                            static_cast<QWidget *>(page()->deleteButton), static_cast<QWidget *>(window().undoButton)}) {
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
        EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0) << button->objectName().toStdString();
    }
    // The widgets Tab stops at after the list.
    std::vector<QWidget *> chain;
    // Walks the focus chain from the list and stops after three widgets, or back at the list when
    // the chain holds fewer.
    for (QWidget *at = page()->routes->nextInFocusChain(); at != page()->routes && chain.size() < 3;
         at = at->nextInFocusChain()) {
        // Tab passes over widgets that do not take it, that hand their focus to another or that
        // are not visible, so they are not counted.
        if ((at->focusPolicy() & Qt::TabFocus) && !at->focusProxy() && at->isVisible())
            chain.push_back(at);
    }
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], page()->addButton);
    EXPECT_EQ(chain[1], page()->editButton);
    EXPECT_EQ(chain[2], page()->deleteButton);

    answerDialog([](RouteDialog &dialog) {
        // The order of this vector is the expected Tab order, not just a set of fields to check
        // for names.
        const std::vector<QWidget *> fields{dialog.destination, dialog.interfaceChoice, dialog.gateway,
                                            dialog.onLink,      dialog.metric,          dialog.table,
                                            dialog.type,        dialog.keep};
        QWidget *at = dialog.destination;
        for (QWidget *field : fields) {
            EXPECT_FALSE(field->accessibleName().isEmpty()) << field->objectName().toStdString();
            EXPECT_EQ(at, field) << field->objectName().toStdString();
            // The step is taken at least once, or the walk would stay on the current field. The
            // dialog is not shown here, so isHidden() is asked; with isVisible() no widget would
            // qualify and the loop would not end. Disabled fields still count as stops.
            do
                at = at->nextInFocusChain();
            while (!(at->focusPolicy() & Qt::TabFocus) || at->focusProxy() || at->isHidden());
        }
        EXPECT_EQ(at, dialog.buttons->button(QDialogButtonBox::Ok));
        for (const auto &[field, label] : dialog.problems)
            EXPECT_FALSE(label->accessibleName().isEmpty());
    });
    page()->addAction->trigger();
    // The checks above live in the callback, so this one proves that it ran.
    EXPECT_EQ(dialogsShown, 1);
}

} // namespace changetest
