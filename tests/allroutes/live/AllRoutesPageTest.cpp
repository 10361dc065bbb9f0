// The page of every route against the kernel of a private network namespace
// (veth0 192.0.2.1/24 with a default route via 192.0.2.254, its peer veth1):
// its rows are what `ip route show table all` lists, they follow changes
// made with `ip` by themselves, and its filter, sort, copy and "Which
// route?" answer as `ip` would.
#include "allroutes/AllRouteModel.h"
#include "allroutes/AllRoutesPage.h"
#include "allroutes/LookupForm.h"
#include "app/LiveUpdates.h"
#include "app/MainWindow.h"
#include "platform/NetworkSource.h"
#include "support/Eventually.h"
#include "support/Netns.h"
#include "support/ShellOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace pagetest {
namespace {

// Returns void because ASSERT_EQ needs that. A failing command marks the test as failed but leaves
// only this helper, so the caller carries on with its next line.
void Ip(const std::string &args)
{
    const std::string command = "ip " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// What identifies a row here: destination, table, metric and the first
// next hop's interface (fe80::/64 is on every link).
std::string Identity(const std::string &destination, const std::string &table, const std::string &metric,
                     const std::string &device)
{
    return destination + " table " + table + " metric " + metric + " dev " + device;
}

// Reads the cells through the model's text, in column order, so the tests compare what the page
// displays and can index the result by column.
std::vector<std::string> Cells(const AllRouteModel *rows, int row)
{
    std::vector<std::string> cells;
    for (int column = 0; column < AllRouteModel::kColumns; ++column)
        cells.push_back(rows->text(row, column));
    return cells;
}

std::string IdentityOf(const std::vector<std::string> &cells)
{
    // Columns 0, 5, 3 and 2 are destination, table, metric and interface. The interface cell is
    // cut at its first comma, so "veth0,veth1" gives "veth0"; without a comma find returns npos
    // and the whole cell is kept.
    return Identity(cells[0], cells[5], cells[3], cells[2].substr(0, cells[2].find(',')));
}

// Every row's cells, by identity.
std::vector<std::vector<std::string>> AllCells(const AllRouteModel *rows)
{
    std::vector<std::vector<std::string>> all;
    for (int row = 0; row < rows->count(); ++row)
        all.push_back(Cells(rows, row));
    return all;
}

// What `ip` lists for both families and every table but local, one entry per
// route: its identity and the cells it must show.
struct Listed {
    // The key that pairs this entry with a row; it has to be built by Identity, as IdentityOf does
    // for the row's side.
    std::string identity;
    std::string gateway;
    std::string device;
    std::string protocol;
    std::string scope;
    std::string type;
    bool linkdown = false;
    // Set when ip lists a nexthops array. The gateway and device above are then those of the first
    // hop only.
    bool multipath = false;
};

std::vector<Listed> ListedByIp()
{
    std::vector<Listed> listed;
    for (const char *family : {"-4", "-6"}) {
        for (const auto &entry : CommandJson(std::string("ip -j ") + family + " route show table all")) {
            const QJsonObject route = entry.toObject();
            // A route whose JSON names no table is taken to be in main.
            const std::string table = route["table"].toString("main").toStdString();
            // Local-table routes and cached entries are left out here, so the row count can only
            // match if the unfiltered page leaves them out too.
            if (table == "local" || route.contains("cache"))
                continue;
            std::string destination = route["dst"].toString().toStdString();
            const bool v6 = std::string(family) == "-6";
            if (destination == "default")
                destination = v6 ? "::/0" : "0.0.0.0/0";
            else if (destination.find('/') == std::string::npos)
                destination += v6 ? "/128" : "/32";
            Listed item;
            // A multipath route keeps gateway and device inside its nexthops, while a plain route
            // carries them itself. Reading both through hop lets the lines below serve either
            // form.
            const QJsonObject hop = route.contains("nexthops") ? route["nexthops"].toArray()[0].toObject() : route;
            item.identity = Identity(destination, table, std::to_string(route["metric"].toInt(0)),
                                     hop["dev"].toString().toStdString());
            item.multipath = route.contains("nexthops");
            // A blackhole has neither gateway nor device in the JSON, and the missing values turn
            // into empty strings.
            item.gateway = hop["gateway"].toString().toStdString();
            item.device = hop["dev"].toString().toStdString();
            // The defaults stand in for fields absent from the JSON, so that they can be compared
            // with cells that do spell the value out.
            item.protocol = route["protocol"].toString("boot").toStdString();
            item.scope = route["scope"].toString("global").toStdString();
            item.type = route["type"].toString("unicast").toStdString();
            for (const auto &flag : route["flags"].toArray())
                item.linkdown |= flag.toString() == "linkdown";
            listed.push_back(item);
        }
    }
    return listed;
}

// The rows as a fresh page filled now would show them: what a list kept by
// changes must equal after every batch.
std::multiset<std::vector<std::string>> FreshRows(const allroutes::RouteFilter &filter)
{
    // A separate model with no history of changes: it gets the filter and the interfaces, then one
    // fill from the current source's snapshot. That source must be the one the page under test
    // uses, or the comparison means nothing.
    AllRouteModel fresh;
    fresh.setFilter(filter);
    const net::Snapshot &state = net::CurrentSource().current();
    fresh.setInterfaces(state.adapters);
    fresh.fill(state);
    const auto cells = AllCells(&fresh);
    return {cells.begin(), cells.end()};
}

// A multiset leaves the order of the rows out of the comparison but still counts duplicates, so a
// row shown twice by mistake makes the two sides differ.
std::multiset<std::vector<std::string>> Shown(const AllRouteModel *rows)
{
    const auto cells = AllCells(rows);
    return {cells.begin(), cells.end()};
}

// The destination must match the cell's text exactly, prefix length included, and the table is
// compared as well, because one destination may stand in several tables.
bool HasRow(const AllRouteModel *rows, const std::string &destination, const std::string &table = "main")
{
    for (int row = 0; row < rows->count(); ++row) {
        if (rows->text(row, 0) == destination && rows->text(row, 5) == table)
            return true;
    }
    return false;
}

// Puts a live kernel source in place of the current one for the length of a test, and adds routes
// that differ in table, type, metric, hops and link state. Tests build their page after SetUp, so
// it starts with these routes.
class AllRoutesPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = NetnsSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        // Saved before the swap, so that TearDown can put it back.
        previous_ = &net::CurrentSource();
        net::SetSource(live_.get());
        // With nodad the address skips duplicate address detection and is usable at once. It also
        // has to come before the routes below, whose gateways 2001:db8:1::fe and ::fd are
        // reachable through its /64.
        Ip("-6 addr add 2001:db8:1::1/64 dev veth0 nodad");
        Ip("link add vx0 type veth peer name vx1");
        Ip("link set vx0 up"); // its peer stays down: no carrier
        Ip("-6 route add 2001:db8:5::/48 via 2001:db8:1::fe dev veth0 proto static");
        Ip("-6 route add 2001:db8:6::/48 dev veth0 metric 7");
        Ip("-6 route add 2001:db8:7::/48 nexthop via 2001:db8:1::fe dev veth0 nexthop via 2001:db8:1::fd dev veth0");
        Ip("route add 10.9.0.0/16 via 192.0.2.9 table 52 proto static");
        Ip("rule add to 10.9.0.0/16 lookup 52 pref 100");
        Ip("route add blackhole 203.0.113.0/24");
        // The metrics 5, 100 and 1024 here and below sort differently as text, where 1024 falls
        // between 100 and 5; the sorting test relies on that.
        Ip("route add 198.51.100.0/24 dev vx0 metric 5");
        Ip("route add 10.20.0.0/16 via 192.0.2.20 metric 100");
        Ip("route add 10.21.0.0/16 via 192.0.2.21 metric 1024");
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp skipped. In that case previous_ is still null and no
        // routes were added, so there is nothing to restore.
        if (!NetnsSkipReason().empty())
            return;
        // Done before the fixture is destroyed, because live_ owns the source that is still
        // current until this call.
        net::SetSource(previous_);
        // These call system directly and drop the error output, since a test may already have
        // removed some of the entries and a failed delete must not count as a test failure.
        std::system("ip rule del pref 100 2>/dev/null");
        std::system("ip route flush table 52 2>/dev/null");
        std::system("ip route del blackhole 203.0.113.0/24 2>/dev/null");
        std::system("ip route del 10.20.0.0/16 2>/dev/null; ip route del 10.21.0.0/16 2>/dev/null");
        std::system("ip link del vx0 2>/dev/null");
        // With root, the flush takes prefixes of /32 or longer inside 2001:db8::/32, such as
        // 2001:db8:5::/48, and so also the IPv6 routes that single tests add there.
        std::system("ip -6 route flush root 2001:db8::/32 2>/dev/null");
        std::system("ip -6 addr flush dev veth0 scope global 2>/dev/null");
    }

private:
    std::unique_ptr<net::NetworkSource> live_ = net::MakeLiveSource();
    // Not owned, only remembered.
    net::NetworkSource *previous_ = nullptr;
};

