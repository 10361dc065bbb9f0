// The status line under the window: what the last route command came to,
// readable by a screen reader, selectable and copyable.
#include "EntryWindow.h"

#include "support/RouteRecorder.h"

#include "routes/CommandRunner.h"
#include "widgets/Controls.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <cstdlib>

namespace {

const Texts kFull = {"10", "0", "0", "0", "255", "0", "0", "0", "1"};

class StatusLine : public EntryWindow {
protected:
    QString status() const { return form().commandOutcome->text(); }
    void clickAdd() const { QTest::mouseClick(form().addRouteButton, Qt::LeftButton); }
    void clickDelete() const { QTest::mouseClick(form().deleteRouteButton, Qt::LeftButton); }
    RouteRecorder recorder;
};

} // namespace

TEST_F(StatusLine, SaysWhatASuccessfulCommandChanged)
{
    preset(kFull);
    clickAdd();
    EXPECT_EQ(status(), QStringLiteral("Added 10.0.0.0/8 via 192.0.2.254 dev eth0 metric 1"));
    clickDelete();
    EXPECT_EQ(status(), QStringLiteral("Deleted 10.0.0.0/8"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StatusLine, ARefusalShowsTheToolsOwnLineAndNoBox)
{
    setenv("ROUTE_STDERR", "The route addition failed: File exists.", 1);
    setenv("ROUTE_EXIT_CODE", "1", 1);
    preset(kFull);
    clickAdd();
    EXPECT_EQ(status(), QStringLiteral("The route addition failed: File exists."));
    EXPECT_TRUE(dialogs.shown.empty());
}

// Unlike the other refusal, the tool's line is not shown as it is; the window puts its own
// sentence in its place.
TEST_F(StatusLine, ADismissedAuthenticationReadsAsSuch)
{
    setenv("ROUTE_STDERR", "The route change failed: The authentication was dismissed.", 1);
    setenv("ROUTE_EXIT_CODE", "1", 1);
    preset(kFull);
    clickDelete();
    EXPECT_EQ(status(), QStringLiteral("The authentication was dismissed; no route was changed."));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StatusLine, IncorrectFieldsLeaveTheLastOutcome)
{
    preset(kFull);
    // Leaves a real outcome in the label, so that the refused click below has something it could
    // wrongly overwrite.
    clickAdd();
    const QString before = status();
    preset({"10", "", "0", "0", "255", "0", "0", "0", "1"});
    clickAdd();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Incorrect IP")});
    EXPECT_EQ(status(), before);
}

TEST_F(StatusLine, AMissingToolGivesTheErrorBoxAndSaysSo)
{
    SetCommandSearchDirectory(recorder.path("nowhere"));
    // Copied into a string because the pointer from getenv may not survive the setenv that
    // follows.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", recorder.path("nowhere").c_str(), 1);
    preset(kFull);
    clickAdd();
    // Restored before the ASSERT, which would leave the test on failure and keep the changed PATH
    // for later tests.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Error);
    EXPECT_EQ(status(), QStringLiteral("The route tool could not be started."));
}

TEST_F(StatusLine, IsSpokenSelectableAndCopyable)
{
    QLabel *line = form().commandOutcome;
    EXPECT_EQ(line->parentWidget(), form().statusBar());
    EXPECT_TRUE(line->textInteractionFlags().testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    preset(kFull);
    clickAdd();
    const QString said = QStringLiteral("Added 10.0.0.0/8 via 192.0.2.254 dev eth0 metric 1");
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), said);

    // Makes sure the text found at the end comes from this copy and not from an earlier one.
    QApplication::clipboard()->clear();
    line->setFocus(Qt::OtherFocusReason);
    line->setSelection(0, int(said.size()));
    EXPECT_EQ(line->selectedText(), said);
    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), said);
}

TEST_F(StatusLine, TheWindowPaintsWhileTheToolSleepsAndAClickMeanwhileIsNotRunLater)
{
    setenv("ROUTE_SLEEP_MS", "3000", 1);
    preset(kFull);
    int ticks = 0;
    QTimer timer(&form());
    QObject::connect(&timer, &QTimer::timeout, &form(), [&] {
        // Clicks Delete about half a second into the three-second sleep. The timer fires only if
        // the window keeps handling events while clickAdd waits.
        if (++ticks == 5)
            QTest::mouseClick(form().deleteRouteButton, Qt::LeftButton);
    });
    timer.start(100);
    const auto begun = std::chrono::steady_clock::now();
    clickAdd();
    const auto waited = std::chrono::steady_clock::now() - begun;
    timer.stop();
    // Gives a click that was merely put off the chance to run, so that the count of one command
    // below would catch it.
    QTest::qWait(50);
    EXPECT_GE(waited, std::chrono::milliseconds(2900));
    // Three seconds hold about 30 ticks; asking for 20 leaves room for a slow machine.
    EXPECT_GE(ticks, 20) << "the window's timer stopped while the tool ran";
    EXPECT_EQ(recorder.lines().size(), 1u) << "a click made while the tool ran was run";
    EXPECT_EQ(status(), QStringLiteral("Added 10.0.0.0/8 via 192.0.2.254 dev eth0 metric 1"));
}
