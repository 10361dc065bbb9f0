// Add Route and Delete Route of the real window over the live network source,
// run through RunCommand with the real route tool, against the namespace's
// kernel table and the store.
#include "ToolRun.h"

#include "routes/RouteWindow.h"

#include "platform/NetworkSource.h"
#include "netinfo/AdapterLookups.h"
#include "netinfo/InterfaceList.h"
#include "routes/CommandRunner.h"
#include "entry/EntryPanel.h"
#include "support/DialogRecorder.h"

#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

class WindowRoutes : public RouteWindow {
protected:
    void SetUp() override
    {
        if (const std::string reason = NamespaceSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        ResetNamespace();
        live_ = net::MakeLiveSource();
        net::SetSource(live_.get());
        // These two checks stop a test early unless the lookups report the namespace's own veth0
        // and its gateway, on which the expected routes depend.
        ASSERT_EQ(IndexOfFriendlyName("veth0"), if_nametoindex("veth0"));
        ASSERT_EQ(GatewayOfIndex(if_nametoindex("veth0")), "192.0.2.254");
        MainWindow &form = window();
        SetPersistentStorePath(TRELLITH_ROUTE_STORE);
        SetCommandSearchDirectory(std::filesystem::path(TRELLITH_ROUTE_TOOL).parent_path().string());
        // findText gives -1 for a missing name, which would clear the selection instead of
        // failing, so the current text is checked right after.
        form.adapterChoice->setCurrentIndex(form.adapterChoice->findText(QStringLiteral("veth0")));
        ASSERT_EQ(form.adapterChoice->currentText(), QStringLiteral("veth0"));
    }
    void TearDown() override
    {
        // Undoes the process-wide settings from SetUp so that later tests do not inherit them. It
        // also runs after a skip or a failed assertion in SetUp.
        SetCommandSearchDirectory({});
        UseFixtureNetwork();
    }

    // Whether the active list has a row for this route, whatever its interface text.
    bool activeListHas(const std::string &route)
    {
        const std::vector<std::string> rows = RowsOf(window().activeRoutes);
        return std::ranges::any_of(rows, [&](const std::string &row) { return row.starts_with(route + "|"); });
    }

    // Owns the source whose bare pointer was handed to SetSource. As a member it outlives
    // TearDown, where the fixture network is put back.
    std::unique_ptr<net::NetworkSource> live_;

    static void ip(const QStringList &args)
    {
        // A failed command ends only this helper, not the calling test, and the joined arguments
        // show which command it was.
        ASSERT_EQ(RunProgram(QStringLiteral("ip"), args).exitCode, 0) << args.join(' ').toStdString();
    }
    // Whether the kernel has this prefix through this gateway, whatever else the line says.
    static bool kernelHas(const std::string &prefix, const std::string &gateway)
    {
        // The closing space keeps a gateway from matching a longer one that begins with it. Link
        // and metric may be anything.
        return std::ranges::any_of(KernelRoutes(), [&](const std::string &line) {
            return line.starts_with(prefix + " via " + gateway + " ");
        });
    }
    // Selects the row of `list` that reads `row` on its tab and deletes it through the popup command.
    void deleteRow(ListView *list, const std::string &row)
    {
        MainWindow &form = window();
        form.routePages->setCurrentWidget(list == form.persistentRoutes ? form.persistentPage : form.activePage);
        const std::vector<std::string> rows = RowsOf(list);
        const auto found = std::ranges::find(rows, row);
        // Guards the index below, which would point past the last row if nothing matched. The
        // whole row must be equal here, interface text included.
        ASSERT_NE(found, rows.end()) << row << " is not among " << testing::PrintToString(rows);
        list->Select(int(found - rows.begin()));
        form.deleteAction->trigger();
    }

    // Fills the four destination octets, the four mask octets, the metric and the persistent box.
    // Both lists must hold four texts, because the loop reads eight from the joined list. The
    // adapter choice stays as SetUp left it.
    void enter(const QStringList &destination, const QStringList &mask, const QString &metric, bool persistent)
    {
        MainWindow &form = window();
        QLineEdit *fields[] = {form.destinationOctets[0], form.destinationOctets[1], form.destinationOctets[2], form.destinationOctets[3],
                               form.maskOctets[0], form.maskOctets[1], form.maskOctets[2], form.maskOctets[3]};
        const QStringList texts = destination + mask;
        for (int i = 0; i < 8; ++i)
            fields[i]->setText(texts[i]);
        form.metricField->setText(metric);
        form.keepPersistent->setChecked(persistent);
    }
};

TEST_F(WindowRoutes, APersistentRouteAddedAndDeletedFromTheWindow)
{
    enter({"010", "0", "0", "0"}, {"255", "0", "0", "0"}, "1", true);
    AddRouteOfPanel(window(), {window().persistentRoutes, window().activeRoutes});
    EXPECT_TRUE(HasRoute("10.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 1"));
    EXPECT_EQ(RowsOf(window().persistentRoutes), (std::vector<std::string>{"10.0.0.0|255.0.0.0|192.0.2.254|veth0"}));
    EXPECT_TRUE(activeListHas("10.0.0.0|255.0.0.0|192.0.2.254"));

    // The fields still hold the values from the add, so the delete is given the same destination
    // and mask without typing them again.
    DeleteRouteOfPanel(window(), {window().persistentRoutes, window().activeRoutes});
    EXPECT_FALSE(HasRoute("10.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 1"));
    EXPECT_TRUE(RowsOf(window().persistentRoutes).empty());
    EXPECT_FALSE(activeListHas("10.0.0.0|255.0.0.0|192.0.2.254"));
    EXPECT_EQ(StoreText(), "");
}

TEST_F(WindowRoutes, ATemporaryRouteStaysOutOfTheStore)
{
    // With the persistent box off the route must reach the kernel and the active list, while the
    // store and the persistent list stay empty.
    enter({"198", "51", "100", "0"}, {"255", "255", "255", "0"}, "7", false);
    AddRouteOfPanel(window(), {window().persistentRoutes, window().activeRoutes});
    EXPECT_TRUE(HasRoute("198.51.100.0/24 via 192.0.2.254 dev veth0 proto static metric 7"));
    EXPECT_TRUE(activeListHas("198.51.100.0|255.255.255.0|192.0.2.254"));
    EXPECT_TRUE(RowsOf(window().persistentRoutes).empty());
    EXPECT_EQ(StoreText(), "");
}

TEST_F(WindowRoutes, ARefusedRouteChangesNothing)
{
    const std::vector<std::string> table = KernelRoutes();
    enter({"10", "0", "0", "1"}, {"255", "0", "0", "0"}, "1", true);
    AddRouteOfPanel(window(), {window().persistentRoutes, window().activeRoutes});
    EXPECT_EQ(KernelRoutes(), table);
    EXPECT_TRUE(RowsOf(window().persistentRoutes).empty());
}

TEST_F(WindowRoutes, TheLoopbackIsNamedLoInTheListsButIsNoComboBoxItem)
{
    ASSERT_EQ(RunProgram(QStringLiteral("ip"), {"route", "add", "10.77.0.0/16", "dev", "lo", "proto", "static"}).exitCode, 0);
    // The route was added behind the window's back, so the lists must be refreshed by hand before
    // they are read.
    RefreshRoutes({window().persistentRoutes, window().activeRoutes});
    RefreshInterfaces(window().interfaces, window().adapterChoice);
    const std::vector<std::string> active = RowsOf(window().activeRoutes);
    EXPECT_NE(std::ranges::find(active, "10.77.0.0|255.255.0.0|0.0.0.0|lo"), active.end());
    const std::vector<std::string> interfaces = RowsOf(window().interfaces);
    ASSERT_FALSE(interfaces.empty());
    // Cutting at the last bar drops the final cell, which is not compared. Loopback is expected as
    // the last row although its index is 1.
    EXPECT_EQ(interfaces.back().substr(0, interfaces.back().rfind('|')), "1|lo|Loopback");
    EXPECT_EQ(window().adapterChoice->findText(QStringLiteral("lo")), -1);
    EXPECT_NE(window().adapterChoice->findText(QStringLiteral("veth0")), -1);
}

TEST_F(WindowRoutes, TheStatusLineSaysWhatTheToolDidOrRefused)
{
    DialogRecorder dialogs;
    enter({"198", "51", "100", "0"}, {"255", "255", "255", "0"}, "7", false);
    window().addRoute();
    EXPECT_EQ(window().commandOutcome->text(), QStringLiteral("Added 198.51.100.0/24 via 192.0.2.254 dev veth0 metric 7"));
    EXPECT_TRUE(kernelHas("198.51.100.0/24", "192.0.2.254"));

    window().addRoute();
    // The tool is run directly with the same route to get its real refusal text, so the status
    // line is compared with what the tool says rather than with a copy. The tool ends its message
    // with a newline that the label lacks.
    const ToolRun again = RunTool({"ADD", "198.51.100.0", "MASK", "255.255.255.0", "192.0.2.254", "METRIC", "7"});
    ASSERT_TRUE(again.err.starts_with("The route addition failed: File exists")) << again.err;
    EXPECT_EQ(window().commandOutcome->text().toStdString() + "\n", again.err);
    // A refusal by the tool belongs in the status line alone; a box is for a tool that could not
    // be found.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WindowRoutes, AToolThatCannotBeFoundGivesTheErrorBox)
{
    DialogRecorder dialogs;
    QTemporaryDir nowhere;
    // The search directory and PATH both point to an empty directory, so neither can supply the
    // tool.
    SetCommandSearchDirectory(nowhere.path().toStdString());
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string path = std::getenv("PATH");
    setenv("PATH", nowhere.path().toLocal8Bit().constData(), 1);
    enter({"198", "51", "100", "0"}, {"255", "255", "255", "0"}, "7", false);
    window().addRoute();
    // PATH is restored before the assertions, since a failing ASSERT would leave the test at once
    // with the empty directory still in place.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Error);
    EXPECT_FALSE(kernelHas("198.51.100.0/24", "192.0.2.254"));
}

TEST_F(WindowRoutes, PopupDeleteRemovesOnlyTheChosenMaskFromKernelAndStore)
{
    DialogRecorder dialogs;
    // The two routes share network address, gateway and metric, so only the mask tells them apart:
    // a delete by address alone could take the /16 as well.
    ip({"route", "add", "10.99.0.0/24", "via", "192.0.2.254", "metric", "1", "proto", "static"});
    ip({"route", "add", "10.99.0.0/16", "via", "192.0.2.254", "metric", "1", "proto", "static"});
    WriteStore("10.99.0.0,255.255.255.0,192.0.2.254,1,veth0\n10.99.0.0,255.255.0.0,192.0.2.254,1,veth0\n");
    RefreshRoutes({window().persistentRoutes, window().activeRoutes});

    deleteRow(window().activeRoutes, "10.99.0.0|255.255.255.0|192.0.2.254|veth0");
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete 10.99.0.0?")});
    EXPECT_FALSE(kernelHas("10.99.0.0/24", "192.0.2.254"));
    EXPECT_TRUE(kernelHas("10.99.0.0/16", "192.0.2.254"));
    EXPECT_EQ(StoreText(), "10.99.0.0,255.255.0.0,192.0.2.254,1,veth0\n");
    EXPECT_EQ(window().commandOutcome->text(), QStringLiteral("Deleted 10.99.0.0/24 via 192.0.2.254"));
    EXPECT_EQ(RowsOf(window().persistentRoutes), (std::vector<std::string>{"10.99.0.0|255.255.0.0|192.0.2.254|veth0"}));
}

TEST_F(WindowRoutes, PopupDeleteRemovesOnlyTheChosenGateway)
{
    DialogRecorder dialogs;
    // The metrics differ because the kernel refuses a second route with the same prefix and
    // metric, even through another gateway.
    ip({"route", "add", "10.98.0.0/16", "via", "192.0.2.254", "metric", "10", "proto", "static"});
    ip({"route", "add", "10.98.0.0/16", "via", "192.0.2.253", "metric", "20", "proto", "static"});
    WriteStore("10.98.0.0,255.255.0.0,192.0.2.254,10,veth0\n10.98.0.0,255.255.0.0,192.0.2.253,20,veth0\n");
    RefreshRoutes({window().persistentRoutes, window().activeRoutes});

    // A stored gateway that is no adapter's default gateway lists as "Disabled".
    deleteRow(window().persistentRoutes, "10.98.0.0|255.255.0.0|192.0.2.253|Disabled");
    EXPECT_FALSE(kernelHas("10.98.0.0/16", "192.0.2.253"));
    EXPECT_TRUE(kernelHas("10.98.0.0/16", "192.0.2.254"));
    // The other gateway's line must survive unchanged, which shows that the store delete compares
    // gateways too.
    EXPECT_EQ(StoreText(), "10.98.0.0,255.255.0.0,192.0.2.254,10,veth0\n");
}

TEST_F(WindowRoutes, TheDeleteButtonRemovesOnlyTheTypedMask)
{
    ip({"route", "add", "10.50.0.0/16", "via", "192.0.2.254", "proto", "static"});
    ip({"route", "add", "10.50.0.0/24", "via", "192.0.2.254", "proto", "static"});
    // The routes were added without a metric, yet 1 is typed here: the delete must still find the
    // /24, so the metric field does not narrow the match.
    enter({"10", "50", "0", "0"}, {"255", "255", "255", "0"}, "1", false);
    window().deleteRoute();
    EXPECT_FALSE(kernelHas("10.50.0.0/24", "192.0.2.254"));
    EXPECT_TRUE(kernelHas("10.50.0.0/16", "192.0.2.254"));
    // No gateway appears in this message, unlike the one after a popup delete, which adds "via".
    EXPECT_EQ(window().commandOutcome->text(), QStringLiteral("Deleted 10.50.0.0/24"));
}

} // namespace
