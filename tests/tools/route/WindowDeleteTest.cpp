// The real window's deletes, through the real route tool, among routes that
// differ only in their metric or their link: a row's Delete removes that route
// alone from the kernel and the store; the Delete Route button removes every
// match and says which.
#include "TwinLinks.h"

#include "routes/RouteWindow.h"

#include "platform/NetworkSource.h"
#include "routes/CommandRunner.h"
#include "support/DialogRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>

namespace {

// HasRoute is given these whole lines, metric included, so each names one of the twin routes. A
// text without the metric could not tell which of the two was removed.
const std::string kMetric20 = "10.80.0.0/16 via 192.168.77.1 dev v0 proto static metric 20";
const std::string kMetric30 = "10.80.0.0/16 via 192.168.77.1 dev v0 proto static metric 30";
// The gateway routes are stored with four fields ending in the metric, the connected ones with a
// fifth field for the link. Each constant carries its own newline, so joining them in order gives
// the exact text expected from StoreText.
const std::string kStored20 = "10.80.0.0,255.255.0.0,192.168.77.1,20\n";
const std::string kStored30 = "10.80.0.0,255.255.0.0,192.168.77.1,30\n";
const std::string kStoredV0 = "192.168.77.0,255.255.255.0,0.0.0.0,0,v0\n";
const std::string kStoredD0 = "192.168.77.0,255.255.255.0,0.0.0.0,0,d0\n";

class WindowDeletes : public RouteWindow {
protected:
    // The order matters: links come before the routes that use them, and the source, store path
    // and tool directory are set before the refresh that fills both lists. Without that refresh
    // deleteRow would search lists that do not show the prepared routes.
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp here, before anything is created. GoogleTest still calls
        // TearDown after a skip.
        if (const std::string reason = NamespaceSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        ResetNamespace();
        ASSERT_TRUE(AddTwinLinks());
        for (const char *metric : {"20", "30"})
            ASSERT_TRUE(Ip({"route", "add", "10.80.0.0/16", "via", "192.168.77.1", "dev", "v0", "metric", metric,
                            "proto", "static"}));
        WriteStore(kStored20 + kStored30 + kStoredV0 + kStoredD0);
        live_ = net::MakeLiveSource();
        // SetSource gets a bare pointer while live_ keeps ownership, so the source must stay alive
        // for as long as the window may query it.
        net::SetSource(live_.get());
        SetPersistentStorePath(TRELLITH_ROUTE_STORE);
        SetCommandSearchDirectory(std::filesystem::path(TRELLITH_ROUTE_TOOL).parent_path().string());
        RefreshRoutes({window().persistentRoutes, window().activeRoutes});
    }
    void TearDown() override
    {
        SetCommandSearchDirectory({});
        UseFixtureNetwork();
        // A skipped test never reached AddTwinLinks, so there are no links to remove.
        if (!IsSkipped())
            RemoveTwinLinks();
    }

    // Selects the `twin`-th row of `list` that starts with `start` and deletes it through the popup command.
    void deleteRow(ListView *list, const std::string &start, int twin)
    {
        MainWindow &form = window();
        form.routePages->setCurrentWidget(list == form.persistentRoutes ? form.persistentPage : form.activePage);
        const std::vector<std::string> rows = RowsOf(list);
        for (int row = 0; row < int(rows.size()); ++row) {
            // The && lowers twin only on rows that match. With twin 1 the first match sees 1 and
            // leaves 0, and the second sees 0 and is chosen.
            if (rows[std::size_t(row)].starts_with(start) && twin-- == 0) {
                list->Select(row);
                form.deleteAction->trigger();
                return;
            }
        }
        // FAIL ends only this helper, so the test body goes on to its own checks after the failure
        // is recorded.
        FAIL() << start << " is not among " << testing::PrintToString(rows);
    }

