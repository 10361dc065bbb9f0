#include "support/FormFixture.h"
#include "support/Files.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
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
    TForm1 form(nullptr, TStart::AfterFirstPaint);
    EXPECT_EQ(form.ListView2->Count(), 1);
    EXPECT_GT(form.ListView3->Count(), 0);
    EXPECT_FALSE(form.windowTitle().isEmpty());
    EXPECT_EQ(form.Live, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Live, nullptr) << "started before the window was shown";

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    EXPECT_NE(form.Live, nullptr);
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
        TForm1 form(nullptr, TStart::AfterFirstPaint);
        EXPECT_EQ(form.ListView1->Count(), 0);
        WriteAll(store, "198.51.100.0,255.255.255.0,192.0.2.254,1\n");
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.ListView1->Count() == 1; }));
    }
    SetPersistentStorePath({});
}

TEST(Start, TheWholeStartRunsOnce)
{
    UseTypicalNetwork();
    TForm1 form;
    LiveUpdates *live = form.Live;
    ASSERT_NE(live, nullptr);
    form.FinishStart();
    EXPECT_EQ(form.Live, live);
}

TEST(AboutCommand, BuildsTheAboutWindowWhenFirstOpened)
{
    FormHolder form;
    TForm2 *saved = Form2;
    Form2 = nullptr;
    form->show();
    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        wasModal = Form2 && Form2->isVisible() && QApplication::activeModalWidget() == Form2;
        if (Form2)
            Form2->reject();
    });
    form->About2->trigger();
    EXPECT_TRUE(wasModal);
    ASSERT_NE(Form2, nullptr);
    delete Form2;
    Form2 = saved;
}

} // namespace
