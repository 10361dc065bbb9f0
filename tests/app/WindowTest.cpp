/*
 * Builds the main window and checks what its user meets: tab images, splitters, the popup menu,
 * positions, fonts, columns, menu commands and spoken names. Each test makes its own form, so
 * changes made in one do not reach the next. Tests that depend on visibility show the form first,
 * and where a settled size matters they also run the pending events before measuring. Several
 * tests are tables of object names looked up with findChild, so renaming a control in the window
 * means changing its row here too.
 */
#include "support/FormFixture.h"

#include "widgets/Controls.h"
#include "widgets/ListView.h"
#include "app/AboutWindow.h"
#include "app/ImageList.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Compares two things that could drift apart: the image recorded for the page and the icon its tab
// really carries. Equal cache keys mean that both icons share the same data, not just that they
// look alike. Without a recorded image it reports a failure and returns none, so the caller's
// comparison fails as well.
std::optional<Image> TabImage(const MainWindow &form, QWidget *page)
{
    const std::optional<Image> image = ImageOf(page);
    if (!image) {
        ADD_FAILURE() << "the tab shows no image";
        return image;
    }
    // The icon shown must be that very image of the list.
    const auto *tabs = form.routePages;
    EXPECT_EQ(tabs->tabIcon(tabs->indexOf(page)).cacheKey(), form.images->Icon(*image).cacheKey());
    return image;
}

TEST(TabImages, GreyedBeforeShowingThenFollowTheShownPage)
{
    FormHolder form;
    // Until the form is shown neither tab is coloured, not even that of the current page.
    EXPECT_EQ(TabImage(*form, form->persistentPage), Image::PersistentTabGreyed);
    EXPECT_EQ(TabImage(*form, form->activePage), Image::ActiveTabGreyed);

    form->show();
    EXPECT_EQ(TabImage(*form, form->persistentPage), Image::PersistentTab);
    EXPECT_EQ(TabImage(*form, form->activePage), Image::ActiveTabGreyed);

    // Changing the page must update both tabs: the one left turns grey and the one entered gets
    // its colour.
    form->routePages->setCurrentWidget(form->activePage);
    EXPECT_EQ(TabImage(*form, form->persistentPage), Image::PersistentTabGreyed);
    EXPECT_EQ(TabImage(*form, form->activePage), Image::ActiveTab);

    // Goes through the tab bar as a user would, where the step above changed the page from code.
    // Tab 0 is the persistent page, as the next check confirms.
    QTest::mouseClick(form->routePages->tabBar(), Qt::LeftButton, {},
                      form->routePages->tabBar()->tabRect(0).center());
    EXPECT_EQ(form->routePages->currentWidget(), form->persistentPage);
    EXPECT_EQ(TabImage(*form, form->persistentPage), Image::PersistentTab);
    EXPECT_EQ(TabImage(*form, form->activePage), Image::ActiveTabGreyed);
}

