#include "RouteWindow.h"

#include "support/DialogRecorder.h"
#include "support/RouteRecorder.h"

#include <QLabel>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>

namespace {

using Texts = std::vector<std::string>;

enum class List { Persistent, Active, Interfaces };

struct SortCase {
    const char *name;
    List list;
    int column;
    Texts texts;    // put into `column`, in this order
    Texts expected; // `column` after the click
};

void PrintTo(const SortCase &c, std::ostream *out)
{
    *out << c.name;
}

TListView *ListOf(TForm1 &form, List list)
{
    switch (list) {
    case List::Persistent:
        return form.ListView1;
    case List::Active:
        return form.ListView2;
    case List::Interfaces:
        break;
    }
    return form.ListView3;
}

void Fill(TListView *list, int column, const Texts &texts)
{
    list->Clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string cells[4] = {"row" + std::to_string(i), "", "", ""};
        cells[column] = texts[i];
        list->AddRow(cells[0], cells[1], cells[2], cells[3]);
    }
}

Texts Column(const TListView *list, int column)
{
    Texts texts;
    for (int row = 0; row < list->Count(); ++row)
        texts.emplace_back(column == 0 ? list->Caption(row) : list->SubItem(row, column - 1));
    return texts;
}

const SortCase kSortCases[] = {
    {"AddressesSortAsText", List::Active, 0,
     {"9.0.0.0", "255.255.255.255", "224.0.0.0", "192.168.1.0", "127.0.0.0", "10.0.0.0"},
     {"10.0.0.0", "127.0.0.0", "192.168.1.0", "224.0.0.0", "255.255.255.255", "9.0.0.0"}},
    {"IndexesSortAsText", List::Interfaces, 0, {"2", "10", "1"}, {"1", "10", "2"}},
    {"LatinLettersFoldToUpperCase", List::Active, 3,
     {"eth1", "_lan", "ETH0"}, {"ETH0", "eth1", "_lan"}},
    {"AShorterTextSortsFirst", List::Persistent, 3,
     {"eth10", "Eth1", "eth"}, {"eth", "Eth1", "eth10"}},
    {"CyrillicBytesAreNotFolded", List::Persistent, 3,
     {"\xD0\xB0", "\xD0\xAF", "\xD0\xB1", "zeta"},          // а, Я, б
     {"zeta", "\xD0\xAF", "\xD0\xB0", "\xD0\xB1"}},
    {"MaskColumn", List::Active, 1,
     {"255.255.255.255", "0.0.0.0", "255.0.0.0"}, {"0.0.0.0", "255.0.0.0", "255.255.255.255"}},
    {"GatewayColumn", List::Persistent, 2,
     {"192.168.1.1", "", "10.1.1.1"}, {"", "10.1.1.1", "192.168.1.1"}},
    {"DescriptionColumn", List::Interfaces, 2,
     {"veth", "Bridge", "virtio_net Ethernet"}, {"Bridge", "veth", "virtio_net Ethernet"}},
};

class Sorting : public RouteWindow, public ::testing::WithParamInterface<SortCase> {};

} // namespace

