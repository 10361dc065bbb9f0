// Add…, Edit…, Delete and their Undo on the page of every route, run with the
// real route tool against the kernel of a private network namespace (veth0
// 192.0.2.1/24): after each change and its Undo the kernel lists exactly
// what it listed before, attributes and all.
#include "allroutes/AllRouteModel.h"
#include "allroutes/AllRoutesPage.h"
#include "allroutes/RouteDialog.h"
#include "allroutes/UndoOffer.h"
#include "app/MainWindow.h"
#include "platform/NetworkSource.h"
#include "routes/CommandRunner.h"
#include "routes/RouteLists.h"
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"
#include "support/Eventually.h"
#include "support/Netns.h"
#include "support/ShellOutput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace tooltest {
namespace {

// Every route of both families in every table, as ip lists them.
std::string KernelTables()
{
    // Compared as plain text, so a changed attribute, a missing route and a different order all
    // count as a difference.
    return CommandOutput("ip -j -4 route show table all") + "\n" + CommandOutput("ip -j -6 route show table all");
}

// A failure ends only this function and marks the test as failed; the caller goes on to its next
// statement.
void Ip(const std::string &args)
{
    const std::string command = "ip " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A file that does not exist gives an empty string, so tests can read a store before anything has
// been written to it.
std::string FileText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own main window on the page of every route, with the live source and the real
// tool behind it. Tests trigger the page's actions, answer the dialog through runDialog in place
// of a user, then compare the status line, the kernel's tables and the store files. SetUp makes
// the routes they change, and TearDown clears them so that the next test starts from the same
// tables.
class PageWithTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = NetnsSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        // Addresses that settle later would bring their routes with them, and the listings before
        // and after a change would differ for no fault of the page.
        WaitForLinkLocalAddresses();
        // Must come before the route below: its gateway 2001:db8:1::fe is reachable only through
        // this /64.
        Ip("-6 addr add 2001:db8:1::1/64 dev veth0 nodad");
        // This route and the next two differ in family, table, protocol, metric, source address
        // and type, which gives Undo of a delete something to lose in each of them.
        Ip("-6 route add 2001:db8:5::/48 via 2001:db8:1::fe dev veth0 proto static metric 7 table 52");
        Ip("route add 10.9.0.0/16 via 192.0.2.9 table 52 proto static src 192.0.2.1");
        Ip("route add blackhole 203.0.113.0/24 proto boot");
        Ip("route add 10.20.0.0/16 via 192.0.2.20 metric 100 proto static");
        // Only borrowed, to be put back in TearDown. The live source is set before the window is
        // built, so the window finds it from the start.
        previous_ = &net::CurrentSource();
        net::SetSource(live_.get());
        SetPersistentStorePath(TRELLITH_ROUTE_STORE);
        SetCommandSearchDirectory(std::filesystem::path(TRELLITH_ROUTE_TOOL).parent_path().string());
        form_ = std::make_unique<MainWindow>();
        form_->show();
        QApplication::setActiveWindow(form_.get());
        form_->routePages->setCurrentWidget(form_->allRoutesPage);
        // The tests select rows at once, and select fails on a missing one; this waits until the
        // page lists the last route added above.
        ASSERT_TRUE(Eventually([&] { return rowOf("10.20.0.0/16") >= 0; }));
    }
    void TearDown() override
    {
        // TearDown runs after a skipped SetUp as well; then there is no window, no saved source
        // and nothing of ours to delete.
        if (!NetnsSkipReason().empty())
            return;
        // The window goes first, while the source it works with is still the current one.
        form_.reset();
        SetCommandSearchDirectory({});
        SetPersistentStorePath({});
        net::SetSource(previous_);
        // These commands go through std::system with their results ignored, because a test may
        // already have removed what they delete.
        std::system("ip route flush table 52 2>/dev/null; ip -6 route flush table 52 2>/dev/null");
        std::system("ip route del blackhole 203.0.113.0/24 2>/dev/null; ip route flush root 10.0.0.0/8 2>/dev/null");
        std::system("ip -6 route flush root 2001:db8::/32 2>/dev/null");
        // Limited to global scope, so the link-local address that SetUp waits for stays on the
        // link.
        std::system("ip -6 addr flush dev veth0 scope global 2>/dev/null");
        // Adjacent string literals join here: both the store and its ".ip" companion are deleted,
        // so no stored route reaches the next test.
        std::system("rm -f " TRELLITH_ROUTE_STORE " " TRELLITH_ROUTE_STORE ".ip");
    }

