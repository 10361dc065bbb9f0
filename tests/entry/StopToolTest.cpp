// Giving up on a route tool that does not end: the status line says what
// runs, Cancel and Esc stop it, closing the window asks first, and a tool
// ended by a signal is reported as such.
#include "EntryWindow.h"

#include "support/Files.h"
#include "support/RouteRecorder.h"

#include "routes/CommandWait.h"
#include "widgets/Controls.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <signal.h>

#include <functional>
#include <string>

namespace {

const Texts kFull = {"10", "0", "0", "0", "255", "0", "0", "0", "1"};
const QString kRunning = QStringLiteral(u"Running: route ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 1 IF 2…");
const QString kStopped = QStringLiteral("The route tool was stopped; the table is as shown.");
const QString kQuestion = QStringLiteral("The route tool is still running. Stop it and close the window?");

// The state letter of a process in /proc, or 0 when there is none any more.
char ProcessState(pid_t pid)
{
    const std::string text = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    // Searches from the end because the process name in parentheses may itself hold a ")".
    const std::size_t end = text.rfind(')');
    // In "42 (route) S 1" the bracket is at 9 and the letter at 11. A process that has ended but
    // was not waited for still has a letter, Z, so 0 also shows that it was reaped.
    return end == std::string::npos || end + 2 >= text.size() ? 0 : text[end + 2];
}

class StopTool : public EntryWindow {
protected:
    StopTool() { setenv("ROUTE_HANG", "1", 1); }
    // The limit outlives the window, so a test that shortened it must not pass it on to the next
    // one.
    ~StopTool() override { SetAnswerLimit(std::chrono::seconds(60)); }

    QString status() const { return form().commandOutcome->text(); }

    // The stand-in's pid once it has started, else 0.
    pid_t toolPid() const
    {
        const std::vector<std::string> details = recorder.details();
        // Skips the four characters of "pid="; stoi then stops at the first character that is not
        // a digit.
        return details.empty() ? 0 : std::stoi(details[0].substr(details[0].find("pid=") + 4));
    }

    // Clicks Add and, while the tool runs, calls `step` every 20 ms until it
    // answers true. After 10 s without that the tool is killed, so a test
    // that fails does not hang.
    void addWhileRunning(const std::function<bool()> &step)
    {
        preset(kFull);
        int ticks = 0;
        bool done = false;
        QTimer timer(&form());
        QObject::connect(&timer, &QTimer::timeout, &form(), [&] {
            // Ticks go on while the tool is being stopped, and done keeps the step from running
            // again then. Ticks before the tool has started are not counted towards the limit.
            if (done || toolPid() == 0)
                return;
            done = step();
            // 500 ticks of 20 ms make the 10 s.
            if (!done && ++ticks == 500) {
                ADD_FAILURE() << "the step never finished; status: " << status().toStdString();
                kill(toolPid(), SIGKILL);
                done = true;
            }
        });
        timer.start(20);
        // Returns only when the tool has ended; the timer's calls above all happen inside this
        // line.
        QTest::mouseClick(form().addRouteButton, Qt::LeftButton);
        timer.stop();
        pid = toolPid();
    }

    RouteRecorder recorder;
    pid_t pid = 0;
};

struct WayOut {
    const char *name;
    const char *hang;                       // ROUTE_HANG: "deaf" ignores SIGTERM
    // Takes the window as an argument because the rows are built outside any test, where no
    // fixture exists yet.
    std::function<void(MainWindow &)> giveUp;
};

class StopsTheTool : public StopTool, public ::testing::WithParamInterface<WayOut> {};

} // namespace

TEST_P(StopsTheTool, AndTheStatusLineSaysSo)
{
    setenv("ROUTE_HANG", GetParam().hang, 1);
    QString runningText;
    bool cancelShown = false;
    addWhileRunning([&] {
        // Both values are taken before giving up, since the stop changes the status text and hides
        // the button.
        runningText = status();
        cancelShown = form().cancelCommandButton->isVisible();
        GetParam().giveUp(form());
        return true;
    });
    EXPECT_EQ(runningText, kRunning);
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(status(), kStopped);
    EXPECT_FALSE(form().cancelCommandButton->isVisible());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ProcessState(pid), 0) << "the tool is still there";
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
    // The window takes input again.
    unsetenv("ROUTE_HANG");
    QTest::mouseClick(form().deleteRouteButton, Qt::LeftButton);
    // One line from the stopped Add and one from this Delete.
    EXPECT_EQ(recorder.lines().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, StopsTheTool,
    ::testing::Values(
        WayOut{"Cancel", "1", [](MainWindow &form) { QTest::mouseClick(form.cancelCommandButton, Qt::LeftButton); }},
        WayOut{"Esc", "1", [](MainWindow &form) { QTest::keyClick(form.destinationOctets[0], Qt::Key_Escape); }},
        WayOut{"CancelOfAToolDeafToSigterm", "deaf",
               [](MainWindow &form) { QTest::mouseClick(form.cancelCommandButton, Qt::LeftButton); }}),
    [](const auto &info) { return std::string(info.param.name); });

