#include "support/FormFixture.h"
#include "support/Files.h"

#include "app/MainWindow.h"
#include "app/AboutWindow.h"
#include "routes/RouteLists.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

// The program's own start: the lists are filled before the window shows,
// following changes and the update check start once it has been painted.
TEST(Start, WhatTheFirstFrameDoesNotNeedWaitsForTheFirstPaint)
{
    UseTypicalNetwork();
    Fixture().state.routes.push_back({inet_addr("198.51.100.0"), inet_addr("255.255.255.0"), 0, 2, 1});
    Fixture().changed();
    MainWindow form(nullptr, StartMode::AfterFirstPaint);
    EXPECT_EQ(form.activeRoutes->Count(), 1);
    EXPECT_GT(form.interfaces->Count(), 0);
    EXPECT_FALSE(form.windowTitle().isEmpty());
    EXPECT_EQ(form.liveUpdates, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.liveUpdates, nullptr) << "started before the window was shown";

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    EXPECT_NE(form.liveUpdates, nullptr);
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