    AllRoutesPage *page() { return form_->allRoutesPage; }
    // Searches column 0 for the destination and, if a table is given, column 5 for it. The first
    // hit wins and -1 means none, so a destination listed in two tables needs the table named.
    int rowOf(const std::string &destination, const std::string &table = "")
    {
        for (int row = 0; row < page()->rows->count(); ++row) {
            if (page()->rows->text(row, 0) == destination && (table.empty() || page()->rows->text(row, 5) == table))
                return row;
        }
        return -1;
    }
    // Replaces the selection with the first row found for each destination. A missing one fails
    // the test but returns only from here, with the earlier rows still selected.
    void select(std::initializer_list<const char *> destinations)
    {
        page()->routes->clearSelection();
        for (const char *destination : destinations) {
            const int row = rowOf(destination);
            ASSERT_GE(row, 0) << destination;
            page()->routes->selectionModel()->select(page()->rows->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Stands in for the user from now on: each dialog the page runs is filled in and its OK button
    // clicked, until another answer is set. The answer is kept by value, since it is called long
    // after this function returns.
    void answerDialog(std::function<void(RouteDialog &)> fill)
    {
        page()->runDialog = [fill](RouteDialog &dialog) {
            fill(dialog);
            dialog.buttons->button(QDialogButtonBox::Ok)->click();
            // OK alone does not decide it: a click on a disabled button does nothing, and a
            // refusal by the tool keeps the dialog open, so the result is asked for.
            return dialog.result() == QDialog::Accepted;
        };
    }
    QString status() const { return form_->commandOutcome->text(); }

    DialogRecorder dialogs;
    // Declared before form_ and therefore destroyed after it, so the window does not outlive the
    // source it reads.
    std::unique_ptr<net::NetworkSource> live_ = net::MakeLiveSource();
    net::NetworkSource *previous_ = nullptr;
    std::unique_ptr<MainWindow> form_;
};

} // namespace

// Follows one route through three places: the kernel, the ".ip" store file and the Undo offer.
// Undo has to clear the first two.
TEST_F(PageWithTool, AnAddedRouteIsStoredAndUndoLeavesKernelAndStoreAsBefore)
{
    const std::string before = KernelTables();
    answerDialog([](RouteDialog &dialog) {
        dialog.destination->setText("2001:db8:9::/48");
        dialog.interfaceChoice->setCurrentText("veth0");
        dialog.table->setText("52");
        dialog.keep->setChecked(true);
    });
    page()->addAction->trigger();
    EXPECT_TRUE(status().startsWith("Added 2001:db8:9::/48")) << status().toStdString();
    EXPECT_NE(CommandOutput("ip -6 route show table 52").find("2001:db8:9::/48 dev veth0"), std::string::npos);
    EXPECT_NE(FileText(TRELLITH_ROUTE_STORE ".ip").find("2001:db8:9::/48 dev veth0"), std::string::npos);
    ASSERT_TRUE(page()->undo->offered());
    form_->undoAction->trigger();
    // No metric was entered; 1024 is what the kernel gives an IPv6 route by default, so the
    // message names the route as it was really made.
    EXPECT_EQ(status(), QStringLiteral("Undone: 2001:db8:9::/48 dev veth0 metric 1024 table 52 deleted again"));
    EXPECT_EQ(KernelTables(), before);
    EXPECT_EQ(FileText(TRELLITH_ROUTE_STORE ".ip").find("2001:db8:9::/48"), std::string::npos);
}

TEST_F(PageWithTool, DeletedRoutesComeBackWithEveryAttributeOnUndo)
{
    const std::string before = KernelTables();
    // One route of each kind from SetUp: IPv6 with a metric, IPv4 with a source address, and a
    // blackhole without any next hop.
    select({"2001:db8:5::/48", "10.9.0.0/16", "203.0.113.0/24"});
    page()->deleteAction->trigger();
    // A single dialog for all three routes, not one for each.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(status().startsWith("Deleted 3 routes")) << status().toStdString();
    EXPECT_EQ(CommandOutput("ip route show table 52"), "");
    EXPECT_EQ(CommandOutput("ip route show 203.0.113.0/24"), "");
    form_->undoAction->trigger();
    // The routes are named in the order of the listing, IPv4 before IPv6, not in the order they
    // were selected above.
    EXPECT_EQ(status(), QStringLiteral("Undone: 3 routes put back: 10.9.0.0/16 via 192.0.2.9 dev veth0 metric 0 "
                                       "table 52; blackhole 203.0.113.0/24 metric 0; 2001:db8:5::/48 via "
                                       "2001:db8:1::fe dev veth0 metric 7 table 52"))
        << status().toStdString();
    // The status names only part of each route; protocol and source address are covered by this
    // comparison.
    EXPECT_EQ(KernelTables(), before);
}

// The metric is part of what identifies an IPv4 route, so adding the route with metric 50 would
// leave the old one beside it. Hence the two checks: 50 must be there and 100 must be gone.
TEST_F(PageWithTool, AnEditedRouteChangesInPlaceAndUndoChangesItBack)
{
    const std::string before = KernelTables();
    select({"10.20.0.0/16"});
    // Only the metric is typed; the other fields keep what the dialog took from the selected
    // route.
    answerDialog([](RouteDialog &dialog) { dialog.metric->setText("50"); });
    page()->editAction->trigger();
    EXPECT_NE(CommandOutput("ip route show 10.20.0.0/16").find("metric 50"), std::string::npos) << status().toStdString();
    EXPECT_EQ(CommandOutput("ip route show 10.20.0.0/16").find("metric 100"), std::string::npos);
    form_->undoAction->trigger();
    EXPECT_EQ(status(), QStringLiteral("Undone: 10.20.0.0/16 via 192.0.2.20 dev veth0 metric 50 changed back to "
                                       "10.20.0.0/16 via 192.0.2.20 dev veth0 metric 100"));
    EXPECT_EQ(KernelTables(), before);
}

TEST_F(PageWithTool, UndoOfAnEditThatStoredTheRouteTakesItOutOfTheStoreAgain)
{
    const std::string before = KernelTables();
    // The text of the store before the edit, empty if there is no file yet; Undo must bring back
    // exactly this.
    const std::string stored = FileText(TRELLITH_ROUTE_STORE);
    select({"10.20.0.0/16"});
    answerDialog([](RouteDialog &dialog) {
        dialog.metric->setText("50");
        dialog.keep->setChecked(true);
    });
    page()->editAction->trigger();
    EXPECT_NE(FileText(TRELLITH_ROUTE_STORE).find("10.20.0.0,255.255.0.0,192.0.2.20,50"), std::string::npos)
        << status().toStdString();
    form_->undoAction->trigger();
    EXPECT_TRUE(status().startsWith("Undone: 10.20.0.0/16 via 192.0.2.20 dev veth0 metric 50 changed back to"))
        << status().toStdString();
    EXPECT_EQ(KernelTables(), before);
    EXPECT_EQ(FileText(TRELLITH_ROUTE_STORE), stored);
}

TEST_F(PageWithTool, AGatewayOffTheLinksNetworksIsAddedOnLinkAsAskedAndUndoTakesItAway)
{
    const std::string before = KernelTables();
    QString flagged, shown;
    // Starts as true so that the check below also fails if the dialog is never run.
    bool okWhileFlagged = true;
    // Written out instead of using answerDialog, because the dialog's state has to be read between
    // the steps.
    page()->runDialog = [&](RouteDialog &dialog) {
        dialog.destination->setText("10.50.0.0/16");
        dialog.interfaceChoice->setCurrentText("veth0");
        dialog.gateway->setEditText("203.0.113.99");
        // Read before the on-link box is ticked, since the message and the disabled button belong
        // to that moment only.
        flagged = dialog.problems.at(allroutes::FormField::Gateway)->text();
        okWhileFlagged = dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled();
        dialog.onLink->setChecked(true);
        dialog.keep->setChecked(true);
        // Read after both boxes are ticked, so the command shown must carry -p for keeping the
        // route as well as ONLINK.
        shown = dialog.commandLine->text();
        dialog.buttons->button(QDialogButtonBox::Ok)->click();
        return dialog.result() == QDialog::Accepted;
    };
    page()->addAction->trigger();
    EXPECT_EQ(flagged, QStringLiteral("not on veth0's networks; add `onlink` if that is meant"));
    EXPECT_FALSE(okWhileFlagged);
    EXPECT_EQ(shown, QStringLiteral("route ADD -p 10.50.0.0/16 203.0.113.99 IF veth0 ONLINK"));
    EXPECT_TRUE(status().startsWith("Added 10.50.0.0/16")) << status().toStdString();
    // Read as JSON to find onlink as a flag of the route itself, apart from its gateway and
    // device.
    const QJsonArray listed =
        QJsonDocument::fromJson(QByteArray::fromStdString(CommandOutput("ip -j route show 10.50.0.0/16"))).array();
    ASSERT_EQ(listed.size(), 1) << CommandOutput("ip route show");
    const QJsonObject route = listed[0].toObject();
    EXPECT_EQ(route["gateway"].toString(), QStringLiteral("203.0.113.99"));
    EXPECT_EQ(route["dev"].toString(), QStringLiteral("veth0"));
    EXPECT_TRUE(route["flags"].toArray().contains(QStringLiteral("onlink")));
    // An on-link route is kept in the ".ip" file although it is IPv4, unlike the plain gateway
    // route of the edit test above, which goes to the main store file.
    EXPECT_NE(FileText(TRELLITH_ROUTE_STORE ".ip").find("10.50.0.0/16 via 203.0.113.99 dev veth0 metric 0 onlink"),
              std::string::npos);
    ASSERT_TRUE(page()->undo->offered());
    form_->undoAction->trigger();
    EXPECT_EQ(status(), QStringLiteral("Undone: 10.50.0.0/16 via 203.0.113.99 dev veth0 metric 0 deleted again")) << status().toStdString();
    EXPECT_EQ(KernelTables(), before);
    EXPECT_EQ(FileText(TRELLITH_ROUTE_STORE ".ip").find("10.50.0.0/16"), std::string::npos);
}

TEST_F(PageWithTool, TheToolsRefusalShowsInTheDialogWhichKeepsItsFields)
{
    int runs = 0;
    QString refusal;
    // Both attempts happen within one run of the dialog, which shows that a refusal neither closes
    // it nor empties its fields.
    page()->runDialog = [&](RouteDialog &dialog) {
        dialog.destination->setText("10.20.0.0/16");
        dialog.interfaceChoice->setCurrentText("veth0");
        dialog.gateway->setEditText("192.0.2.20");
        dialog.metric->setText("100");
        dialog.buttons->button(QDialogButtonBox::Ok)->click();
        ++runs;
        // If the first try were accepted, runs would stay at 1 and the count checked below would
        // fail.
        if (dialog.result() == QDialog::Accepted)
            return true;
        refusal = dialog.toolAnswer->text();
        EXPECT_EQ(dialog.destination->text(), "10.20.0.0/16");
        EXPECT_EQ(dialog.gateway->currentText(), "192.0.2.20");
        EXPECT_EQ(dialog.metric->text(), "100");
        dialog.metric->setText("101");
        dialog.buttons->button(QDialogButtonBox::Ok)->click();
        ++runs;
        return dialog.result() == QDialog::Accepted;
    };
    page()->addAction->trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(refusal, QStringLiteral("The route addition failed: File exists"));
    EXPECT_NE(CommandOutput("ip route show 10.20.0.0/16").find("metric 101"), std::string::npos);
    // The offer belongs to the attempt that succeeded: Undo has to delete the route with metric
    // 101.
    ASSERT_TRUE(page()->undo->offered());
    form_->undoAction->trigger();
    EXPECT_EQ(CommandOutput("ip route show 10.20.0.0/16").find("metric 101"), std::string::npos);
}

// Someone changes the table between a change and its Undo: Undo then leaves
// their routes alone and says what it found instead.
TEST_F(PageWithTool, UndoOfAnOnLinkAddLeavesARouteSomeoneReplacedItWith)
{
    answerDialog([](RouteDialog &dialog) {
        dialog.destination->setText("10.78.0.0/16");
        dialog.interfaceChoice->setCurrentText("veth0");
    });
    page()->addAction->trigger();
    // Compared as the whole line, with the space ip prints at its end, to be sure what stands
    // there before it is replaced.
    ASSERT_EQ(CommandOutput("ip route show 10.78.0.0/16"), "10.78.0.0/16 dev veth0 proto static scope link \n");
    // Same destination, table and metric 0, so the kernel swaps the route in place instead of
    // adding a second one.
    Ip("route replace 10.78.0.0/16 via 192.0.2.78 dev veth0");
    // Taken after the other person's change: this is the state Undo must leave alone, not the one
    // before the test.
    const std::string theirs = KernelTables();
    form_->undoAction->trigger();
    EXPECT_EQ(status(), QStringLiteral("Not undone: 10.78.0.0/16 dev veth0 metric 0 has been replaced by "
                                       "10.78.0.0/16 via 192.0.2.78 dev veth0 metric 0"));
    EXPECT_EQ(KernelTables(), theirs);
    // A refused Undo is used up as well; it is not offered a second time.
    EXPECT_FALSE(page()->undo->offered());
}

TEST_F(PageWithTool, UndoOfAnAddSaysTheRouteIsGoneWhenSomeoneDeletedIt)
{
    answerDialog([](RouteDialog &dialog) {
        dialog.destination->setText("10.79.0.0/16");
        dialog.interfaceChoice->setCurrentText("veth0");
    });
    page()->addAction->trigger();
    Ip("route del 10.79.0.0/16");
    // Listed after the route was deleted, so the check below fails if Undo adds or deletes
    // anything.
    const std::string before = KernelTables();
    form_->undoAction->trigger();
    EXPECT_EQ(status(), QStringLiteral("Not undone: 10.79.0.0/16 dev veth0 metric 0 is no longer in the table"));
    EXPECT_EQ(KernelTables(), before);
}

// The edit changes only the gateway, so the edited route keeps metric 100. The replacement has the
// same destination and metric and takes exactly its place, which Undo must notice from the
// gateway.
TEST_F(PageWithTool, UndoOfAnEditLeavesTheRouteSomeoneReplacedTheEditedOneWith)
{
    select({"10.20.0.0/16"});
    answerDialog([](RouteDialog &dialog) { dialog.gateway->setEditText("192.0.2.30"); });
    page()->editAction->trigger();
    ASSERT_NE(CommandOutput("ip route show 10.20.0.0/16").find("via 192.0.2.30"), std::string::npos) << status().toStdString();
    Ip("route replace 10.20.0.0/16 via 192.0.2.99 metric 100");
    const std::string theirs = KernelTables();
    form_->undoAction->trigger();
    EXPECT_EQ(status(), QStringLiteral("Not undone: 10.20.0.0/16 via 192.0.2.30 dev veth0 metric 100 has been "
                                       "replaced by 10.20.0.0/16 via 192.0.2.99 dev veth0 metric 100"));
    EXPECT_EQ(KernelTables(), theirs);
}

// The edit to metric 50 leaves the place at metric 100 free, and someone fills it. Undo must then
// change neither route: the edited one stays at 50 and the new one stays at 100.
TEST_F(PageWithTool, UndoOfAnEditLeavesARouteSomeoneAddedWhereTheOldOneWas)
{
    select({"10.20.0.0/16"});
    answerDialog([](RouteDialog &dialog) { dialog.metric->setText("50"); });
    page()->editAction->trigger();
    ASSERT_NE(CommandOutput("ip route show 10.20.0.0/16").find("metric 50"), std::string::npos) << status().toStdString();
    Ip("route add 10.20.0.0/16 via 192.0.2.77 metric 100");
    const std::string theirs = KernelTables();
    form_->undoAction->trigger();
    EXPECT_EQ(status(), QStringLiteral("Not undone: 10.20.0.0/16 via 192.0.2.77 dev veth0 metric 100 has been added "
                                       "since, in the place of 10.20.0.0/16 via 192.0.2.20 dev veth0 metric 100"));
    EXPECT_EQ(KernelTables(), theirs);
}

// An IPv6 route added where a deleted one was would take the deleted one as
// a second next hop: Undo leaves it alone.
TEST_F(PageWithTool, UndoOfADeleteLeavesARouteSomeoneAddedInItsPlace)
{
    select({"2001:db8:5::/48"});
    page()->deleteAction->trigger();
    // The place must be empty first, so that the route added next is the only one Undo finds
    // there.
    ASSERT_EQ(CommandOutput("ip -6 route show table 52"), "");
    // Same prefix, table and metric as the deleted route, with gateway ::fd instead of ::fe.
    Ip("-6 route add 2001:db8:5::/48 via 2001:db8:1::fd dev veth0 metric 7 table 52");
    const std::string theirs = KernelTables();
    form_->undoAction->trigger();
    EXPECT_EQ(status(), QStringLiteral("Not undone: 2001:db8:5::/48 via 2001:db8:1::fd dev veth0 metric 7 table 52 "
                                       "has been added since, in the place of 2001:db8:5::/48 via 2001:db8:1::fe dev "
                                       "veth0 metric 7 table 52"));
    EXPECT_EQ(KernelTables(), theirs);
}

// After a change the route it made or put back is the selected row, and the
// buttons act on it; where nothing is selected they are off.
TEST_F(PageWithTool, TheRouteAChangeOrItsUndoLeavesIsSelectedAndTheButtonsFollow)
{
    // Gives the selected rows as destination and metric, from columns 0 and 3, so that two routes
    // to one destination can be told apart.
    const auto selected = [&] {
        std::vector<std::string> rows;
        for (const QModelIndex &index : page()->routes->selectionModel()->selectedRows())
            rows.push_back(page()->rows->text(index.row(), 0) + " metric " + page()->rows->text(index.row(), 3));
        return rows;
    };
    using Rows = std::vector<std::string>;
    answerDialog([](RouteDialog &dialog) {
        dialog.destination->setText("10.78.0.0/16");
        dialog.interfaceChoice->setCurrentText("veth0");
    });
    page()->addAction->trigger();
    EXPECT_EQ(selected(), Rows{"10.78.0.0/16 metric 0"});
    EXPECT_TRUE(page()->editButton->isEnabled());
    EXPECT_TRUE(page()->deleteButton->isEnabled());
    // The current row is separate from the selection in Qt, so it is checked on its own.
    const int current = page()->routes->currentIndex().row();
    EXPECT_EQ(page()->rows->text(current, 0), "10.78.0.0/16");

    // Edit… again acts on the edited row.
    select({"10.20.0.0/16"});
    answerDialog([](RouteDialog &dialog) { dialog.metric->setText("50"); });
    page()->editButton->click();
    EXPECT_EQ(selected(), Rows{"10.20.0.0/16 metric 50"});
    ASSERT_TRUE(page()->editButton->isEnabled());
    // Filled by the dialog of the second edit. It must read 50, which proves that the edit started
    // from the changed route and not from the original with metric 100.
    QString shownMetric;
    answerDialog([&](RouteDialog &dialog) {
        shownMetric = dialog.metric->text();
        dialog.metric->setText("60");
    });
    page()->editButton->click();
    EXPECT_EQ(shownMetric, "50");
    EXPECT_EQ(selected(), Rows{"10.20.0.0/16 metric 60"});

    // Undo goes back one change only: from 60 to 50, not to the 100 that SetUp gave the route.
    form_->undoAction->trigger();
    EXPECT_EQ(selected(), Rows{"10.20.0.0/16 metric 50"}) << status().toStdString();
    EXPECT_TRUE(page()->editButton->isEnabled());

    // The route Undo deleted was the selected one: nothing is left to act on.
    answerDialog([](RouteDialog &dialog) {
        dialog.destination->setText("10.79.0.0/16");
        dialog.interfaceChoice->setCurrentText("veth0");
    });
    page()->addAction->trigger();
    EXPECT_EQ(selected(), Rows{"10.79.0.0/16 metric 0"});
    form_->undoAction->trigger();
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(page()->editButton->isEnabled());
    EXPECT_FALSE(page()->deleteButton->isEnabled());

    // A row that goes because of someone else takes the buttons with it.
    select({"10.78.0.0/16"});
    ASSERT_TRUE(page()->deleteButton->isEnabled());
    // Done outside the page, so the row goes only once the live source has reported the change;
    // hence the wait on the next line.
    Ip("route del 10.78.0.0/16");
    EXPECT_TRUE(Eventually([&] { return rowOf("10.78.0.0/16") < 0; }));
    // Checked without a further wait: the buttons have to be off as soon as the row is gone.
    EXPECT_FALSE(page()->editButton->isEnabled());
    EXPECT_FALSE(page()->deleteButton->isEnabled());
}

} // namespace tooltest
