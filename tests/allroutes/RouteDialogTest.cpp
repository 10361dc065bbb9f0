// The route dialog on a host with two uplinks and a VPN, through the page of
// every route over the fixture network, with the recording stand-in as the
// route tool: what the gateway field offers and means, the check of a gateway
// against its interface's networks, picking an interface by typing, the
// words of the command line, when problems show, and running the tool with
// the dialog open.
#include "allroutes/AllRouteModel.h"
#include "allroutes/AllRoutesPage.h"
#include "allroutes/RouteDialog.h"
#include "allroutes/UndoOffer.h"
#include "app/MainWindow.h"
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"
#include "support/RouteRecorder.h"
#include "support/ScopedEnv.h"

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
#include <QTimer>

#include <arpa/inet.h>
#include <signal.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dialogtest {
namespace {

using allroutes::FormField;
using Lines = std::vector<std::string>;

// The same text is expected in the dialog and in the status line of the main window.
const QString kStopped = QStringLiteral("The route tool was stopped; the table is as shown.");

// Each route made here is given one hop, on-link when the gateway is empty. Protocol is a
// parameter because the tests need kernel routes (2) and a boot route (3) beside the static
// default.
net::Route Route(const char *prefix, const char *gateway, std::uint32_t ifIndex, std::uint32_t metric,
                 std::uint32_t table = net::MainTable, std::uint8_t protocol = 4)
{
    net::Route route;
    route.destination = *net::ParsePrefix(prefix);
    route.hops.push_back({*gateway ? *net::ParseAddress(gateway) : net::Address{}, ifIndex});
    route.metric = metric;
    route.table = table;
    route.protocol = protocol;
    // Scope 253 is link, for a route that reaches its destination directly; a route through a
    // gateway gets 0, global.
    route.scope = *gateway ? 0 : 253;
    return route;
}

// Two uplinks with default routes, a VPN whose default route is in table 52,
// and beside each of wan1 and vpn0 a link whose name starts with theirs,
// listed first.
class RouteDialogs : public ::testing::Test, public PrivateStoreWindow {
protected:
    RouteDialogs()
    {
        UseFixtureNetwork();
        net::Snapshot &state = Fixture().state;
        // The order is part of the test: wan1p stands before wan1 and vpn0p before vpn0, so a
        // search that takes the first name starting with the typed text picks the wrong link.
        const std::vector<std::pair<std::uint32_t, const char *>> links = {
            {1, "lo"}, {2, "wan1p"}, {3, "wan1"}, {4, "wan2"}, {5, "vpn0p"}, {6, "vpn0"}};
        for (const auto &[index, name] : links) {
            net::Adapter adapter;
            adapter.index = index;
            adapter.name = name;
            adapter.description = name;
            adapter.gateway = index == 3 ? "192.0.2.1" : index == 4 ? "198.51.100.1" : "0.0.0.0";
            adapter.loopback = index == 1;
            state.adapters.push_back(adapter);
            state.interfaces.push_back({index, name});
        }
        state.addresses = {{inet_addr("192.0.2.10"), inet_addr("255.255.255.0"), 3},
                           {inet_addr("198.51.100.10"), inet_addr("255.255.255.0"), 4},
                           {inet_addr("10.8.0.2"), inet_addr("255.255.255.0"), 6},
                           {inet_addr("127.0.0.1"), inet_addr("255.0.0.0"), 1}};
        // These are IPv4 routes of the main table with one hop each. CompactOf is dereferenced
        // unchecked, so a route without a compact form belongs in otherRoutes below.
        for (const net::Route &route :
             {Route("0.0.0.0/0", "192.0.2.1", 3, 100), Route("0.0.0.0/0", "198.51.100.1", 4, 200),
              Route("10.8.0.0/24", "", 6, 0, net::MainTable, 2),
              Route("10.70.0.0/16", "192.0.2.1", 3, 5, net::MainTable, 3),
              Route("192.0.2.0/24", "", 3, 0, net::MainTable, 2),
              Route("198.51.100.0/24", "", 4, 0, net::MainTable, 2)})
            state.routes.push_back(*net::CompactOf(route));
        // The VPN's default route is in table 52 and is the one source of a gateway for vpn0; the
        // IPv6 default route gives wan1 its fe80::1.
        state.otherRoutes = {Route("0.0.0.0/0", "10.8.0.1", 6, 0, 52), Route("::/0", "fe80::1", 3, 1024),
                             Route("2001:db8:1::/64", "", 3, 256, net::MainTable, 2)};
        state.params.hostName = "host";
        // Announced after addresses, links and routes are complete, so that they are seen
        // together.
        Fixture().changed();
    }