TEST_F(AllRoutesPageTest, ShowsEveryRouteAsIpListsIt)
{
    AllRoutesPage page;
    page.show();
    const AllRouteModel *rows = page.rows;
    const std::vector<Listed> listed = ListedByIp();
    // Equal counts, together with finding each listed route below, also catch rows that ip does
    // not list. It must stop the test, as the later checks would only repeat the mismatch.
    ASSERT_EQ(rows->count(), int(listed.size()));
    for (const Listed &want : listed) {
        SCOPED_TRACE(want.identity);
        int found = -1;
        for (int row = 0; row < rows->count(); ++row) {
            if (IdentityOf(Cells(rows, row)) == want.identity)
                found = row;
        }
        ASSERT_GE(found, 0);
        const auto cells = Cells(rows, found);
        // Only the start of the cell is compared, because a multipath row may name further hops
        // after the first. An empty gateway passes with any cell text.
        EXPECT_EQ(cells[1].substr(0, want.gateway.size()), want.gateway);
        EXPECT_EQ(cells[2].substr(0, want.device.size()), want.device);
        EXPECT_EQ(cells[4], want.protocol);
        EXPECT_EQ(cells[6], want.scope);
        // For a multipath route the last column is searched for "multipath" and not for the type.
        EXPECT_NE(cells[7].find(want.multipath ? "multipath" : want.type), std::string::npos) << cells[7];
        // Checked both ways: the flag must show on a route whose link has no carrier, as over vx0,
        // and must be absent elsewhere.
        EXPECT_EQ(cells[7].find("linkdown") != std::string::npos, want.linkdown) << cells[7];
    }
    // Both hops of the multipath route are readable.
    for (int row = 0; row < rows->count(); ++row) {
        if (rows->text(row, 0) == "2001:db8:7::/48") {
            EXPECT_NE(rows->text(row, 7).find("2001:db8:1::fe"), std::string::npos);
            EXPECT_NE(rows->text(row, 7).find("2001:db8:1::fd"), std::string::npos);
        }
    }
    // The policy rules, the table-52 one among them.
    bool ruleShown = false;
    for (int row = 0; row < page.rules->Count(); ++row)
        ruleShown |= page.rules->SubItem(row, 0) == "100" && page.rules->SubItem(row, 2) == "lookup 52";
    EXPECT_TRUE(ruleShown);
}

