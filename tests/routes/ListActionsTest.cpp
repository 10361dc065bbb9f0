/*
 * Drives the window's sort, copy and delete actions through its own widgets and compares what
 * comes out with literal text. Sorting cases fill one list, sort it twice by a column and read
 * that column back. The copy and delete fixtures put known rows into the lists and bring a tab to
 * the front before triggering the action, because the action works on the list of the shown tab.
 * Copying is judged by the clipboard, deleting by the recorded command line, the recorded dialogs
 * and the refilled lists.
 */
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

// The case table is built before a window exists, so a case names its list here and ListOf finds
// the widget once the test runs.
enum class List { Persistent, Active, Interfaces };

struct SortCase {
    const char *name;
    List list;
    int column;
    Texts texts;    // put into `column`, in this order
    Texts expected; // `column` after the click
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures rather
// than the bytes of the struct.
void PrintTo(const SortCase &c, std::ostream *out)
{
    *out << c.name;
}

ListView *ListOf(MainWindow &form, List list)
{
    switch (list) {
    case List::Persistent:
        return form.persistentRoutes;
    case List::Active:
        return form.activeRoutes;
    case List::Interfaces:
        break;
    }
    return form.interfaces;
}

// Puts one text per row into the given column, which must be 0 to 3. Other columns stay empty
// except the caption, which numbers the rows as filled: {"wlan0", "eth0"} in column 1 gives row0
// with wlan0 and row1 with eth0. For column 0 the text takes the caption's place.
void Fill(ListView *list, int column, const Texts &texts)
{
    list->Clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string cells[4] = {"row" + std::to_string(i), "", "", ""};
        cells[column] = texts[i];
        list->AddRow(cells[0], cells[1], cells[2], cells[3]);
    }
}

// Reads a column from top to bottom. Sub-items are counted after the caption, so column 0 is the
// caption and column 3 is SubItem(row, 2).
Texts Column(const ListView *list, int column)
{
    Texts texts;
    for (int row = 0; row < list->Count(); ++row)
        texts.emplace_back(column == 0 ? list->Caption(row) : list->SubItem(row, column - 1));
    return texts;
}

// The expected orders are those of a byte comparison after folding a-z to A-Z. "10" comes before
// "2" because '1' is below '2'. '_' (0x5F) lies between 'Z' and 'a', so "_lan" lands after "eth1"
// only if the fold goes to upper case. The Cyrillic letters are ordered by their second bytes, AF,
// B0, B1; folding them would put а (then D0 90) ahead of Я. "zeta" stays first only while bytes
// count as unsigned, since D0 is negative as a signed char.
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

// The window fixture is already a test class, so only the parameter interface has to be added for
// TEST_P.
class Sorting : public RouteWindow, public ::testing::WithParamInterface<SortCase> {};

} // namespace