    // The first call shows the window and picks the page; later calls return the same page.
    AllRoutesPage *page()
    {
        if (!window().isVisible()) {
            window().show();
            QApplication::setActiveWindow(&window());
            window().routePages->setCurrentWidget(window().allRoutesPage);
        }
        return window().allRoutesPage;
    }
    // Add… opens the dialog, shown; `fill` works it and may press OK.
    void add(std::function<void(RouteDialog &)> fill)
    {
        // Unlike a modal run, this returns as soon as `fill` does. `fill` has to press OK itself:
        // without that the result is not Accepted, and the page treats the dialog as dismissed.
        page()->runDialog = [this, fill](RouteDialog &dialog) {
            ++dialogsShown;
            dialog.show();
            dialog.activateWindow();
            // Keyboard focus is given only in an active window, so the key clicks in `fill` must
            // wait for this.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            fill(dialog);
            return dialog.result() == QDialog::Accepted;
        };
        page()->addAction->trigger();
    }
    void select(const std::string &destination)
    {
        // Takes the first row with this destination and drops any earlier selection. With no such
        // row the test is marked as failed but goes on.
        for (int row = 0; row < page()->rows->count(); ++row) {
            if (page()->rows->text(row, 0) == destination) {
                page()->routes->selectionModel()->select(
                    page()->rows->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return;
            }
        }
        ADD_FAILURE() << "no row " << destination;
    }
    static void choose(QComboBox *box, const char *text)
    {
        // findText matches the whole text by default, so "wan1" does not find wan1p, which comes
        // first in the list. A missing entry fails the test but returns only from this helper.
        const int at = box->findText(QString::fromLatin1(text));
        ASSERT_GE(at, 0) << text;
        box->setCurrentIndex(at);
    }
    static QString line(RouteDialog &dialog) { return dialog.commandLine->text(); }
    static QString problem(RouteDialog &dialog, FormField field) { return dialog.problems.at(field)->text(); }
    static QPushButton *ok(RouteDialog &dialog) { return dialog.buttons->button(QDialogButtonBox::Ok); }
    static QPushButton *cancel(RouteDialog &dialog) { return dialog.buttons->button(QDialogButtonBox::Cancel); }
    QString status() { return window().commandOutcome->text(); }
    // Only the action is asked here, not the button in the status line.
    bool undoOffered() { return window().undoAction->isEnabled(); }

    RouteRecorder recorder;
    DialogRecorder dialogs;
    int dialogsShown = 0;
};

} // namespace

TEST_F(RouteDialogs, AnEmptyGatewayIsOnLinkAndSaysSoAndDownPicksTheInterfacesGateway)
{
    add([](RouteDialog &dialog) {
        dialog.destination->setText("10.40.0.0/16");
        choose(dialog.interfaceChoice, "wan1");
        EXPECT_EQ(dialog.gateway->currentText(), "");
        EXPECT_EQ(dialog.gateway->lineEdit()->placeholderText(), "none: on-link");
        ASSERT_EQ(dialog.gateway->count(), 1);
        EXPECT_EQ(dialog.gateway->itemText(0), "192.0.2.1");
        EXPECT_EQ(line(dialog), "route ADD 10.40.0.0/16 0.0.0.0 IF wan1");

        dialog.gateway->setFocus();
        // Nothing is chosen while the field is empty, so Down takes the first entry, and the
        // command line follows at once. Up does the same further below.
        QTest::keyClick(dialog.gateway, Qt::Key_Down);
        EXPECT_EQ(dialog.gateway->currentText(), "192.0.2.1");
        EXPECT_EQ(line(dialog), "route ADD 10.40.0.0/16 192.0.2.1 IF wan1");
        // Clearing the text makes the route on-link again, although an entry of the list was
        // picked before: the text counts, not the entry.
        dialog.gateway->clearEditText();
        EXPECT_EQ(line(dialog), "route ADD 10.40.0.0/16 0.0.0.0 IF wan1");
        QTest::keyClick(dialog.gateway, Qt::Key_Up);
        EXPECT_EQ(line(dialog), "route ADD 10.40.0.0/16 192.0.2.1 IF wan1");

        // IPv6 the same: the list holds the interface's IPv6 gateway only.
        dialog.gateway->clearEditText();
        // The gateway was emptied before the destination changes to IPv6; an IPv4 gateway left
        // there would be reported as a problem.
        dialog.destination->setText("2001:db8:40::/48");
        EXPECT_EQ(dialog.gateway->lineEdit()->placeholderText(), "none: on-link");
        ASSERT_EQ(dialog.gateway->count(), 1);
        EXPECT_EQ(dialog.gateway->itemText(0), "fe80::1");
        EXPECT_EQ(line(dialog), "route ADD 2001:db8:40::/48 :: IF wan1");
        QTest::keyClick(dialog.gateway, Qt::Key_Down);
        EXPECT_EQ(line(dialog), "route ADD 2001:db8:40::/48 fe80::1 IF wan1");
        ok(dialog)->click();
    });
    ASSERT_EQ(dialogsShown, 1);
    EXPECT_EQ(recorder.lines(), Lines{"route ADD 2001:db8:40::/48 fe80::1 IF wan1"});
}

TEST_F(RouteDialogs, EveryTablesRoutesThroughTheInterfaceOfferTheirGateways)
{
    add([](RouteDialog &dialog) {
        dialog.destination->setText("10.60.0.0/16");
        choose(dialog.interfaceChoice, "vpn0");
        ASSERT_EQ(dialog.gateway->count(), 1);
        EXPECT_EQ(dialog.gateway->itemText(0), "10.8.0.1");
        choose(dialog.interfaceChoice, "wan2");
        ASSERT_EQ(dialog.gateway->count(), 1);
        EXPECT_EQ(dialog.gateway->itemText(0), "198.51.100.1");
        choose(dialog.interfaceChoice, "wan1p");
        EXPECT_EQ(dialog.gateway->count(), 0);
    });
    EXPECT_EQ(dialogsShown, 1);
}

TEST_F(RouteDialogs, AGatewayOffTheInterfacesNetworksIsFlaggedUntilOnLinkIsTicked)
{
    add([](RouteDialog &dialog) {
        dialog.destination->setText("10.50.0.0/16");
        choose(dialog.interfaceChoice, "wan2");
        // Without a gateway the route is on-link anyway, so the box stays disabled until one is
        // typed.
        EXPECT_FALSE(dialog.onLink->isEnabled());
        dialog.gateway->setFocus();
        QTest::keyClicks(dialog.gateway->lineEdit(), "203.0.113.99");
        EXPECT_EQ(problem(dialog, FormField::Gateway), "not on wan2's networks; add `onlink` if that is meant");
        EXPECT_TRUE(dialog.problems.at(FormField::Gateway)->isVisible());
        EXPECT_FALSE(ok(dialog)->isEnabled());
        // A flagged gateway leaves no command line at all, just as OK is disabled.
        EXPECT_EQ(line(dialog), "");
        ASSERT_TRUE(dialog.onLink->isEnabled());
        // A check box takes a click only on its box and label. The point 4 pixels from the left
        // edge lies on the box, while the middle of a wide widget may miss both.
        QTest::mouseClick(dialog.onLink, Qt::LeftButton, {}, QPoint(4, dialog.onLink->height() / 2));
        EXPECT_TRUE(dialog.onLink->isChecked());
        EXPECT_EQ(problem(dialog, FormField::Gateway), "");
        EXPECT_FALSE(dialog.problems.at(FormField::Gateway)->isVisible());
        EXPECT_EQ(line(dialog), "route ADD 10.50.0.0/16 203.0.113.99 IF wan2 ONLINK");
        // A gateway in wan2's network needs no flag; one in another link's network does.
        dialog.onLink->setChecked(false);
        dialog.gateway->setEditText("198.51.100.99");
        EXPECT_EQ(problem(dialog, FormField::Gateway), "");
        dialog.gateway->setEditText("192.0.2.99");
        EXPECT_EQ(problem(dialog, FormField::Gateway), "not on wan2's networks; add `onlink` if that is meant");
        dialog.onLink->setChecked(true);
        // The box is ticked before the gateway is replaced, and the tick has to last through the
        // new text, or OK would be disabled when it is clicked.
        dialog.gateway->setEditText("203.0.113.99");
        ok(dialog)->click();
    });
    EXPECT_EQ(recorder.lines(), Lines{"route ADD 10.50.0.0/16 203.0.113.99 IF wan2 ONLINK"});
    EXPECT_EQ(status(), QStringLiteral("Added 10.50.0.0/16 via 203.0.113.99 dev wan2"));
}

TEST_F(RouteDialogs, TypingAnInterfacesNamePicksExactlyThatInterface)
{
    add([](RouteDialog &dialog) {
        // The combo box joins keys typed close together into one search. Without a wait longer
        // than the input interval, "vpn0" after "wan1" would be searched as "wan1vpn0".
        const auto typed = [&](const char *text) {
            // Each name typed on its own, as a new search.
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            QTest::keyClicks(dialog.interfaceChoice, QString::fromLatin1(text));
            return dialog.interfaceChoice->currentText().toStdString();
        };
        dialog.interfaceChoice->setFocus();
        // Both wan1p and wan1 start with these letters and wan1p is listed first, so the whole
        // name has to win over the first match.
        EXPECT_EQ(typed("wan1"), "wan1");
        EXPECT_EQ(typed("vpn0"), "vpn0");
        EXPECT_EQ(typed("wan1p"), "wan1p");
        // Case does not matter: capitals still pick vpn0, and not vpn0p, which comes before it.
        EXPECT_EQ(typed("VPN0"), "vpn0");
        // A part of a name still finds the first that starts with it.
        EXPECT_EQ(typed("vp"), "vpn0p");
    });
    EXPECT_EQ(dialogsShown, 1);
}

TEST_F(RouteDialogs, ABareAddressIsTheHostOfItsFamily)
{
    add([](RouteDialog &dialog) {
        choose(dialog.interfaceChoice, "wan1");
        dialog.destination->setText("10.1.2.3");
        EXPECT_EQ(problem(dialog, FormField::Destination), "");
        EXPECT_EQ(line(dialog), "route ADD 10.1.2.3/32 0.0.0.0 IF wan1");
        dialog.destination->setText("2001:db8::5");
        EXPECT_EQ(line(dialog), "route ADD 2001:db8::5/128 :: IF wan1");
        dialog.destination->setText("2001:db8::x");
        EXPECT_EQ(problem(dialog, FormField::Destination), "Not an IPv4 or IPv6 address");
        // The x is no hexadecimal digit, so there is no destination and the line is emptied rather
        // than left at the last good one.
        EXPECT_EQ(line(dialog), "");
    });
    EXPECT_EQ(dialogsShown, 1);
}

TEST_F(RouteDialogs, TypesWithoutANextHopRestTheGatewayAndTheInterface)
{
    // The gateway and the interface are filled in first, so that the test can show them being left
    // out of the line for these types and used again afterwards.
    add([](RouteDialog &dialog) {
        dialog.destination->setText("10.40.0.0/16");
        choose(dialog.interfaceChoice, "wan1");
        dialog.gateway->setEditText("192.0.2.1");
        for (const char *type : {"blackhole", "unreachable", "prohibit", "throw"}) {
            choose(dialog.type, type);
            EXPECT_FALSE(dialog.gateway->isEnabled()) << type;
            EXPECT_FALSE(dialog.interfaceChoice->isEnabled()) << type;
            EXPECT_FALSE(dialog.onLink->isEnabled()) << type;
            EXPECT_EQ(problem(dialog, FormField::Gateway), "") << type;
            EXPECT_EQ(problem(dialog, FormField::Interface), "") << type;
            EXPECT_EQ(line(dialog), QStringLiteral("route ADD 10.40.0.0/16 0.0.0.0 TYPE %1").arg(type));
        }
        choose(dialog.type, "unicast");
        EXPECT_TRUE(dialog.gateway->isEnabled());
        EXPECT_TRUE(dialog.interfaceChoice->isEnabled());
        EXPECT_EQ(line(dialog), "route ADD 10.40.0.0/16 192.0.2.1 IF wan1");
        choose(dialog.type, "prohibit");
        ok(dialog)->click();
    });
    EXPECT_EQ(recorder.lines(), Lines{"route ADD 10.40.0.0/16 0.0.0.0 TYPE prohibit"});
}

TEST_F(RouteDialogs, EditGivesTheProtocolByItsName)
{
    select("10.70.0.0/16");
    QString shown;
    // This test sets its own callback instead of using add(), because the dialog is opened by Edit
    // and need not be shown.
    page()->runDialog = [&](RouteDialog &dialog) {
        dialog.metric->setText("6");
        shown = line(dialog);
        ok(dialog)->click();
        return dialog.result() == QDialog::Accepted;
    };
    page()->editAction->trigger();
    // The row has protocol 3, and the line gives it as boot.
    EXPECT_EQ(shown, "route CHANGE 10.70.0.0/16 192.0.2.1 METRIC 6 IF wan1 PROTO boot");
    EXPECT_EQ(recorder.lines(), Lines{shown.toStdString()});
}

TEST_F(RouteDialogs, AFreshDialogShowsNoProblemUntilAFieldIsTouched)
{
    add([](RouteDialog &dialog) {
        dialog.destination->setFocus();
        // The empty destination and the missing interface are wrong, but untouched.
        EXPECT_FALSE(dialog.form().problem(FormField::Destination).isEmpty());
        // form() knows of the problem from the start; the labels hold it back until the field is
        // touched. The two are checked apart, as OK follows the form and not the labels.
        EXPECT_FALSE(dialog.form().problem(FormField::Interface).isEmpty());
        for (const auto &[field, label] : dialog.problems) {
            EXPECT_EQ(label->text(), "");
            EXPECT_FALSE(label->isVisible());
        }
        EXPECT_FALSE(ok(dialog)->isEnabled());
        QTest::keyClicks(dialog.destination, "10.1.2.0/16");
        EXPECT_EQ(problem(dialog, FormField::Destination), "Host bits are set: the prefix is 10.1.0.0/16");
        EXPECT_TRUE(dialog.problems.at(FormField::Destination)->isVisible());
        // Typing the destination touches that field only; the interface is still missing but is
        // not yet reported.
        EXPECT_EQ(problem(dialog, FormField::Interface), "");
        // Leaving a field touches it.
        QTest::keyClick(dialog.destination, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.interfaceChoice);
        // The first Tab left the destination and put the focus here; the second leaves the
        // interface unchosen, which counts as touching it.
        QTest::keyClick(dialog.interfaceChoice, Qt::Key_Tab);
        EXPECT_EQ(problem(dialog, FormField::Interface), "A route without a gateway needs its interface");
        EXPECT_EQ(problem(dialog, FormField::Metric), "");
    });
    EXPECT_EQ(dialogsShown, 1);
}

TEST_F(RouteDialogs, TheFieldsKeepTheirWidthWhenProblemsShow)
{
    add([](RouteDialog &dialog) {
        const std::vector<QWidget *> fields{dialog.destination, dialog.interfaceChoice, dialog.gateway,
                                            dialog.metric,      dialog.table,           dialog.type};
        // The widths are taken before a problem shows, to be compared with those after.
        std::map<QWidget *, int> widths;
        for (QWidget *field : fields)
            widths[field] = field->width();
        // The least width is that of twenty zeros in the field's own font, so it holds for other
        // fonts and screen scales.
        const int wide = dialog.destination->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20;
        dialog.destination->setText("10.1.2.0/16");
        dialog.gateway->setEditText("192.0.2.x");
        dialog.metric->setText("ten");
        dialog.table->setText("no such table here");
        // The labels that appear change the layout only when events are handled, so the widths are
        // read after this.
        QApplication::processEvents();
        for (FormField field : {FormField::Destination, FormField::Gateway, FormField::Metric, FormField::Table})
            EXPECT_TRUE(dialog.problems.at(field)->isVisible()) << int(field);
        for (QWidget *field : fields) {
            EXPECT_EQ(field->width(), widths[field]) << field->objectName().toStdString();
            EXPECT_GE(field->width(), wide) << field->objectName().toStdString();
        }
        // Each problem is read whole under its field.
        const QLabel *tableProblem = dialog.problems.at(FormField::Table);
        // heightForWidth gives the height the wrapped text needs at the label's width. A lower
        // label would cut off its last line.
        EXPECT_GE(tableProblem->height(), tableProblem->heightForWidth(tableProblem->width()));
    });
    EXPECT_EQ(dialogsShown, 1);
}

TEST_F(RouteDialogs, ARefusalShowsInTheDialogWhichKeepsItsFields)
{
    // The tool reads these when it starts, so they are set before OK is pressed.
    ScopedEnv said("ROUTE_STDERR", "The route addition failed: Nexthop has invalid gateway");
    ScopedEnv code("ROUTE_EXIT_CODE", "1");
    add([&](RouteDialog &dialog) {
        dialog.destination->setText("10.50.0.0/16");
        choose(dialog.interfaceChoice, "wan2");
        dialog.gateway->setEditText("198.51.100.99");
        dialog.metric->setText("30");
        ok(dialog)->click();
        // After a refusal the dialog is neither closed nor accepted, so the fields can be
        // corrected and OK pressed again.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.toolAnswer->isVisible());
        EXPECT_EQ(dialog.toolAnswer->text(), "The route addition failed: Nexthop has invalid gateway");
        EXPECT_EQ(dialog.destination->text(), "10.50.0.0/16");
        EXPECT_EQ(dialog.interfaceChoice->currentText(), "wan2");
        EXPECT_EQ(dialog.gateway->currentText(), "198.51.100.99");
        EXPECT_EQ(dialog.metric->text(), "30");
        EXPECT_TRUE(ok(dialog)->isEnabled());
        EXPECT_FALSE(undoOffered());
        // Fixed and run again, the dialog closes.
        unsetenv("ROUTE_STDERR");
        unsetenv("ROUTE_EXIT_CODE");
        // Both variables are gone now, so the next run succeeds. The new metric tells the second
        // recorded line from the first.
        dialog.metric->setText("31");
        ok(dialog)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    });
    // The refused line is recorded too, as the tool did run. The status line and Undo speak of the
    // second run only.
    EXPECT_EQ(recorder.lines(), (Lines{"route ADD 10.50.0.0/16 198.51.100.99 METRIC 30 IF wan2",
                                       "route ADD 10.50.0.0/16 198.51.100.99 METRIC 31 IF wan2"}));
    EXPECT_EQ(status(), QStringLiteral("Added 10.50.0.0/16 via 198.51.100.99 dev wan2 metric 31"));
    EXPECT_TRUE(undoOffered());
}

namespace {

// The dialog as Add… opens it (modal, in its own loop), filled by `fill` and
// run; while the tool runs, `step` is called every 20 ms until it answers
// true (after 10 s the tool is killed, so a failing test does not hang);
// `after` sees the dialog once the tool has ended and closes it.
class RunningDialog : public RouteDialogs {
protected:
    // Makes the tool hang until something stops it, which gives the tests time to act while it
    // runs.
    RunningDialog() { setenv("ROUTE_HANG", "1", 1); }