// The fields hold a complete route, so the Delete click or the Return would add a second command
// line if either were kept for later. Only the Cancel click gets through.
TEST_F(StopTool, OtherInputMeanwhileStaysDropped)
{
    addWhileRunning([&] {
        QTest::mouseClick(form().deleteRouteButton, Qt::LeftButton);
        QTest::keyClick(form().destinationOctets[0], Qt::Key_Return);
        QTest::mouseClick(form().cancelCommandButton, Qt::LeftButton);
        return true;
    });
    EXPECT_EQ(recorder.lines().size(), 1u) << "a click made while the tool ran was run";
    EXPECT_EQ(status(), kStopped);
}

struct CloseWay {
    const char *name;
    std::function<void(MainWindow &)> close;
};

class ClosingAsks : public StopTool, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(ClosingAsks, AndCloseStopsTheToolAndClosesOnlyWhenConfirmed)
{
    // Given out in this order: the first close is refused, the second confirmed.
    dialogs.answers = {DialogAnswer::Cancel, DialogAnswer::Ok};
    int state = 0;
    bool runningAfterNo = false;
    addWhileRunning([&] {
        if (state == 0) {
            GetParam().close(form());
            state = 1;
        } else if (state == 1 && dialogs.shown.size() == 1) {
            // Looked at on a later tick than the first close, so a stop wrongly begun by the
            // refused question has had time to show.
            runningAfterNo = ProcessState(toolPid()) != 0 && form().isVisible();
            GetParam().close(form());
            state = 2;
        }
        // Stays false until the second question has been recorded, which keeps the timer calling
        // the step.
        return dialogs.shown.size() == 2;
    });
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const DialogRequest &asked : dialogs.shown) {
        EXPECT_EQ(asked.text, kQuestion);
        EXPECT_TRUE(asked.okCancel);
        EXPECT_EQ(asked.icon, DialogIcon::Warning);
    }
    EXPECT_TRUE(runningAfterNo) << "answering Cancel stopped the tool or closed the window";
    EXPECT_EQ(status(), kStopped);
    EXPECT_EQ(ProcessState(pid), 0) << "the tool is still there";
    // Waits for the window to go, as it may still be visible when the click returns.
    QTRY_VERIFY(!form().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingAsks,
    ::testing::Values(CloseWay{"CloseButton", [](MainWindow &form) { form.close(); }},
                      CloseWay{"CtrlQ", [](MainWindow &form) { QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StopTool, AToolThatDoesNotAnswerIsSaidToAfterTheLimit)
{
    SetAnswerLimit(std::chrono::milliseconds(100));
    QString said;
    addWhileRunning([&] {
        // Answering false makes the timer ask again until the text changes, which takes at least
        // the 100 ms set above.
        if (status() == kRunning)
            return false;
        said = status();
        QTest::mouseClick(form().cancelCommandButton, Qt::LeftButton);
        return true;
    });
    EXPECT_EQ(said, QStringLiteral("The route tool does not answer: route ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 1 IF 2"));
    EXPECT_EQ(status(), kStopped);
}

TEST_F(StopTool, AToolKilledAfterItWroteALineIsReportedByItsSignal)
{
    setenv("ROUTE_SAY_FIRST", "hanging", 1);
    addWhileRunning([&] {
        kill(toolPid(), SIGKILL);
        return true;
    });
    // Signal 9 is SIGKILL. The test and not the window ended the tool, so the label names the
    // signal and shows neither the stopped text nor the line the tool wrote first.
    EXPECT_EQ(status(), QStringLiteral("The route tool was ended by signal 9."));
}
