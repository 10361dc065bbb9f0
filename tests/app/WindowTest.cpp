#include "support/FormFixture.h"

#include "widgets/Controls.h"
#include "widgets/ListView.h"
#include "app/Unit2.h"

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

int TabImage(const TForm1 &form, QWidget *page)
{
    const int index = ImageIndexOf(page);
    // The icon shown must be that very image of the list.
    const auto *tabs = form.Routes;
    EXPECT_EQ(tabs->tabIcon(tabs->indexOf(page)).cacheKey(), form.ImageList1->Icon(index).cacheKey());
    return index;
}

TEST(TabImages, GreyedBeforeShowingThenFollowTheShownPage)
{
    FormHolder form;
    EXPECT_EQ(TabImage(*form, form->TabSheet3), 24);
    EXPECT_EQ(TabImage(*form, form->TabSheet4), 26);

    form->show();
    EXPECT_EQ(TabImage(*form, form->TabSheet3), 23);
    EXPECT_EQ(TabImage(*form, form->TabSheet4), 26);

    form->Routes->setCurrentWidget(form->TabSheet4);
    EXPECT_EQ(TabImage(*form, form->TabSheet3), 24);
    EXPECT_EQ(TabImage(*form, form->TabSheet4), 25);

    QTest::mouseClick(form->Routes->tabBar(), Qt::LeftButton, {},
                      form->Routes->tabBar()->tabRect(0).center());
    EXPECT_EQ(form->Routes->currentWidget(), form->TabSheet3);
    EXPECT_EQ(TabImage(*form, form->TabSheet3), 23);
    EXPECT_EQ(TabImage(*form, form->TabSheet4), 26);
}

TEST(Splitters, VerticalBarKeepsItsPercentageHorizontalBarItsPixels)
{
    FormHolder form;
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->RzSplitter1->contentsRect().width(), 758);
    EXPECT_NEAR(form->RzSplitter1->Position(), 477, 2);
    EXPECT_EQ(form->RzSplitter2->Position(), 200);

    for (QSize size : {QSize(1200, 800), QSize(600, 450), QSize(1000, 520)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        QApplication::processEvents();
        const int width = form->RzSplitter1->contentsRect().width();
        EXPECT_NEAR(form->RzSplitter1->Position(), 0.63 * width, 1);
        EXPECT_EQ(form->RzSplitter2->Position(), 200);
    }
}

TEST(Splitters, BarMovedByTheUserKeepsItsNewPlace)
{
    FormHolder form;
    form->show();
    form->RzSplitter2->SetPosition(150);
    form->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(form->RzSplitter2->Position(), 150);
}

bool PopupOpensOn(const TForm1 &form, TListView *list)
{
    form.PopupMenu1->hide();
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    const bool opened = form.PopupMenu1->isVisible();
    form.PopupMenu1->hide();
    return opened;
}

TEST(PopupMenu, OpensOnBothRouteListsButNotOnTheInterfaceList)
{
    FormHolder form;
    form->show();
    EXPECT_TRUE(PopupOpensOn(*form, form->ListView1));
    form->Routes->setCurrentWidget(form->TabSheet4);
    EXPECT_TRUE(PopupOpensOn(*form, form->ListView2));
    EXPECT_FALSE(PopupOpensOn(*form, form->ListView3));
}

struct Placement {
    const char *name;
    QRect geometry; // width or height 0: not checked
};