    pid_t toolPid() const
    {
        // The number after "pid=" in the first recorded run is the process, and stoi stops at the
        // first character that is no digit. It is 0 until a run has been recorded, and it serves
        // tests that start the tool once.
        const std::vector<std::string> details = recorder.details();
        return details.empty() ? 0 : std::stoi(details[0].substr(details[0].find("pid=") + 4));
    }

    void run(const std::function<bool(RouteDialog &)> &step, const std::function<void(RouteDialog &)> &after)
    {
        // The window has to be up before the dialog opens over it.
        page();
        RouteDialog *open = nullptr;
        bool done = false;
        int ticks = 0;
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, [&] {
            // A tick counts only while the tool runs and its pid is known. This also keeps a pid
            // of 0 from kill() below, which would send the signal to the whole process group of
            // the test.
            if (done || !open || !open->running() || toolPid() == 0)
                return;
            done = step(*open);
            // 500 ticks of 20 ms make the 10 seconds. Killing the tool lets the click on OK
            // return, so the test ends as failed instead of waiting.
            if (!done && ++ticks == 500) {
                ADD_FAILURE() << "the step never finished";
                kill(toolPid(), SIGKILL);
                done = true;
            }
        });
        during.start(20);
        // Queued before the dialog exists and run by the dialog's own event loop, where
        // activeModalWidget() finds it.
        QTimer::singleShot(0, [&] {
            open = qobject_cast<RouteDialog *>(QApplication::activeModalWidget());
            if (!open) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            open->destination->setText("10.50.0.0/16");
            choose(open->interfaceChoice, "wan2");
            open->gateway->setEditText("198.51.100.99");
            // This click comes back only when the tool has ended. Until then events are still
            // handled, which is how the timer gets to call `step`.
            ok(*open)->click();
            during.stop();
            // Lets what was queued during the run take effect before `after` looks at the dialog.
            QApplication::processEvents();
            after(*open);
            // A dialog left open would keep its loop going, and the trigger below would not
            // return.
            if (open->isVisible())
                open->reject();
        });
        // Returns when the dialog has closed, so the local variables that the callbacks hold by
        // reference live long enough.
        page()->addAction->trigger();
    }
};

} // namespace

