// Add Route and Delete Route of the real window over the live network source,
// run through RunCommand with the real route tool, against the namespace's
// kernel table and the store.
#include "ToolRun.h"

#include "routes/RouteWindow.h"

#include "NetworkSource.h"
#include "netinfo/AdapterLookups.h"
#include "routes/CommandRunner.h"
#include "entry/EntryPanel.h"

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
        ASSERT_EQ(IndexOfFriendlyName("veth0"), if_nametoindex("veth0"));
        ASSERT_EQ(GatewayOfIndex(if_nametoindex("veth0")), "192.0.2.254");
        TForm1 &form = window();
        SetPersistentStorePath(TRELLITH_ROUTE_STORE);
        SetCommandSearchDirectory(std::filesystem::path(TRELLITH_ROUTE_TOOL).parent_path().string());
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("veth0")));
        ASSERT_EQ(form.ComboBox1->currentText(), QStringLiteral("veth0"));
    }
    void TearDown() override
    {
        SetCommandSearchDirectory({});
        UseFixtureNetwork();
    }

    // Whether the active list has a row for this route, whatever its interface text.
    bool activeListHas(const std::string &route)
    {
        const std::vector<std::string> rows = RowsOf(window().ListView2);
        return std::ranges::any_of(rows, [&](const std::string &row) { return row.starts_with(route + "|"); });
    }

    std::unique_ptr<net::NetworkSource> live_;

    void enter(const QStringList &destination, const QStringList &mask, const QString &metric, bool persistent)
    {
        TForm1 &form = window();
        QLineEdit *fields[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4,
                               form.Edit5, form.Edit6, form.Edit7, form.Edit8};
        const QStringList texts = destination + mask;
        for (int i = 0; i < 8; ++i)
            fields[i]->setText(texts[i]);
        form.Edit9->setText(metric);
        form.CheckBox1->setChecked(persistent);
    }
};

TEST_F(WindowRoutes, APersistentRouteAddedAndDeletedFromTheWindow)
{
    enter({"010", "0", "0", "0"}, {"255", "0", "0", "0"}, "1", true);
    AddRouteOfPanel(window(), {window().ListView1, window().ListView2});
    EXPECT_TRUE(HasRoute("10.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 1"));
    EXPECT_EQ(RowsOf(window().ListView1), (std::vector<std::string>{"10.0.0.0|255.0.0.0|192.0.2.254|veth0"}));
    EXPECT_TRUE(activeListHas("10.0.0.0|255.0.0.0|192.0.2.254"));

    DeleteRouteOfPanel(window(), {window().ListView1, window().ListView2});
    EXPECT_FALSE(HasRoute("10.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 1"));
    EXPECT_TRUE(RowsOf(window().ListView1).empty());
    EXPECT_FALSE(activeListHas("10.0.0.0|255.0.0.0|192.0.2.254"));
    EXPECT_EQ(StoreText(), "");
}

TEST_F(WindowRoutes, ATemporaryRouteStaysOutOfTheStore)
{
    enter({"198", "51", "100", "0"}, {"255", "255", "255", "0"}, "7", false);
    AddRouteOfPanel(window(), {window().ListView1, window().ListView2});
    EXPECT_TRUE(HasRoute("198.51.100.0/24 via 192.0.2.254 dev veth0 proto static metric 7"));
    EXPECT_TRUE(activeListHas("198.51.100.0|255.255.255.0|192.0.2.254"));
    EXPECT_TRUE(RowsOf(window().ListView1).empty());
    EXPECT_EQ(StoreText(), "");
}

TEST_F(WindowRoutes, ARefusedRouteChangesNothing)
{
    const std::vector<std::string> table = KernelRoutes();
    enter({"10", "0", "0", "1"}, {"255", "0", "0", "0"}, "1", true);
    AddRouteOfPanel(window(), {window().ListView1, window().ListView2});
    EXPECT_EQ(KernelRoutes(), table);
    EXPECT_TRUE(RowsOf(window().ListView1).empty());
}

} // namespace
