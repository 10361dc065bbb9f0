// The room each route page has: All Routes the whole client area, the two
// lists the window as designed, the tabs all in sight in a longer language,
// and a long outcome in the status line read whole.
#include "support/FormFixture.h"

#include "allroutes/AllRouteModel.h"
#include "allroutes/AllRoutesPage.h"
#include "app/Translation.h"
#include "widgets/Controls.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

void Show(MainWindow &form, QWidget *page)
{
    form.routePages->setCurrentWidget(page);
    QApplication::processEvents();
}

// Rows the list has room for, and its columns wholly in sight.
int RowsInSight(const ListView *list)
{
    return list->viewport()->height() / list->verticalHeader()->defaultSectionSize();
}

int ColumnsInSight(const ListView *list)
{
    int whole = 0;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        whole += list->columnViewportPosition(column) + list->columnWidth(column) <= list->viewport()->width();
    return whole;
}

TEST(PageRoom, AllRoutesTakesTheWholeClientAreaAndTheDesignComesBackAfter)
{
    UseTypicalNetwork();
    FormHolder form;
    form->show();
    QApplication::processEvents();
    Show(*form, form->allRoutesPage);
    EXPECT_TRUE(form->interfacesBox->isHidden());
    EXPECT_TRUE(form->rightPane->isHidden());
    const QRect client = form->mainSplitter->contentsRect();
    EXPECT_GE(form->routePages->width(), client.width() - 2);
    EXPECT_GE(form->routePages->height(), client.height() - 2);
    // At the design size: every column side by side, and rows to read.
    const ListView *list = form->allRoutesPage->routes;
    EXPECT_EQ(ColumnsInSight(list), AllRouteModel::kColumns);
    EXPECT_GE(RowsInSight(list), 15);

    Show(*form, form->persistentPage);
    EXPECT_TRUE(form->interfacesBox->isVisible());
    EXPECT_TRUE(form->rightPane->isVisible());
    EXPECT_NEAR(form->mainSplitter->Position(), 477, 2);
    EXPECT_EQ(form->leftSplitter->Position(), 200);

    // The window resized while All Routes shows: the bars come back where
    // they are kept, the one at its percentage, the other at its pixels.
    form->leftSplitter->SetPosition(150);
    Show(*form, form->allRoutesPage);
    form->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_GE(form->routePages->width(), form->mainSplitter->contentsRect().width() - 2);
    Show(*form, form->activePage);
    EXPECT_NEAR(form->mainSplitter->Position(), 0.63 * form->mainSplitter->contentsRect().width(), 1);
    EXPECT_EQ(form->leftSplitter->Position(), 150);
}

TEST(PageRoom, ARouteOfAnotherTypeSaysSoInItsFirstColumn)
{
    UseTypicalNetwork();
    net::Route hole;
    hole.destination = *net::ParsePrefix("203.0.113.0/24");
    hole.type = net::RouteType::Blackhole;
    net::Route plain;
    plain.destination = *net::ParsePrefix("2001:db8:5::/48");
    plain.hops.push_back({*net::ParseAddress("2001:db8::1"), 2});
    plain.metric = 1024;
    Fixture().state.otherRoutes = {hole, plain};
    Fixture().changed();
    FormHolder form;
    form->show();
    Show(*form, form->allRoutesPage);
    const AllRouteModel *rows = form->allRoutesPage->rows;
    ASSERT_EQ(rows->count(), 2);
    std::map<std::string, QString> firstColumn;
    for (int row = 0; row < rows->count(); ++row)
        firstColumn[rows->text(row, 0)] = rows->index(row, 0).data().toString();
    EXPECT_EQ(firstColumn["203.0.113.0/24"], "blackhole 203.0.113.0/24");
    EXPECT_EQ(firstColumn["2001:db8:5::/48"], "2001:db8:5::/48");
}

TEST(PageRoom, TheRouteTabsAreAllInSightInRussian)
{
    const Translation russian(QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_TRUE(russian.Loaded());
    UseTypicalNetwork();
    FormHolder form;
    form->show();
    QApplication::processEvents();
    const QTabBar *tabs = form->routePages->tabBar();
    ASSERT_EQ(tabs->count(), 3);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(tab))) << tabs->width();
        EXPECT_EQ(form->routePages->tabToolTip(tab), form->routePages->tabText(tab));
    }
    for (const auto *arrow : tabs->findChildren<QWidget *>())
        EXPECT_FALSE(arrow->isVisible()) << arrow->metaObject()->className();
    EXPECT_EQ(form->routePages->tabText(2), QStringLiteral(u"Все маршруты"));
}

TEST(PageRoom, ALongOutcomeTakesMoreLinesOfTheStatusLineNotMoreWidth)
{
    UseTypicalNetwork();
    FormHolder form;
    form->show();
    QApplication::processEvents();
    const int width = form->width();
    const int oneLine = form->commandOutcome->height();
    QString routes;
    for (int at = 0; at < 3; ++at)
        routes += QStringLiteral("2001:db8:%1::/48 via 2001:db8:1::fe, 2001:db8:1::fd dev wan1, wan2 metric 1024; ").arg(at);
    const QString text = QStringLiteral("Deleted 3 routes: ") + routes +
                         QStringLiteral("Undo cannot put back 2001:db8:0::/48: the route tool does not add routes "
                                        "with several next hops");
    form->showStatus(text);
    QLabel *outcome = form->commandOutcome;
    // The status bar and then the window lay themselves out again, each in turn.
    QTest::qWaitFor([&] { return outcome->height() > oneLine; }, 2000);
    EXPECT_EQ(form->width(), width);
    EXPECT_GT(outcome->height(), oneLine);
    EXPECT_GE(outcome->height(), outcome->heightForWidth(outcome->width()));
    EXPECT_LE(outcome->width(), form->width());
    EXPECT_EQ(outcome->text(), text);
    // A short one gives the line back.
    form->showStatus(QStringLiteral("Deleted 2001:db8:5::/48"));
    QTest::qWaitFor([&] { return outcome->height() == oneLine; }, 2000);
    EXPECT_EQ(outcome->height(), oneLine);
    EXPECT_FALSE(outcome->wordWrap());
}

} // namespace