TEST_F(RunningDialog, TheDialogsCancelStopsTheToolAndTheDialogStaysWithItsFields)
{
    // Both start as the opposite of what is expected, so the checks at the end fail if the step
    // did not run.
    bool okEnabled = true, cancelEnabled = false;
    QString answerMeanwhile, statusMeanwhile;
    run(
        [&](RouteDialog &dialog) {
            // The state is noted during the run and compared after it, when the dialog has gone
            // back to its normal state.
            okEnabled = ok(dialog)->isEnabled();
            cancelEnabled = cancel(dialog)->isEnabled();
            answerMeanwhile = dialog.toolAnswer->text();
            statusMeanwhile = status();
            // Input meanwhile is dropped: no field changes, OK runs nothing more.
            QTest::keyClicks(dialog.metric, "7");
            QTest::mouseClick(ok(dialog), Qt::LeftButton);
            // The same button means two things: while the tool runs it stops the tool, and
            // afterwards it closes the dialog.
            QTest::mouseClick(cancel(dialog), Qt::LeftButton);
            return true;
        },
        [&](RouteDialog &dialog) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.toolAnswer->text(), kStopped);
            EXPECT_EQ(dialog.destination->text(), "10.50.0.0/16");
            EXPECT_EQ(dialog.gateway->currentText(), "198.51.100.99");
            // The 7 typed during the run would show here if it had only been delayed and not
            // dropped.
            EXPECT_EQ(dialog.metric->text(), "");
            EXPECT_TRUE(ok(dialog)->isEnabled());
            // Cancel now closes it.
            QTest::mouseClick(cancel(dialog), Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible());
        });
    const QString running = QStringLiteral(u"Running: route ADD 10.50.0.0/16 198.51.100.99 IF wan2…");
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_EQ(answerMeanwhile, running);
    EXPECT_EQ(statusMeanwhile, running);
    // One line only, so the click on OK during the run started no second tool. Stopping it offers
    // no Undo either.
    EXPECT_EQ(recorder.lines(), Lines{"route ADD 10.50.0.0/16 198.51.100.99 IF wan2"});
    EXPECT_EQ(status(), kStopped);
    EXPECT_FALSE(undoOffered());
}