TEST_F(AllRoutesPageTest, FollowsChangesMadeWithIpAndEqualsAFreshFill)
{
    MainWindow form;
    form.show();
    form.routePages->setCurrentWidget(form.allRoutesPage);
    const AllRouteModel *rows = form.allRoutesPage->rows;
    // Later steps compare rows after a change, so the first fill has to be in place before any
    // change is made.
    ASSERT_TRUE(Eventually([&] { return rows->count() > 0; }));

    struct Step {
        const char *change;
        const char *destination;
        const char *table;
        bool present;
    };
    // Each route added in the first half is deleted in the second, so the list goes through both
    // directions and ends as SetUp left it.
    const Step steps[] = {
        {"-6 route add 2001:db8:8::/48 via 2001:db8:1::fe", "2001:db8:8::/48", "main", true},
        {"route add 10.9.9.0/24 dev veth0 table 52", "10.9.9.0/24", "52", true},
        {"route add unreachable 203.0.114.0/24", "203.0.114.0/24", "main", true},
        {"route add 10.30.0.0/16 nexthop via 192.0.2.30 nexthop via 192.0.2.31", "10.30.0.0/16", "main", true},
        {"route add 10.31.0.0/16 via 192.0.2.31 src 192.0.2.1", "10.31.0.0/16", "main", true},
        {"route add 10.32.0.0/16 via 192.0.2.32", "10.32.0.0/16", "main", true},
        {"-6 route del 2001:db8:8::/48", "2001:db8:8::/48", "main", false},
        {"route del 10.9.9.0/24 table 52", "10.9.9.0/24", "52", false},
        {"route del unreachable 203.0.114.0/24", "203.0.114.0/24", "main", false},
        {"route del 10.30.0.0/16", "10.30.0.0/16", "main", false},
        {"route del 10.31.0.0/16", "10.31.0.0/16", "main", false},
        {"route del 10.32.0.0/16", "10.32.0.0/16", "main", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.change);
        Ip(step.change);
        // Nothing here asks the page to refresh. The row has to come or go by itself after the
        // kernel's change, which takes a moment, hence the wait.
        EXPECT_TRUE(Eventually([&] { return HasRow(rows, step.destination, step.table) == step.present; }));
        // Waiting for one row is not enough: a change applied to the kept list could also disturb
        // other rows, so the whole list is compared with a new fill.
        EXPECT_EQ(Shown(rows), FreshRows(rows->filter()));
    }
}