    std::unique_ptr<net::NetworkSource> live_;
};

struct RowCase {
    const char *name;
    bool persistent;
    std::string row;  // the start of the row's texts, cells joined by "|"
    int twin;         // which of the rows that start so, counted from 0
    std::string gone;
    std::string stays;
    std::string store;
    QString status;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RowCase &c, std::ostream *out)
{
    *out << c.name;
}

// Active rows are matched up to the link, so the connected route on d0 is the first match, twin 0.
// Persistent starts stop before the last cell, which leaves both connected rows matching, and twin
// 1 relies on the list keeping v0 ahead of d0 as the store does. In each case the expected store
// is the four original lines without the deleted one.
const RowCase kRowCases[] = {
    {"ActiveMetric30Row", false, "10.80.0.0|255.255.0.0|192.168.77.1|v0", 1, kMetric30, kMetric20,
     kStored20 + kStoredV0 + kStoredD0, QStringLiteral("Deleted 10.80.0.0/16 via 192.168.77.1")},
    {"ActiveConnectedRowOfTheSecondLink", false, "192.168.77.0|255.255.255.0|0.0.0.0|d0", 0, kConnectedD0,
     kConnectedV0, kStored20 + kStored30 + kStoredV0, QStringLiteral("Deleted 192.168.77.0/24")},
    {"PersistentMetric30Row", true, "10.80.0.0|255.255.0.0|192.168.77.1|", 1, kMetric30, kMetric20,
     kStored20 + kStoredV0 + kStoredD0, QStringLiteral("Deleted 10.80.0.0/16 via 192.168.77.1")},
    {"PersistentConnectedRowOfTheSecondLink", true, "192.168.77.0|255.255.255.0|0.0.0.0|", 1, kConnectedD0,
     kConnectedV0, kStored20 + kStored30 + kStoredV0, QStringLiteral("Deleted 192.168.77.0/24")},
};

class RowDeletes : public WindowDeletes, public ::testing::WithParamInterface<RowCase> {};

} // namespace

TEST_P(RowDeletes, RemoveThatRouteAloneFromKernelAndStore)
{
    const RowCase &c = GetParam();
    DialogRecorder dialogs;
    // Proves the route was there to begin with, so its absence after the delete means something.
    ASSERT_TRUE(HasRoute(c.gone));
    deleteRow(c.persistent ? window().persistentRoutes : window().activeRoutes, c.row, c.twin);
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete %1?").arg(
                                   QString::fromStdString(c.row.substr(0, c.row.find('|'))))});
    EXPECT_FALSE(HasRoute(c.gone));
    EXPECT_TRUE(HasRoute(c.stays));
    EXPECT_EQ(StoreText(), c.store);
    EXPECT_EQ(window().commandOutcome->text(), c.status);
}

// The case name becomes the last part of the test name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Twins, RowDeletes, ::testing::ValuesIn(kRowCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowDeletes, TheDeleteRouteButtonRemovesEveryMatchAndSaysWhich)
{
    DialogRecorder dialogs;
    MainWindow &form = window();
    QLineEdit *fields[] = {form.destinationOctets[0], form.destinationOctets[1], form.destinationOctets[2], form.destinationOctets[3],
                           form.maskOctets[0], form.maskOctets[1], form.maskOctets[2], form.maskOctets[3]};
    const char *texts[] = {"10", "80", "0", "0", "255", "255", "0", "0"};
    for (int i = 0; i < 8; ++i)
        fields[i]->setText(QString::fromLatin1(texts[i]));
    // Only destination and mask were typed, so both metrics match. Unlike the popup command, the
    // button is expected to ask nothing.
    form.deleteRoute();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(HasRoute(kMetric20));
    EXPECT_FALSE(HasRoute(kMetric30));
    EXPECT_TRUE(HasRoute(kConnectedV0));
    EXPECT_EQ(StoreText(), kStoredV0 + kStoredD0);
    // With more than one match the status gives the count and adds link and metric to each route,
    // since prefix and gateway read the same for both.
    EXPECT_EQ(form.commandOutcome->text(),
              QStringLiteral("Deleted 2 routes: 10.80.0.0/16 via 192.168.77.1 dev v0 metric 20; "
                             "10.80.0.0/16 via 192.168.77.1 dev v0 metric 30"));
}