TEST_F(RunningDialog, EscStopsTheToolWithoutClosingTheDialog)
{
    run(
        [&](RouteDialog &dialog) {
            // Esc closes a QDialog by default, so it must be caught while the tool runs and taken
            // as a stop.
            QTest::keyClick(dialog.metric, Qt::Key_Escape);
            return true;
        },
        [&](RouteDialog &dialog) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.toolAnswer->text(), kStopped);
            EXPECT_EQ(dialog.interfaceChoice->currentText(), "wan2");
        });
    EXPECT_EQ(recorder.lines().size(), 1u);
}

TEST_F(RunningDialog, CtrlQAsksThenStopsTheToolAndClosesTheMainWindow)
{
    run(
        [&](RouteDialog &dialog) {
            // The shortcut belongs to the main window but is pressed in a field of the modal
            // dialog, and has to work from there.
            QTest::keyClick(dialog.metric, Qt::Key_Q, Qt::ControlModifier);
            return true;
        },
        [&](RouteDialog &dialog) {
            EXPECT_EQ(dialog.toolAnswer->text(), kStopped);
            // The window may close only once events are handled again, so this waits for it
            // instead of looking once.
            QTRY_VERIFY(!window().isVisible());
        });
    // Stopping the tool and closing the window are agreed to in one question, not two.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("The route tool is still running. Stop it and close the window?"));
}

} // namespace dialogtest