TEST_F(AllRoutesPageTest, FilterNarrowingAndWideningGiveWhatAFreshFillGives)
{
    AllRoutesPage page;
    page.show();
    // Typed a key at a time (each narrowing), then taken back (each widening).
    const std::string typed = "2001:db8:5";
    std::vector<std::string> queries;
    // The text has 10 characters, so this gives lengths 1 to 10. The loop after it tests before it
    // decrements, giving 9 down to 0, and so ends with the empty filter.
    for (std::size_t length = 1; length <= typed.size(); ++length)
        queries.push_back(typed.substr(0, length));
    for (std::size_t length = typed.size(); length-- > 0;)
        queries.push_back(typed.substr(0, length));
    // These jump from one filter to an unrelated one, so rows must both leave and return in one
    // step.
    for (const char *query : {"dev vx0", "table 52", "-6", "-6 metric 7", "proto static", "10.9.1.1", "via 192.0.2.20",
                              "table local", "blackhole", ""})
        queries.emplace_back(query);
    for (const std::string &query : queries) {
        SCOPED_TRACE(query);
        page.filterField->setText(QString::fromStdString(query));
        // Half-typed text such as "2001:" must not be reported as a mistake while the user is
        // still typing.
        EXPECT_TRUE(page.filterProblem->isHidden());
        EXPECT_EQ(Shown(page.rows), FreshRows(page.rows->filter()));
    }
    page.filterField->setText("table 52");
    ASSERT_EQ(page.rows->count(), 1);
    EXPECT_EQ(page.rows->text(0, 0), "10.9.0.0/16");

    // A keyword without its value is an error, and the page must show a message for it.
    page.filterField->setText("metric");
    EXPECT_FALSE(page.filterProblem->isHidden());
    EXPECT_FALSE(page.filterProblem->text().isEmpty());
}

TEST_F(AllRoutesPageTest, EscInTheFilterEmptiesItAndCtrlFComesBackToIt)
{
    MainWindow form;
    form.show();
    // A widget reports focus only while its window is the active one, so hasFocus below depends on
    // this.
    QApplication::setActiveWindow(&form);
    // Starts on another page, so Ctrl+F has to switch pages as well as move the focus.
    form.routePages->setCurrentWidget(form.persistentPage);
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(form.routePages->currentWidget(), form.allRoutesPage);
    QLineEdit *filter = form.allRoutesPage->filterField;
    EXPECT_TRUE(filter->hasFocus());
    QTest::keyClicks(filter, "veth0");
    EXPECT_EQ(filter->text(), "veth0");
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_TRUE(form.isVisible()); // Esc in the filter does not end the program
}

TEST_F(AllRoutesPageTest, SortsNumbersAsNumbersAndASecondClickReverses)
{
    AllRoutesPage page;
    page.show();
    // Keeps a single family and table, where SetUp has placed routes with metrics 5, 100 and 1024.
    page.filterField->setText("-4 table main");
    QHeaderView *header = page.routes->header();
    // Reads the metric column in display order and converts it to numbers, so the order is judged
    // by value and not by text.
    const auto metrics = [&] {
        std::vector<long long> values;
        for (int row = 0; row < page.rows->count(); ++row)
            values.push_back(std::stoll(page.rows->text(row, 3)));
        return values;
    };
    // Emits the header's own signal, which stands for a mouse click on the metric column without
    // needing its position on screen.
    header->sectionClicked(3);
    auto up = metrics();
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    header->sectionClicked(3);
    auto down = metrics();
    // Read from the back, a descending list is ascending, so is_sorted can be used unchanged.
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_GE(up.back(), 1024); // 1024 after 100 and 5, not between them as text
}

