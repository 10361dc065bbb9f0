/*
 * Drives the window's commands and the guarded entry as a user would, then checks what comes out:
 * message boxes, opened links and the way the process ends. DialogRecorder and LinkRecorder
 * collect what the code raises, so a test makes its recorder first, acts, and then reads the
 * recorded list. The Close test differs because its command ends the process: PressClose runs in a
 * child process, and its exit status and marks tell the parent how far it came.
 */
#include "support/ExitMarks.h"
#include "support/LinkRecorder.h"
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"

#include "widgets/Application.h"
#include "app/Entry.h"
#include "app/AboutWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(HandlerException, IsShownInTheErrorBoxAndTheWindowGoesOn)
{
    FormHolder form;
    form->show();
    DialogRecorder dialogs;
    // The group box is the button's parent, so the button goes with the form and needs no delete
    // here.
    auto *button = new QPushButton(QStringLiteral("Fail"), form->routeEntryBox);
    button->setGeometry(0, 250, 60, 20);
    button->show();
    int runs = 0;
    QObject::connect(button, &QPushButton::clicked, [&runs] {
        ++runs;
        // Qt's event delivery does not turn an exception into a message. The lines after the click
        // are reached only if something between the two catches it.
        throw Exception("Handler failed");
    });

    QTest::mouseClick(button, Qt::LeftButton);
    // An ASSERT, since the next lines index the first entry and would read past the end of an
    // empty list.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Error);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Handler failed"));
    EXPECT_EQ(dialogs.shown[0].caption, form->windowTitle());

    // The window keeps taking input.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(form->isVisible());
    // Cleared first, so that the text is exactly the typed key and not an old value with 5 added.
    form->metricField->clear();
    QTest::keyClicks(form->metricField, QStringLiteral("5"));
    EXPECT_EQ(form->metricField->text(), QStringLiteral("5"));
}

TEST(EntryGuard, ShowsAnEscapingExceptionAndReturnsZero)
{
    DialogRecorder dialogs;
    Application->Title = QStringLiteral("Trellith");
    // The result is 0 for an Exception, for a thrown int and for a normal return. Only the first
    // two raise a dialog, hence two entries after three calls.
    EXPECT_EQ(RunGuarded([] { throw Exception("Window cannot be created"); }), 0);
    EXPECT_EQ(RunGuarded([] { throw 42; }), 0);
    EXPECT_EQ(RunGuarded([] {}), 0);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Error);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Trellith"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Window cannot be created"));
    // Anything else is shown without text.
    EXPECT_EQ(dialogs.shown[1].icon, DialogIcon::Error);
    EXPECT_EQ(dialogs.shown[1].text, QString());
}

TEST(AboutCommand, ShowsTheAboutWindowModally)
{
    FormHolder form;
    // The test puts its own window in the global pointer and restores the former one at the end,
    // so other tests find what they had.
    AboutWindow *saved = theAboutWindow;
    theAboutWindow = new AboutWindow;
    form->show();
    bool wasModal = false;
    // The trigger below does not return while the modal window is open. This timer is queued
    // beforehand and fires in the modal event loop, where it notes the state and closes the
    // window; without it the test would hang.
    QTimer::singleShot(0, [&] {
        wasModal = theAboutWindow->isVisible() && QApplication::activeModalWidget() == theAboutWindow;
        theAboutWindow->reject();
    });
    form->aboutAction->trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(theAboutWindow->isVisible());
    delete theAboutWindow;
    theAboutWindow = saved;
}


TEST(AboutWindow, EachLinkOpensExactlyItsCaptionOtherLabelsNothing)
{
    AboutWindow about;
    about.show();
    LinkRecorder links;
    QLabel *products[] = {about.otherProductLinks[0], about.otherProductLinks[1], about.otherProductLinks[2], about.otherProductLinks[3],
                          about.otherProductLinks[4], about.otherProductLinks[5], about.otherProductLinks[6], about.otherProductLinks[7]};
    QStringList captions;
    for (QLabel *link : products) {
        SCOPED_TRACE(link->objectName().toStdString());
        EXPECT_TRUE(link->text().startsWith(QStringLiteral(TRELLITH_MAKER_URL)));
        QTest::mouseClick(link, Qt::LeftButton);
        captions << link->text();
    }
    // Captions were gathered in click order, so one comparison checks the target, the order and
    // that each click opened exactly one link.
    EXPECT_EQ(links.opened, captions);
    // A set drops duplicates: two links with the same caption would give 7.
    EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), 8);

    links.opened.clear();
    QTest::mouseClick(about.makerLink, Qt::LeftButton);
    EXPECT_EQ(links.opened, QStringList{about.makerLink->text()});
    EXPECT_EQ(about.makerLink->text(), QStringLiteral(TRELLITH_MAKER_URL));

    // Names, descriptions and the header react to nothing.
    links.opened.clear();
    for (QLabel *label : about.otherProductsPanel->findChildren<QLabel *>())
        if (!std::count(std::begin(products), std::end(products), label))
            QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(about.productName, Qt::LeftButton);
    EXPECT_TRUE(links.opened.isEmpty());
    // Pins the number of labels searched, so the loop above cannot pass by finding none.
    EXPECT_EQ(about.otherProductsPanel->findChildren<QLabel *>().size(), 24);

    // openProductLink ignores a sender that is not a label.
    about.openProductLink(about.otherProductsPanel);
    EXPECT_TRUE(links.opened.isEmpty());
}

TEST(AboutWindow, LinkLabelsOpenWithTheKeyboardToo)
{
    AboutWindow about;
    about.show();
    LinkRecorder links;
    about.otherProductLinks[2]->setFocus();
    QTest::keyClick(about.otherProductLinks[2], Qt::Key_Return);
    EXPECT_EQ(links.opened, QStringList{about.otherProductLinks[2]->text()});
}

// Close ends the process at once through the standard exit: the exit
// handlers run, the window gets no close event and Close does not return.
void PressClose()
{
    FormHolder form;
    form->show();
    CloseWatch watch;
    form->installEventFilter(&watch);
    // Handlers registered with atexit run on std::exit but not on _Exit or abort, so this mark
    // tells the exits apart.
    std::atexit([] { Mark("exit handlers ran"); });
    form->closeAction->trigger();
    Mark("Close returned");
    // Reached only if Close returns. Status 3 then fails the check for 0, and _Exit skips the
    // handler, so its mark is missing too.
    std::_Exit(3);
}

TEST(CloseCommandDeathTest, EndsTheProcessAtOnceWithStatusZeroWithoutClosing)
{
    EXPECT_EXIT(PressClose(), ::testing::ExitedWithCode(0), MarksAre({"exit handlers ran"}));
}

} // namespace