TEST(Splitters, VerticalBarKeepsItsPercentageHorizontalBarItsPixels)
{
    FormHolder form;
    form->show();
    // Lets the layout work queued by show() finish, so that the sizes read below are the final
    // ones.
    QApplication::processEvents();
    EXPECT_EQ(form->mainSplitter->contentsRect().width(), 758);
    // 63 percent of 758 is 477.54, so 477 with a little room for rounding.
    EXPECT_NEAR(form->mainSplitter->Position(), 477, 2);
    EXPECT_EQ(form->leftSplitter->Position(), 200);

    // The widths go up, down and up again, so a rounding error that grew with each resize would
    // show. The horizontal bar must stay at 200 throughout.
    for (QSize size : {QSize(1200, 800), QSize(600, 450), QSize(1000, 520)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        QApplication::processEvents();
        const int width = form->mainSplitter->contentsRect().width();
        EXPECT_NEAR(form->mainSplitter->Position(), 0.63 * width, 1);
        EXPECT_EQ(form->leftSplitter->Position(), 200);
    }
}

TEST(Splitters, BarMovedByTheUserKeepsItsNewPlace)
{
    FormHolder form;
    form->show();
    // Moved away from the 200 it starts with, so a resize that restored the starting place would
    // be noticed.
    form->leftSplitter->SetPosition(150);
    form->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(form->leftSplitter->Position(), 150);
}

// Sends a context menu event to the list's viewport, the part of a scroll area that receives the
// mouse, and reports whether the row menu came up. The menu is hidden beforehand so that one left
// open is not mistaken for a new one, and afterwards so that the next call starts clean. The check
// runs only after sendEvent returns, so the menu has to open without waiting for a choice.
bool PopupOpensOn(const MainWindow &form, ListView *list)
{
    form.routeRowMenu->hide();
    const QPoint at(10, 10);
    // The event carries the same point twice, in the viewport's coordinates and in those of the
    // screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    const bool opened = form.routeRowMenu->isVisible();
    form.routeRowMenu->hide();
    return opened;
}

TEST(PopupMenu, OpensOnBothRouteListsButNotOnTheInterfaceList)
{
    FormHolder form;
    form->show();
    EXPECT_TRUE(PopupOpensOn(*form, form->persistentRoutes));
    // Brings the page of this list to the front, so that the event reaches a list that is in
    // sight.
    form->routePages->setCurrentWidget(form->activePage);
    EXPECT_TRUE(PopupOpensOn(*form, form->activeRoutes));
    EXPECT_FALSE(PopupOpensOn(*form, form->interfaces));
}

// One row of the layout table: the object name, then the place within the parent and the size.
struct Placement {
    const char *name;
    QRect geometry; // width or height 0: not checked
};

TEST(Layout, RouteEntryPanelControlsSitWhereDesigned)
{
    FormHolder form;
    form->show();
    // The octet fields are 25 wide but stand 24 apart, so neighbours share one pixel column: the
    // first covers 128 to 152 and the second starts at 152.
    const Placement placements[] = {
        {"interfaceCaption", {8, 24, 0, 0}},       {"destinationCaption", {8, 56, 0, 0}},       {"maskCaption", {8, 88, 0, 0}},
        {"metricCaption", {8, 120, 0, 0}},      {"keepPersistentCaption", {8, 152, 0, 0}},      {"interfaceRequiredMark", {116, 24, 0, 0}},
        {"destinationRequiredMark", {116, 56, 0, 0}},    {"adapterChoice", {128, 24, 0, 0}}, // width: see Fit
        {"destinationOctet1", {128, 56, 25, 21}},    {"destinationOctet2", {152, 56, 25, 21}},    {"destinationOctet3", {176, 56, 25, 21}},
        {"destinationOctet4", {200, 56, 25, 21}},    {"maskOctet1", {128, 88, 25, 21}},    {"maskOctet2", {152, 88, 25, 21}},
        {"maskOctet3", {176, 88, 25, 21}},    {"maskOctet4", {200, 88, 25, 21}},    {"metricField", {128, 120, 25, 21}},
        {"keepPersistent", {192, 154, 17, 17}}, {"addRouteButton", {16, 199, 113, 0}}, {"deleteRouteButton", {136, 199, 113, 0}},
    };
    for (const Placement &p : placements) {
        SCOPED_TRACE(p.name);
        // Searches below the route entry box only, so a control that was moved out of that box is
        // reported as not found.
        auto *widget = form->routeEntryBox->findChild<QWidget *>(QString::fromLatin1(p.name));
        // Ends the test here, because the lines below use the pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->pos(), p.geometry.topLeft());
        if (p.geometry.width()) {
            EXPECT_EQ(widget->width(), p.geometry.width());
        }
        if (p.geometry.height()) {
            EXPECT_EQ(widget->height(), p.geometry.height());
        }
    }
    EXPECT_EQ(form->centralWidget()->size(), QSize(760, 550));
    EXPECT_EQ(form->ipConfigurationBox->height(), 113);
    EXPECT_EQ(form->routeEntryBox->height(), 276);
    // The lower box starts exactly where the upper one ends, with no gap, so a change to the upper
    // height of 113 moves it as well.
    EXPECT_EQ(form->routeEntryBox->y(), form->ipConfigurationBox->y() + 113);
    EXPECT_FALSE(form->updateNotice->isVisible());
    // A hidden notice still has a height, so its size can be checked without an update being
    // announced.
    EXPECT_EQ(form->updateNotice->height(), 84);
    EXPECT_EQ(form->routePages->currentWidget(), form->persistentPage);
    EXPECT_EQ(form->metricField->text(), QStringLiteral("1"));
    EXPECT_EQ(form->ipConfigCaptions->text(), QStringLiteral("DNS\nIP\nSubnet mask\nHost\nDomain"));
    // The values label has room for five lines of values before it gets any.
    form->ipConfigValues->setText(QStringLiteral("192.0.2.53\n192.0.2.10\n255.255.255.0\nhost\nexample.com"));
    // sizeHint now measures the five lines just set. A label smaller than that in either direction
    // would cut off part of the values.
    EXPECT_GE(form->ipConfigValues->height(), form->ipConfigValues->sizeHint().height());
    EXPECT_GE(form->ipConfigValues->width(), form->ipConfigValues->sizeHint().width());
}

struct FontCase {
    const char *name;
    const char *family;
    int points;
    bool bold;
};

// Compares the fonts the controls ask for. QWidget::font() keeps the requested family even where
// the system draws with a substitute, so the test does not need these fonts installed.
TEST(Layout, ControlsAskForTheirFonts)
{
    FormHolder form;
    const FontCase fonts[] = {
        {"mainWindow", "Times New Roman", 8, false},      {"interfacesBox", "Times New Roman", 12, true},
        {"ipConfigurationBox", "Times New Roman", 12, true},  {"routeEntryBox", "Times New Roman", 12, true},
        {"routePages", "Times New Roman", 12, true},     {"persistentRoutes", "Times New Roman", 10, false},
        {"activeRoutes", "Times New Roman", 10, false}, {"interfaces", "Times New Roman", 10, false},
        {"ipConfigCaptions", "Times New Roman", 10, false},   {"interfaceCaption", "Times New Roman", 12, false},
        {"interfaceRequiredMark", "MS Sans Serif", 18, false},     {"destinationOctet1", "MS Sans Serif", 8, false},
        {"adapterChoice", "Times New Roman", 10, false}, {"deleteRouteButton", "Times New Roman", 10, false},
        {"newVersionLabel", "Times New Roman", 14, true},    {"updateLink", "Times New Roman", 12, false},
    };
    for (const FontCase &f : fonts) {
        SCOPED_TRACE(f.name);
        // findChild looks at descendants and not at the object it is called on, so the window
        // itself has to be picked by hand.
        QWidget *widget = QString::fromLatin1(f.name) == QStringLiteral("mainWindow")
                              ? &*form
                              : form->findChild<QWidget *>(QString::fromLatin1(f.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->font().family(), QString::fromLatin1(f.family));
        EXPECT_EQ(widget->font().pointSize(), f.points);
        EXPECT_EQ(widget->font().bold(), f.bold);
    }
    // The table has no column for underlining, so the link is checked on its own.
    EXPECT_TRUE(form->updateLink->font().underline());
}

TEST(Layout, RouteListsHaveTheirColumns)
{
    FormHolder form;
    const QStringList routeColumns{"Destination", "Network Mask", "Gateway", "Interface"};
    for (ListView *list : {form->persistentRoutes, form->activeRoutes}) {
        // Stops before the loops below, which rely on there being four columns.
        ASSERT_EQ(list->model()->columnCount(), 4);
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), routeColumns[column]);
        // Just the first three columns have a width to keep here; that of the last is left open.
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(list->columnWidth(column), 110);
    }
    EXPECT_EQ(form->interfaces->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Index"));
    EXPECT_EQ(form->interfaces->columnWidth(0), 50);
}

// Looks at the pixels of every image to tell coloured pictures from grey ones, so a picture put at
// the wrong index is found even though its name in the enumeration still fits.
TEST(ImageList, TwentyNineImagesColouredPicturesFollowedByGreyedTwins)
{
    FormHolder form;
    const ImageList *images = form->images;
    // Ties the literal 29 used below to the real count: adding an image stops the build here until
    // the test is brought into line.
    static_assert(ImageCount == 29);
    auto picture = [&](int index) { return images->Icon(Image(index)).pixmap(16, 16).toImage(); };
    // True as soon as one visible pixel has channels that differ. Grey has equal red, green and
    // blue, and fully transparent pixels are passed over because their colour is never seen.
    auto colourful = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 0 && (c.red() != c.green() || c.green() != c.blue()))
                    return true;
            }
        return false;
    };
    for (int index = 0; index < 29; ++index) {
        SCOPED_TRACE(index);
        const QImage image = picture(index);
        // Must hold before the loops below, which read all 16 by 16 pixels by position.
        ASSERT_EQ(image.size(), QSize(16, 16));
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += image.pixelColor(x, y).alpha() > 0;
        // A blank image has no coloured pixel and would pass as a grey twin, so more than 20 of
        // the 256 pixels must be drawn.
        EXPECT_GT(drawn, 20);
        // Odd indexes hold the coloured pictures, each next index its grey twin.
        EXPECT_EQ(colourful(image), index % 2 == 1 || index == 0);
    }
    EXPECT_EQ(form->windowIcon().availableSizes(), QList<QSize>{QSize(26, 26)});
}