TEST_P(Sorting, ClickedColumnSortsAscendingAsTextAndAgainTheSame)
{
    const SortCase &c = GetParam();
    TListView *list = ListOf(window(), c.list);
    Fill(list, c.column, c.texts);
    window().ListView1ColumnClick(list, c.column);
    EXPECT_EQ(window().SortColumn, c.column);
    EXPECT_EQ(Column(list, c.column), c.expected);
    window().ListView1ColumnClick(list, c.column);
    EXPECT_EQ(Column(list, c.column), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, Sorting, ::testing::ValuesIn(kSortCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RouteWindow, HeaderClickSortsThatListByTheColumnAndKeepsTheSelectedRow)
{
    window().show();
    TListView *list = window().ListView3;
    Fill(list, 1, {"wlan0", "eth0", "br0"});
    list->Select(0); // wlan0
    const QHeaderView *header = list->header();
    const QPoint centre(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(window().SortColumn, 1);
    EXPECT_EQ(Column(list, 1), (Texts{"br0", "eth0", "wlan0"}));
    EXPECT_EQ(list->Selected(), 2);
}

namespace {

class Copying : public RouteWindow {
protected:
    void SetUp() override
    {
        window().ListView1->AddRow("10.0.0.0", "", "", "");
        window().ListView2->AddRow("0.0.0.0", "0.0.0.0", "192.168.1.1", "Local Area Connection");
        window().ListView2->AddRow("10.0.0.0", "255.0.0.0", "192.0.2.254", "\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C");
        QGuiApplication::clipboard()->setText(QStringLiteral("what the user had"));
    }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
    void show(QWidget *tab) { window().Routes->setCurrentWidget(tab); }
};

} // namespace

TEST_F(Copying, TheShownTabsSelectedRouteGoesToTheClipboardAsOneLine)
{
    show(window().TabSheet4);
    window().ListView2->Select(0);
    window().Copy1->trigger();
    EXPECT_EQ(clipboard(), QStringLiteral("0.0.0.0 0.0.0.0 192.168.1.1 Local Area Connection"));
    window().ListView2->Select(1);
    window().Copy1->trigger();
    EXPECT_EQ(clipboard(), QStringLiteral(u"10.0.0.0 255.0.0.0 192.0.2.254 Сеть"));
}

TEST_F(Copying, EmptyCellsKeepTheirSeparators)
{
    show(window().TabSheet3);
    window().ListView1->Select(0);
    window().Copy1->trigger();
    EXPECT_EQ(clipboard(), QStringLiteral("10.0.0.0   "));
}

TEST_F(Copying, WithoutASelectionInTheShownTabTheClipboardIsUntouched)
{
    show(window().TabSheet3);
    window().Copy1->trigger();
    EXPECT_EQ(clipboard(), QStringLiteral("what the user had"));
    window().ListView2->Select(0); // selected, but on the tab not shown
    window().Copy1->trigger();
    EXPECT_EQ(clipboard(), QStringLiteral("what the user had"));
}

namespace {

class Deleting : public RouteWindow {
protected:
    void SetUp() override
    {
        writeStore("192.168.5.0,255.255.255.0,192.0.2.254,1\n");
        addAdapter(2, "eth0", "192.0.2.254");
        window().ListView1->Clear();
        window().ListView1->AddRow("10.0.0.0", "255.0.0.0", "192.168.1.1", "eth0");
        window().ListView1->AddRow("", "", "", "");
        window().ListView1->AddRow("10.0.0.0 MASK 0.0.0.0", "", "", "");
        window().ListView1->AddRow("192.168.9.0", "255.255.255.0", "", "");
        window().ListView2->AddRow("172.16.0.0", "255.240.0.0", "0.0.0.0", "eth0");
        window().Routes->setCurrentWidget(window().TabSheet3);
    }
    RouteRecorder recorder;
    DialogRecorder dialogs;
};

} // namespace

TEST_F(Deleting, AsksAndOnOkRunsTheDeleteLineThenRefreshes)
{
    window().ListView1->Select(0);
    window().Delete1->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const DialogRequest &asked = dialogs.shown[0];
    EXPECT_EQ(asked.text, QStringLiteral("Delete 10.0.0.0?"));
    EXPECT_EQ(asked.caption, QStringLiteral("Warning"));
    EXPECT_EQ(asked.icon, DialogIcon::Warning);
    EXPECT_TRUE(asked.okCancel);
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 10.0.0.0 MASK 255.0.0.0 192.168.1.1"});
    EXPECT_EQ(RowsOf(window().ListView1).size(), 1u);
    EXPECT_EQ(window().ListView1->Caption(0), "192.168.5.0");
    EXPECT_EQ(window().ListView1->Selected(), -1);
    EXPECT_EQ(window().StatusText1->text(), QStringLiteral("Deleted 10.0.0.0/8 via 192.168.1.1"));
}

TEST_F(Deleting, CancelRunsNothingAndKeepsTheLists)
{
    dialogs.answers = {DialogAnswer::Cancel};
    window().ListView1->Select(0);
    window().Delete1->trigger();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_EQ(window().ListView1->Count(), 4);
    EXPECT_TRUE(window().StatusText1->text().isEmpty());
}

TEST_F(Deleting, AnActiveRouteIsDeletedFromItsOwnTab)
{
    window().Routes->setCurrentWidget(window().TabSheet4);
    window().ListView1->Select(0);
    window().ListView2->Select(0);
    window().Delete1->trigger();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete 172.16.0.0?")});
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 172.16.0.0 MASK 255.240.0.0 0.0.0.0"});
}

TEST_F(Deleting, NothingHappensWithoutASelectionInTheShownTab)
{
    window().ListView2->Select(0);
    window().Delete1->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_EQ(window().ListView1->Count(), 4);
}

TEST_F(Deleting, AnEmptyDestinationIsAskedAndPassedAsItIs)
{
    window().ListView1->Select(1);
    window().Delete1->trigger();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete ?")});
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE "});
    ASSERT_EQ(recorder.details().size(), 1u);
    EXPECT_TRUE(recorder.details()[0].starts_with("argc=3 "));
}

TEST_F(Deleting, AStoredDestinationWithSpacesStaysOneArgument)
{
    window().ListView1->Select(2);
    window().Delete1->trigger();
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 10.0.0.0 MASK 0.0.0.0"});
    ASSERT_EQ(recorder.details().size(), 1u);
    EXPECT_TRUE(recorder.details()[0].starts_with("argc=3 ")) << recorder.details()[0];
}

TEST_F(Deleting, AStoredLineWithoutAGatewayIsDeletedByDestinationAndMask)
{
    window().ListView1->Select(3);
    window().Delete1->trigger();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete 192.168.9.0?")});
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 192.168.9.0 MASK 255.255.255.0"});
    ASSERT_EQ(recorder.details().size(), 1u);
    EXPECT_TRUE(recorder.details()[0].starts_with("argc=5 ")) << recorder.details()[0];
}

TEST_F(Deleting, TheDeleteKeyInARouteListIsTheDeleteCommand)
{
    window().show();
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    window().ListView1->Select(0);
    window().ListView1->setFocus();
    QTest::keyClick(window().ListView1, Qt::Key_Delete);
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete 10.0.0.0?")});
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 10.0.0.0 MASK 255.0.0.0 192.168.1.1"});

    // Not in the interface list, nor in a field of the entry panel.
    window().ListView1->Select(0);
    for (QWidget *elsewhere : std::initializer_list<QWidget *>{window().ListView3, window().Edit1}) {
        elsewhere->setFocus();
        QTest::keyClick(elsewhere, Qt::Key_Delete);
    }
    EXPECT_EQ(dialogs.shown.size(), 1u);
}