TEST(Layout, RouteEntryPanelControlsSitWhereDesigned)
{
    FormHolder form;
    form->show();
    const Placement placements[] = {
        {"Label1", {8, 24, 0, 0}},       {"Label2", {8, 56, 0, 0}},       {"Label3", {8, 88, 0, 0}},
        {"Label4", {8, 120, 0, 0}},      {"Label5", {8, 152, 0, 0}},      {"Label11", {116, 24, 0, 0}},
        {"Label12", {116, 56, 0, 0}},    {"ComboBox1", {128, 24, 0, 0}}, // width: see Fit
        {"Edit1", {128, 56, 25, 21}},    {"Edit2", {152, 56, 25, 21}},    {"Edit3", {176, 56, 25, 21}},
        {"Edit4", {200, 56, 25, 21}},    {"Edit5", {128, 88, 25, 21}},    {"Edit6", {152, 88, 25, 21}},
        {"Edit7", {176, 88, 25, 21}},    {"Edit8", {200, 88, 25, 21}},    {"Edit9", {128, 120, 25, 21}},
        {"CheckBox1", {192, 154, 17, 17}}, {"RzBitBtn1", {16, 199, 113, 0}}, {"RzBitBtn2", {136, 199, 113, 0}},
    };
    for (const Placement &p : placements) {
        SCOPED_TRACE(p.name);
        auto *widget = form->GroupBox5->findChild<QWidget *>(QString::fromLatin1(p.name));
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
    EXPECT_EQ(form->GroupBox2->height(), 113);
    EXPECT_EQ(form->GroupBox5->height(), 276);
    EXPECT_EQ(form->GroupBox5->y(), form->GroupBox2->y() + 113);
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_EQ(form->Panel1->height(), 84);
    EXPECT_EQ(form->Routes->currentWidget(), form->TabSheet3);
    EXPECT_EQ(form->Edit9->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Label13->text(), QStringLiteral("DNS\nIP\nSubnet mask\nHost\nDomain"));
    // The values label has room for five lines of values before it gets any.
    form->Label14->setText(QStringLiteral("192.0.2.53\n192.0.2.10\n255.255.255.0\nhost\nexample.com"));
    EXPECT_GE(form->Label14->height(), form->Label14->sizeHint().height());
    EXPECT_GE(form->Label14->width(), form->Label14->sizeHint().width());
}

struct FontCase {
    const char *name;
    const char *family;
    int points;
    bool bold;
};

TEST(Layout, ControlsAskForTheirFonts)
{
    FormHolder form;
    const FontCase fonts[] = {
        {"Form1", "Times New Roman", 8, false},      {"GroupBox1", "Times New Roman", 12, true},
        {"GroupBox2", "Times New Roman", 12, true},  {"GroupBox5", "Times New Roman", 12, true},
        {"Routes", "Times New Roman", 12, true},     {"ListView1", "Times New Roman", 10, false},
        {"ListView2", "Times New Roman", 10, false}, {"ListView3", "Times New Roman", 10, false},
        {"Label13", "Times New Roman", 10, false},   {"Label1", "Times New Roman", 12, false},
        {"Label11", "MS Sans Serif", 18, false},     {"Edit1", "MS Sans Serif", 8, false},
        {"ComboBox1", "Times New Roman", 10, false}, {"RzBitBtn2", "Times New Roman", 10, false},
        {"Label10", "Times New Roman", 14, true},    {"Label9", "Times New Roman", 12, false},
    };
    for (const FontCase &f : fonts) {
        SCOPED_TRACE(f.name);
        QWidget *widget = QString::fromLatin1(f.name) == QStringLiteral("Form1")
                              ? &*form
                              : form->findChild<QWidget *>(QString::fromLatin1(f.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->font().family(), QString::fromLatin1(f.family));
        EXPECT_EQ(widget->font().pointSize(), f.points);
        EXPECT_EQ(widget->font().bold(), f.bold);
    }
    EXPECT_TRUE(form->Label9->font().underline());
}

TEST(Layout, RouteListsHaveTheirColumns)
{
    FormHolder form;
    const QStringList routeColumns{"Destination", "Network Mask", "Gateway", "Interface"};
    for (TListView *list : {form->ListView1, form->ListView2}) {
        ASSERT_EQ(list->model()->columnCount(), 4);
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), routeColumns[column]);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(list->columnWidth(column), 110);
    }
    EXPECT_EQ(form->ListView3->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Index"));
    EXPECT_EQ(form->ListView3->columnWidth(0), 50);
}

TEST(ImageList, TwentyNineImagesColouredPicturesFollowedByGreyedTwins)
{
    FormHolder form;
    const TImageList *images = form->ImageList1;
    ASSERT_EQ(images->Count(), 29);
    auto picture = [&](int index) { return images->Icon(index).pixmap(16, 16).toImage(); };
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
        ASSERT_EQ(image.size(), QSize(16, 16));
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += image.pixelColor(x, y).alpha() > 0;
        EXPECT_GT(drawn, 20);
        // Odd indexes hold the coloured pictures, each next index its grey twin.
        EXPECT_EQ(colourful(image), index % 2 == 1 || index == 0);
    }
    EXPECT_EQ(form->windowIcon().availableSizes(), QList<QSize>{QSize(26, 26)});
}

struct ImageUse {
    const char *name;
    int index;
};

TEST(Menus, CommandsCarryTheirCaptionsAndImages)
{
    FormHolder form;
    const ImageUse uses[] = {{"File1", 27}, {"RefreshAllTables1", 13}, {"RefreshInterfaces1", 13},
                             {"Refr1", 13}, {"About2", 15},            {"Close2", 17},
                             {"Copy1", 19}, {"Delete1", 21},           {"RzBitBtn1", 9},
                             {"RzBitBtn2", 11}};
    for (const ImageUse &use : uses) {
        SCOPED_TRACE(use.name);
        QObject *target = form->findChild<QObject *>(QString::fromLatin1(use.name));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(ImageIndexOf(target), use.index);
    }
    QStringList captions;
    for (QAction *action : form->File1->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, QStringList({"Refresh All Tables", "Refresh Interfaces", "Refresh Routes", "-", "About",
                                     "-", "Close"}));
    // "File" shows, with F as its mnemonic.
    EXPECT_EQ(form->File1->title(), QStringLiteral("&File"));
    EXPECT_EQ(form->File1->menuAction()->iconText(), QStringLiteral("File"));
    // F5 is the one key a command of the menu carries.
    for (QAction *action : form->File1->actions())
        EXPECT_EQ(action->shortcut(), action == form->RefreshAllTables1 ? QKeySequence(Qt::Key_F5) : QKeySequence());
}

TEST(Accessibility, EveryNamedControlHasASpokenName)
{
    FormHolder form;
    form->show();
    TForm2 about;
    QList<QWidget *> widgets = form->findChildren<QWidget *>() + about.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (widget == form->Label14 && form->Label14->text().isEmpty())
            continue; // speaks its values once it has them
        SCOPED_TRACE(widget->objectName().toStdString());
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(spoken, nullptr);
        EXPECT_FALSE(spoken->text(QAccessible::Name).trimmed().isEmpty());
    }
    EXPECT_EQ(form->Edit1->accessibleName(), QStringLiteral("Destination octet 1"));
    EXPECT_EQ(form->Edit9->accessibleName(), QStringLiteral("Metric"));
    EXPECT_EQ(form->ComboBox1->accessibleName(), QStringLiteral("Interface"));
}

} // namespace