struct ImageUse {
    const char *name;
    Image image;
};

TEST(Menus, CommandsCarryTheirCaptionsAndImages)
{
    FormHolder form;
    const ImageUse uses[] = {{"fileMenu", Image::FileMenu},
                             {"refreshAllTablesAction", Image::Refresh},
                             {"refreshInterfacesAction", Image::Refresh},
                             {"refreshRoutesAction", Image::Refresh},
                             {"aboutAction", Image::About},
                             {"closeAction", Image::Close},
                             {"copyAction", Image::Copy},
                             {"deleteAction", Image::DeleteRow},
                             {"addRouteButton", Image::AddRoute},
                             {"deleteRouteButton", Image::DeleteRoute}};
    for (const ImageUse &use : uses) {
        SCOPED_TRACE(use.name);
        // Looked up as QObject because the table mixes a menu, actions and buttons, and a QAction
        // is not a widget.
        QObject *target = form->findChild<QObject *>(QString::fromLatin1(use.name));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(ImageOf(target), use.image);
    }
    QStringList captions;
    // Separators are written as "-", so that the grouping of the commands is checked together with
    // their order.
    for (QAction *action : form->fileMenu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, QStringList({"Refresh All Tables", "Refresh Interfaces", "Refresh Routes", "-", "About",
                                     "-", "Close"}));
    // "File" shows, with F as its mnemonic.
    EXPECT_EQ(form->fileMenu->title(), QStringLiteral("&File"));
    // iconText drops the mnemonic marker, which shows that the ampersand in the title is taken as
    // a marker and not as a character.
    EXPECT_EQ(form->fileMenu->menuAction()->iconText(), QStringLiteral("File"));
    // F5 is the one key a command of the menu carries.
    for (QAction *action : form->fileMenu->actions())
        EXPECT_EQ(action->shortcut(), action == form->refreshAllTablesAction ? QKeySequence(Qt::Key_F5) : QKeySequence());
}