TEST_P(Sorting, ClickedColumnSortsAscendingAsTextAndAgainTheSame)
{
    const SortCase &c = GetParam();
    ListView *list = ListOf(window(), c.list);
    Fill(list, c.column, c.texts);
    window().sortByColumn(list, c.column);
    EXPECT_EQ(window().sortColumn, c.column);
    EXPECT_EQ(Column(list, c.column), c.expected);
    // A second click on the same column must not turn the order round.
    window().sortByColumn(list, c.column);
    EXPECT_EQ(Column(list, c.column), c.expected);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lists, Sorting, ::testing::ValuesIn(kSortCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RouteWindow, HeaderClickSortsThatListByTheColumnAndKeepsTheSelectedRow)
{
    // The window is shown first so that the header is laid out before the click position is
    // computed from it.
    window().show();
    ListView *list = window().interfaces;
    Fill(list, 1, {"wlan0", "eth0", "br0"});
    list->Select(0); // wlan0
    const QHeaderView *header = list->header();
    // The point is in viewport coordinates, and the click below goes to the viewport, the child
    // widget that receives a header's mouse events.
    const QPoint centre(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(window().sortColumn, 1);
    EXPECT_EQ(Column(list, 1), (Texts{"br0", "eth0", "wlan0"}));
    // The selection follows the route, not the row number: wlan0 was row 0 and sorts to row 2.
    EXPECT_EQ(list->Selected(), 2);
}

namespace {

class Copying : public RouteWindow {
protected:
    void SetUp() override
    {
        window().persistentRoutes->AddRow("10.0.0.0", "", "", "");
        window().activeRoutes->AddRow("0.0.0.0", "0.0.0.0", "192.168.1.1", "Local Area Connection");
        // The bytes are the UTF-8 form of "Сеть", so the copy test also covers the conversion of
        // text outside ASCII.
        window().activeRoutes->AddRow("10.0.0.0", "255.0.0.0", "192.0.2.254", "\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C");
        // A known text lets a test tell an untouched clipboard from one overwritten with an empty
        // line.
        QGuiApplication::clipboard()->setText(QStringLiteral("what the user had"));
    }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
    void show(QWidget *tab) { window().routePages->setCurrentWidget(tab); }
};

} // namespace

TEST_F(Copying, TheShownTabsSelectedRouteGoesToTheClipboardAsOneLine)
{
    show(window().activePage);
    window().activeRoutes->Select(0);
    window().copyAction->trigger();
    EXPECT_EQ(clipboard(), QStringLiteral("0.0.0.0 0.0.0.0 192.168.1.1 Local Area Connection"));
    window().activeRoutes->Select(1);
    window().copyAction->trigger();
    EXPECT_EQ(clipboard(), QStringLiteral(u"10.0.0.0 255.0.0.0 192.0.2.254 Сеть"));
}

TEST_F(Copying, EmptyCellsKeepTheirSeparators)
{
    show(window().persistentPage);
    window().persistentRoutes->Select(0);
    window().copyAction->trigger();
    // The mask, gateway and interface are empty, yet each still brings its separator, hence three
    // trailing blanks.
    EXPECT_EQ(clipboard(), QStringLiteral("10.0.0.0   "));
}

TEST_F(Copying, WithoutASelectionInTheShownTabTheClipboardIsUntouched)
{
    show(window().persistentPage);
    window().copyAction->trigger();
    EXPECT_EQ(clipboard(), QStringLiteral("what the user had"));
    window().activeRoutes->Select(0); // selected, but on the tab not shown
    window().copyAction->trigger();
    EXPECT_EQ(clipboard(), QStringLiteral("what the user had"));
}

namespace {

class Deleting : public RouteWindow {
protected:
    void SetUp() override
    {
        // The stored route is in none of the rows added below, so seeing it alone in the list
        // proves that a refresh took place.
        writeStore("192.168.5.0,255.255.255.0,192.0.2.254,1\n");
        addAdapter(2, "eth0", "192.0.2.254");
        // Drops what the list took from the store. The tests select the following rows by number,
        // so their order matters: 0 is complete, 1 is empty, 2 has blanks inside the destination,
        // 3 has no gateway.
        window().persistentRoutes->Clear();
        window().persistentRoutes->AddRow("10.0.0.0", "255.0.0.0", "192.168.1.1", "eth0");
        window().persistentRoutes->AddRow("", "", "", "");
        window().persistentRoutes->AddRow("10.0.0.0 MASK 0.0.0.0", "", "", "");
        window().persistentRoutes->AddRow("192.168.9.0", "255.255.255.0", "", "");
        window().activeRoutes->AddRow("172.16.0.0", "255.240.0.0", "0.0.0.0", "eth0");
        window().routePages->setCurrentWidget(window().persistentPage);
    }
    // As members, both recorders exist before SetUp runs and last until the test is over.
    RouteRecorder recorder;
    DialogRecorder dialogs;
};

} // namespace

TEST_F(Deleting, AsksAndOnOkRunsTheDeleteLineThenRefreshes)
{
    window().persistentRoutes->Select(0);
    window().deleteAction->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const DialogRequest &asked = dialogs.shown[0];
    EXPECT_EQ(asked.text, QStringLiteral("Delete 10.0.0.0?"));
    EXPECT_EQ(asked.caption, QStringLiteral("Warning"));
    EXPECT_EQ(asked.icon, DialogIcon::Warning);
    EXPECT_TRUE(asked.okCancel);
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 10.0.0.0 MASK 255.0.0.0 192.168.1.1"});
    EXPECT_EQ(RowsOf(window().persistentRoutes).size(), 1u);
    EXPECT_EQ(window().persistentRoutes->Caption(0), "192.168.5.0");
    EXPECT_EQ(window().persistentRoutes->Selected(), -1);
    EXPECT_EQ(window().commandOutcome->text(), QStringLiteral("Deleted 10.0.0.0/8 via 192.168.1.1"));
}

TEST_F(Deleting, CancelRunsNothingAndKeepsTheLists)
{
    // With no answer queued the dialog counts as confirmed, as the test above relies on; only
    // Cancel has to be set.
    dialogs.answers = {DialogAnswer::Cancel};
    window().persistentRoutes->Select(0);
    window().deleteAction->trigger();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_EQ(window().persistentRoutes->Count(), 4);
    EXPECT_TRUE(window().commandOutcome->text().isEmpty());
}

TEST_F(Deleting, AnActiveRouteIsDeletedFromItsOwnTab)
{
    window().routePages->setCurrentWidget(window().activePage);
    // Both lists have a selected row here, so the tab alone decides which route is deleted.
    window().persistentRoutes->Select(0);
    window().activeRoutes->Select(0);
    window().deleteAction->trigger();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete 172.16.0.0?")});
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 172.16.0.0 MASK 255.240.0.0 0.0.0.0"});
}

TEST_F(Deleting, NothingHappensWithoutASelectionInTheShownTab)
{
    window().activeRoutes->Select(0);
    window().deleteAction->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_EQ(window().persistentRoutes->Count(), 4);
}

TEST_F(Deleting, AnEmptyDestinationIsAskedAndPassedAsItIs)
{
    window().persistentRoutes->Select(1);
    window().deleteAction->trigger();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete ?")});
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE "});
    ASSERT_EQ(recorder.details().size(), 1u);
    // The three arguments are route, DELETE and an empty destination. The empty mask and gateway
    // add none.
    EXPECT_TRUE(recorder.details()[0].starts_with("argc=3 "));
}

TEST_F(Deleting, AStoredDestinationWithSpacesStaysOneArgument)
{
    window().persistentRoutes->Select(2);
    window().deleteAction->trigger();
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 10.0.0.0 MASK 0.0.0.0"});
    ASSERT_EQ(recorder.details().size(), 1u);
    // The joined line reads just like a destination followed by a mask; only the argument count
    // shows that the blanks did not split it.
    EXPECT_TRUE(recorder.details()[0].starts_with("argc=3 ")) << recorder.details()[0];
}

TEST_F(Deleting, AStoredLineWithoutAGatewayIsDeletedByDestinationAndMask)
{
    window().persistentRoutes->Select(3);
    window().deleteAction->trigger();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete 192.168.9.0?")});
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 192.168.9.0 MASK 255.255.255.0"});
    ASSERT_EQ(recorder.details().size(), 1u);
    // Route, DELETE, the destination, MASK and the mask make five; the empty gateway is left out
    // rather than passed as an empty argument.
    EXPECT_TRUE(recorder.details()[0].starts_with("argc=5 ")) << recorder.details()[0];
}

TEST_F(Deleting, TheDeleteKeyInARouteListIsTheDeleteCommand)
{
    window().show();
    // Keyboard focus needs an active window, so the test waits for that before it sets the focus.
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    window().persistentRoutes->Select(0);
    window().persistentRoutes->setFocus();
    QTest::keyClick(window().persistentRoutes, Qt::Key_Delete);
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Delete 10.0.0.0?")});
    EXPECT_EQ(recorder.lines(), Texts{"route DELETE 10.0.0.0 MASK 255.0.0.0 192.168.1.1"});

    // Not in the interface list, nor in a field of the entry panel.
    window().persistentRoutes->Select(0);
    // The refresh after the first delete cleared the selection, so a row was selected again above.
    // Without it the key would have nothing to delete anywhere and the check would prove nothing.
    for (QWidget *elsewhere : std::initializer_list<QWidget *>{window().interfaces, window().destinationOctets[0]}) {
        elsewhere->setFocus();
        QTest::keyClick(elsewhere, Qt::Key_Delete);
    }
    EXPECT_EQ(dialogs.shown.size(), 1u);
}
