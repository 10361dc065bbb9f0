#include "support/FormFixture.h"
#include "support/Files.h"

#include "app/MainWindow.h"
#include "app/AboutWindow.h"
#include "allroutes/AllRouteModel.h"
#include "allroutes/AllRoutesPage.h"
#include "widgets/ListView.h"
#include "routes/RouteLists.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

// The program's own start: what the first frame shows is filled before the
// window shows; Active Routes, on a page it does not show, following changes
// and the update check once it has been painted.
TEST(Start, WhatTheFirstFrameDoesNotNeedWaitsForTheFirstPaint)
{
    UseTypicalNetwork();
    Fixture().state.routes.push_back({inet_addr("198.51.100.0"), inet_addr("255.255.255.0"), 0, 2, 1});
    Fixture().changed();
    QTemporaryDir directory;
    const std::string store = directory.filePath(QStringLiteral("persistent-routes")).toStdString();
    WriteAll(store, "198.51.100.0,255.255.255.0,192.0.2.254,1\n");
    SetPersistentStorePath(store);
    MainWindow form(nullptr, StartMode::AfterFirstPaint);
    EXPECT_EQ(form.persistentRoutes->Count(), 1);
    EXPECT_EQ(form.activeRoutes->Count(), 0);
    EXPECT_GT(form.interfaces->Count(), 0);
    EXPECT_FALSE(form.windowTitle().isEmpty());
    EXPECT_EQ(form.liveUpdates, nullptr);
    // All Routes is not on the first frame: its controls wait, its undo does not.
    EXPECT_EQ(form.allRoutesPage->filterField, nullptr);
    EXPECT_EQ(form.allRoutesPage->routes, nullptr);
    EXPECT_NE(form.allRoutesPage->undo, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.liveUpdates, nullptr) << "started before the window was shown";

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    SetPersistentStorePath({});
    EXPECT_NE(form.liveUpdates, nullptr);
    EXPECT_EQ(form.activeRoutes->Count(), 1);
    ASSERT_NE(form.allRoutesPage->routes, nullptr);
    EXPECT_FALSE(form.allRoutesPage->routes->isVisible());
    form.routePages->setCurrentWidget(form.allRoutesPage);
    EXPECT_TRUE(form.allRoutesPage->routes->isVisible());
}

// A page shown before the rest of the start has run builds its controls as
// it shows, and they show with it.
TEST(Start, AllRoutesShownFirstShowsItsControls)
{
    UseTypicalNetwork();
    Fixture().state.routes.push_back({inet_addr("198.51.100.0"), inet_addr("255.255.255.0"), 0, 2, 1});
    Fixture().changed();
    MainWindow form(nullptr, StartMode::AfterFirstPaint);
    form.routePages->setCurrentWidget(form.allRoutesPage);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    AllRoutesPage *page = form.allRoutesPage;
    ASSERT_NE(page->filterField, nullptr);
    for (QWidget *control : std::initializer_list<QWidget *>{page->filterField, page->routes, page->addButton, page->rules})
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
    EXPECT_GT(page->rows->count(), 0);
    // Ctrl+F on a page not yet built finds its filter field.
    MainWindow other(nullptr, StartMode::AfterFirstPaint);
    other.allRoutesPage->focusFilter();
    EXPECT_NE(other.allRoutesPage->filterField, nullptr);
}

// The store is watched only after the first paint: what it gained before
// then still shows.
TEST(Start, AStoreWrittenBeforeTheFirstPaintShows)
{
    UseTypicalNetwork();
    QTemporaryDir directory;
    const std::string store = directory.filePath(QStringLiteral("persistent-routes")).toStdString();
    SetPersistentStorePath(store);
    {
        MainWindow form(nullptr, StartMode::AfterFirstPaint);
        EXPECT_EQ(form.persistentRoutes->Count(), 0);
        WriteAll(store, "198.51.100.0,255.255.255.0,192.0.2.254,1\n");
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.persistentRoutes->Count() == 1; }));
    }
    SetPersistentStorePath({});
}

TEST(Start, TheWholeStartRunsOnce)
{
    UseTypicalNetwork();
    MainWindow form;
    LiveUpdates *live = form.liveUpdates;
    ASSERT_NE(live, nullptr);
    form.finishStart();
    EXPECT_EQ(form.liveUpdates, live);
}

TEST(AboutCommand, BuildsTheAboutWindowWhenFirstOpened)
{
    FormHolder form;
    AboutWindow *saved = theAboutWindow;
    theAboutWindow = nullptr;
    form->show();
    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        wasModal = theAboutWindow && theAboutWindow->isVisible() && QApplication::activeModalWidget() == theAboutWindow;
        if (theAboutWindow)
            theAboutWindow->reject();
    });
    form->aboutAction->trigger();
    EXPECT_TRUE(wasModal);
    ASSERT_NE(theAboutWindow, nullptr);
    delete theAboutWindow;
    theAboutWindow = saved;
}

} // namespace