TEST_F(AllRoutesPageTest, CopiedRowsAreIpBatchLinesThatAddTheRoutesBack)
{
    AllRoutesPage page;
    page.show();
    page.filterField->setText("10.9.0.0/16");
    ASSERT_GE(page.rows->count(), 1);
    page.filterField->setText("blackhole");
    ASSERT_EQ(page.rows->count(), 1);
    // Both rows must be visible to be selected together, so the filter used for the checks above
    // is emptied first.
    page.filterField->setText("");
    const auto before = CommandJson("ip -j route show table all");
    // The table-52 route and the blackhole, selected together.
    page.routes->clearSelection();
    for (int row = 0; row < page.rows->count(); ++row) {
        const std::string destination = page.rows->text(row, 0);
        // Select without Clear adds to the selection, so the second match does not drop the first.
        if (destination == "10.9.0.0/16" || destination == "203.0.113.0/24")
            page.routes->selectionModel()->select(page.rows->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The key press goes to the list's copy handling, so the window is made active and the list
    // focused first.
    QApplication::setActiveWindow(&page);
    page.routes->setFocus();
    QTest::keyClick(page.routes, Qt::Key_C, Qt::ControlModifier);
    const QString lines = QApplication::clipboard()->text();
    // One line for each of the two routes, each ended by a newline, as ip's batch mode reads them.
    EXPECT_EQ(lines.count('\n'), 2) << lines.toStdString();
    // The originals must go first, or adding them again would fail because they exist.
    Ip("route del 10.9.0.0/16 table 52");
    Ip("route del blackhole 203.0.113.0/24");
    FILE *batch = popen("ip -batch -", "w");
    ASSERT_NE(batch, nullptr);
    std::fputs(lines.toUtf8().constData(), batch);
    // pclose closes the pipe, waits for ip and returns its exit status, so the listing below is
    // taken after the whole batch has run.
    ASSERT_EQ(pclose(batch), 0) << lines.toStdString();
    // Comparing the full listing shows that details came back too, such as protocol static on the
    // table-52 route, and that no other route changed.
    EXPECT_EQ(CommandJson("ip -j route show table all"), before);
}

TEST_F(AllRoutesPageTest, WhichRouteAnswersAsIpRouteGetAndSelectsTheRoute)
{
    AllRoutesPage page;
    page.show();
    LookupForm *lookup = page.lookup;
    lookup->destination->setText("10.9.1.1");
    lookup->lookUp();
    const QString answer = lookup->answer->text();
    // The answer must name the policy rule that led to the table, here the one SetUp added with
    // preference 100.
    EXPECT_TRUE(answer.contains("100: from all to 10.9.0.0/16 lookup 52")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Table: 52")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Gateway: 192.0.2.9")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Interface: veth0")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Source address: 192.0.2.1")) << answer.toStdString();
    // The lookup also selects the matching row in the list, so its destination and table are
    // checked there.
    const int selected = page.routes->Selected();
    ASSERT_GE(selected, 0) << page.rows->count() << " rows, first " << (page.rows->count() ? page.rows->text(0, 0) : "");
    EXPECT_EQ(page.rows->text(selected, 0), "10.9.0.0/16");
    EXPECT_EQ(page.rows->text(selected, 5), "52");

    lookup->destination->setText("2001:db8:99::1");
    lookup->lookUp();
    // ip prints its refusal on the error stream, so that is joined to the output. It shows that
    // the kernel refuses this address as well, and that the page's answer is not just its own
    // failure.
    const QString none = CommandOutput("ip -6 route get 2001:db8:99::1 2>&1").c_str();
    EXPECT_TRUE(lookup->answer->text().contains("unreachable", Qt::CaseInsensitive)) << lookup->answer->text().toStdString();
    EXPECT_TRUE(none.contains("unreachable", Qt::CaseInsensitive)) << none.toStdString();

    lookup->destination->setText("not an address");
    lookup->lookUp();
    EXPECT_TRUE(lookup->answer->text().startsWith("Not an IPv4 or IPv6 address"));
}

