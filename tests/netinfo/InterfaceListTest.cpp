// The interface list and combo box on a real window over the fixture.
#include "NetFixture.h"

#include "netinfo/InterfaceList.h"
#include "routes/RouteLists.h"
#include "support/DialogRecorder.h"

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

const QString kAdaptersInfoFailed = QStringLiteral("Call to GetAdaptersInfo failed.\n");

// Joins the network fixture with a real window, so each test fills the network first and then
// reads what the widgets show.
class InterfaceList : public NetTest, public PrivateStoreWindow {
protected:
    // Each row as "index|name|description", so one comparison covers the order, the count and the
    // text of every column.
    std::vector<std::string> rows()
    {
        std::vector<std::string> rows;
        ListView *list = window().interfaces;
        for (int row = 0; row < list->Count(); ++row)
            rows.push_back(std::string(list->Caption(row)) + "|" + std::string(list->SubItem(row, 0)) + "|"
                           + std::string(list->SubItem(row, 1)));
        return rows;
    }
    std::vector<std::string> items()
    {
        std::vector<std::string> items;
        for (int i = 0; i < window().adapterChoice->count(); ++i)
            items.push_back(window().adapterChoice->itemText(i).toStdString());
        return items;
    }
    // Goes through the menu action, so the tests also cover its connection to the refresh.
    void refreshFromMenu() { window().refreshInterfacesAction->trigger(); }
};

using Texts = std::vector<std::string>;

TEST_F(InterfaceList, AdaptersInListOrderThenTheLoopbackRowNamedLo)
{
    addLoopback();
    addAdapter(3, "wlan0", "iwlwifi Wireless");
    addAdapter(2, "eth0", "virtio_net Ethernet");
    addInterface(2, "virtio_net Ethernet");
    addInterface(3, "iwlwifi Wireless");
    // The adapters keep the order in which they were added, 3 before 2, and the loopback row
    // follows. It gets its name from index 1 and its description from the interface row.
    EXPECT_EQ(rows(), (Texts{"3|wlan0|iwlwifi Wireless", "2|eth0|virtio_net Ethernet", "1|lo|Loopback"}));
    // The loopback has a row in the list but no item in the combo box.
    EXPECT_EQ(items(), (Texts{"wlan0", "eth0"}));
    EXPECT_EQ(window().adapterChoice->currentIndex(), 0);
}

TEST_F(InterfaceList, TwoRefreshesInARowListEverythingOnceAndSelectTheFirstItem)
{
    addAdapter(2, "eth0", "virtio_net Ethernet");
    addAdapter(3, "eth1", "e1000 Ethernet");
    addInterface(1, "lo");
    // Moves off the first item, so that the check for index 0 at the end proves the refresh reset
    // the selection.
    window().adapterChoice->setCurrentIndex(1);
    refreshFromMenu();
    refreshFromMenu();
    // The name in the last row is empty because no adapter has index 1; "lo" here is the
    // interface's description.
    EXPECT_EQ(rows(), (Texts{"2|eth0|virtio_net Ethernet", "3|eth1|e1000 Ethernet", "1||lo"}));
    EXPECT_EQ(items(), (Texts{"eth0", "eth1"}));
    EXPECT_EQ(window().adapterChoice->currentIndex(), 0);
}

TEST_F(InterfaceList, ARefreshShowsWhatChanged)
{
    addAdapter(2, "eth0", "veth");
    addInterface(1, "lo");
    // Opens the window on the old network, so that what is read later comes from the refresh.
    window();
    state().adapters[0].name = "lan";
    addAdapter(4, "wan", "bridge");
    refreshFromMenu();
    EXPECT_EQ(rows(), (Texts{"2|lan|veth", "4|wan|bridge", "1||lo"}));
    EXPECT_EQ(items(), (Texts{"lan", "wan"}));
}

TEST_F(InterfaceList, NoAdaptersShowsTheBoxOnceAndOnlyTheLoopbackRow)
{
    addLoopback();
    // Opened before the recorder starts, so a message from the window's own first listing is not
    // counted.
    window();
    DialogRecorder dialogs;
    refreshFromMenu();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{kAdaptersInfoFailed});
    EXPECT_EQ(rows(), (Texts{"1|lo|Loopback"}));
    EXPECT_EQ(items(), Texts{});
    // QComboBox reports -1 when it has no item to select.
    EXPECT_EQ(window().adapterChoice->currentIndex(), -1);
}

TEST_F(InterfaceList, AFailingAdapterQueryEmptiesTheComboBox)
{
    addAdapter(2, "eth0", "veth");
    addInterface(1, "lo");
    // Shows that the box held an item before the failure, so finding it empty later means it was
    // cleared.
    EXPECT_EQ(items(), Texts{"eth0"});
    force(net::Call::AdaptersInfo, ERROR_NOT_SUPPORTED);
    DialogRecorder dialogs;
    refreshFromMenu();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{kAdaptersInfoFailed});
    EXPECT_EQ(rows(), (Texts{"1||lo"}));
    EXPECT_EQ(items(), Texts{});
}

TEST_F(InterfaceList, NoLoopbackRowWithoutInterface1OrWhenItsQueriesFail)
{
    addAdapter(2, "eth0", "veth");
    addInterface(2, "veth");
    DialogRecorder dialogs;
    EXPECT_EQ(rows(), Texts{"2|eth0|veth"});
    addInterface(1, "lo");
    for (net::Call call : {net::Call::IfTable, net::Call::IfEntry}) {
        // Assigning the map drops the code forced in the previous pass, so each of the two calls
        // is tested failing alone.
        Fixture().forced = {{call, ERROR_NOT_SUPPORTED}};
        refreshFromMenu();
        EXPECT_EQ(rows(), Texts{"2|eth0|veth"});
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(InterfaceList, AnAdapterWithIndex1IsListedBesideTheLoopbackRow)
{
    addAdapter(1, "odd", "veth");
    addInterface(1, "lo");
    // The loopback row looks up its name by index 1 and so finds the adapter's "odd", while its
    // description still comes from the interface.
    EXPECT_EQ(rows(), (Texts{"1|odd|veth", "1|odd|lo"}));
    EXPECT_EQ(items(), Texts{"odd"});
}

TEST_F(InterfaceList, IndexesAreUnsignedDecimal)
{
    addAdapter(2147483648u, "high", "veth");
    addAdapter(4294967295u, "top", "veth");
    // Read as signed 32-bit numbers these indexes would show as -2147483648 and -1.
    EXPECT_EQ(rows(), (Texts{"2147483648|high|veth", "4294967295|top|veth"}));
}

TEST_F(InterfaceList, AnAdapterWithoutAFriendlyNameStillHasARowAndAnItem)
{
    // Listed by the adapter-info query but not by the adapter-address query.
    addAdapter(2, "eth0", "veth");
    addAdapter(3, "v4only", "veth", "0.0.0.0", false);
    // The name look-up takes this answer as a request for a block and settles on the AF_INET6
    // list, then fails to read it. So even eth0, which has IPv6, ends up without a name.
    force(net::Call::AdaptersAddresses6, ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(rows(), (Texts{"2||veth", "3||veth"}));
    EXPECT_EQ(items(), (Texts{"", ""}));
    // An item with empty text still counts and is selected like any other.
    EXPECT_EQ(window().adapterChoice->currentIndex(), 0);
}

} // namespace