// Walks the named controls of both windows and asks for what a screen reader would be told, so a
// new control with an object name but no spoken name fails here without being added to any table.
TEST(Accessibility, EveryNamedControlHasASpokenName)
{
    FormHolder form;
    form->show();
    AboutWindow about;
    QList<QWidget *> widgets = form->findChildren<QWidget *>() + about.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Unnamed widgets and those with the qt_ prefix, which Qt gives to its own inner parts,
        // are not held to the rule.
        if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (widget == form->ipConfigValues && form->ipConfigValues->text().isEmpty())
            continue; // speaks its values once it has them
        SCOPED_TRACE(widget->objectName().toStdString());
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(widget);
        // The query can give null, and the next line uses the result.
        ASSERT_NE(spoken, nullptr);
        EXPECT_FALSE(spoken->text(QAccessible::Name).trimmed().isEmpty());
    }
    // Octets are indexed from 0 but spoken from 1, so index 0 is "Destination octet 1".
    EXPECT_EQ(form->destinationOctets[0]->accessibleName(), QStringLiteral("Destination octet 1"));
    EXPECT_EQ(form->metricField->accessibleName(), QStringLiteral("Metric"));
    EXPECT_EQ(form->adapterChoice->accessibleName(), QStringLiteral("Interface"));
}

} // namespace