// An address a blackhole, unreachable or prohibit route turns away: the
// answer names that route, its table and its type, with the kernel's own
// refusal, and the route is selected; a screen reader hears the answer.
TEST_F(AllRoutesPageTest, WhichRouteNamesTheRouteThatRefusesAndSelectsIt)
{
    Ip("route add blackhole 10.9.66.0/24 table 52");
    Ip("route add unreachable 10.68.0.0/16");
    Ip("route add prohibit 10.67.0.0/16");
    Ip("-6 route add unreachable 2001:db8:68::/48");
    Ip("-6 route add prohibit 2001:db8:67::/48");
    AllRoutesPage page;
    page.show();
    LookupForm *lookup = page.lookup;
    // Brings the lookup form to the front of the details tabs, as a user would have it when
    // asking.
    page.details->setCurrentWidget(lookup);
    const struct {
        const char *address;
        const char *destination;
        const char *table;
        const char *type;
    } cases[] = {
        {"203.0.113.9", "203.0.113.0/24", "main", "blackhole"},
        {"10.9.66.1", "10.9.66.0/24", "52", "blackhole"},
        {"10.68.3.4", "10.68.0.0/16", "main", "unreachable"},
        {"10.67.3.4", "10.67.0.0/16", "main", "prohibit"},
        {"2001:db8:68::1", "2001:db8:68::/48", "main", "unreachable"},
        {"2001:db8:67::1", "2001:db8:67::/48", "main", "prohibit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        lookup->destination->setText(c.address);
        lookup->lookUp();
        const QString answer = lookup->answer->text();
        EXPECT_TRUE(answer.contains(QStringLiteral("Table: %1").arg(c.table))) << answer.toStdString();
        EXPECT_TRUE(answer.contains(QStringLiteral("Route: %1").arg(c.destination))) << answer.toStdString();
        EXPECT_TRUE(answer.contains(QStringLiteral("Type: %1").arg(c.type))) << answer.toStdString();
        // The kernel's refusal, as ip reports it for the FIB match too.
        const std::string family = std::string(c.address).find(':') != std::string::npos ? "-6 " : "-4 ";
        const std::string ip = CommandOutput("ip " + family + "route get fibmatch " + c.address + " 2>&1");
        // Cuts out the text between the first ": " and the end of the line. For "RTNETLINK
        // answers: No route to host" the separator is at 17 and the newline at 35, so 16
        // characters are taken from 19: "No route to host".
        const std::string reason = ip.substr(ip.find(": ") + 2, ip.find('\n') - ip.find(": ") - 2);
        EXPECT_TRUE(answer.endsWith(QStringLiteral("Refused by this route: %1").arg(reason.c_str())))
            << answer.toStdString() << " / " << ip;
        // The accessible name has to be renewed with each answer, or a screen reader would read
        // out an earlier one.
        EXPECT_EQ(lookup->answer->accessibleName(), answer);
        const int selected = page.routes->Selected();
        ASSERT_GE(selected, 0);
        EXPECT_EQ(page.rows->text(selected, 0), c.destination);
        EXPECT_EQ(page.rows->text(selected, 5), c.table);
        EXPECT_EQ(page.rows->text(selected, 7), c.type);
        // The route is in view, so there must be no offer to clear the filter.
        EXPECT_TRUE(lookup->clearFilterButton->isHidden());
    }

    // The filter hides the route: the answer says so, and clears it on request.
    page.filterField->setText("-6");
    lookup->destination->setText("10.67.3.4");
    lookup->lookUp();
    EXPECT_TRUE(lookup->answer->text().contains("Route: 10.67.0.0/16"));
    // A negative index means no row is selected; a selection left from an earlier lookup would be
    // misleading here.
    EXPECT_LT(page.routes->Selected(), 0);
    EXPECT_FALSE(lookup->hiddenByFilter->isHidden());
    ASSERT_FALSE(lookup->clearFilterButton->isHidden());
    lookup->clearFilterButton->click();
    EXPECT_TRUE(page.filterField->text().isEmpty());
    // Clearing the filter has to select the route of the last answer by itself, since lookUp is
    // not called again.
    const int selected = page.routes->Selected();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(page.rows->text(selected, 0), "10.67.0.0/16");
    EXPECT_TRUE(lookup->hiddenByFilter->isHidden());
    EXPECT_TRUE(lookup->clearFilterButton->isHidden());

    // TearDown does not name the two main-table routes below, so they are removed here; the IPv6
    // ones fall under its flush of 2001:db8::/32.
    Ip("route del blackhole 10.9.66.0/24 table 52");
    Ip("route del unreachable 10.68.0.0/16");
    Ip("route del prohibit 10.67.0.0/16");
}

} // namespace
} // namespace pagetest
