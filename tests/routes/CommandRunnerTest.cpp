#include "support/DialogRecorder.h"
#include "support/Files.h"
#include "support/RouteRecorder.h"
#include "support/ScopedEnv.h"

#include "routes/CommandRunner.h"
#include "routes/CommandWait.h"
#include "platform/Spawn.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace {

using Lines = std::vector<std::string>;


void WriteFile(const std::string &path, const std::string &text, mode_t mode = 0644)
{
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

// The state letter of a process in /proc, or 0 when there is none any more.
char ProcessState(pid_t pid)
{
    const std::string text = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = text.rfind(')');
    return end == std::string::npos || end + 2 >= text.size() ? 0 : text[end + 2];
}

bool BecomesZombie(pid_t pid)
{
    for (int i = 0; i < 1000; ++i) {
        if (ProcessState(pid) == 'Z')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The pid of the stand-in's first run, once it has written it.
pid_t FirstRunPid(const RouteRecorder &recorder)
{
    for (int i = 0; i < 1000; ++i) {
        const Lines details = recorder.details();
        if (!details.empty())
            return std::stoi(details[0].substr(details[0].find("pid=") + 4));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

void ExpectErrorBox(const DialogRecorder &dialogs)
{
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, DialogIcon::Error);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral(u"Внимание"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Error"));
    EXPECT_FALSE(dialogs.shown[0].okCancel);
}

} // namespace

TEST(RunCommand, RunsTheProgramWithEachArgumentAsGiven)
{
    RouteRecorder recorder;
    DialogRecorder dialogs;
    EXPECT_TRUE(RunCommand({"route", "DELETE", "10.0.0.0 extra", ""}, "Error", kUntilItEnds));
    EXPECT_EQ(recorder.lines(), Lines{"route DELETE 10.0.0.0 extra "});
    ASSERT_EQ(recorder.details().size(), 1u);
    EXPECT_TRUE(recorder.details()[0].starts_with("argc=4 ")) << recorder.details()[0];
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(RunCommand, ShowsTheErrorBoxWhenTheProgramIsNowhere)
{
    RouteRecorder recorder;
    SetCommandSearchDirectory(recorder.path(""));
    ScopedEnv path("PATH", recorder.path(""));
    DialogRecorder dialogs;
    EXPECT_FALSE(RunCommand({"route", "DELETE", "10.0.0.0"}, "Error", kUntilItEnds));
    ExpectErrorBox(dialogs);
    EXPECT_TRUE(recorder.lines().empty());
}

TEST(RunCommand, PassesOverAFileThatIsNotExecutable)
{
    RouteRecorder recorder;
    WriteFile(recorder.path("route"), "not a program\n", 0644);
    SetCommandSearchDirectory(recorder.path(""));
    ScopedEnv path("PATH", recorder.path(""));
    DialogRecorder dialogs;
    EXPECT_FALSE(RunCommand({"route"}, "Error", kUntilItEnds));
    ExpectErrorBox(dialogs);
}

TEST(RunCommand, NeverRunsAProgramFromTheCurrentDirectoryThroughPath)
{
    RouteRecorder recorder;
    SetCommandSearchDirectory(recorder.path(""));
    const std::string before = std::filesystem::current_path();
    ASSERT_EQ(chdir(RouteRecorder::Directory().c_str()), 0);
    DialogRecorder dialogs;
    for (const char *relative : {"", ".", "::"}) {
        ScopedEnv path("PATH", relative);
        EXPECT_FALSE(RunCommand({"route"}, "Error", kUntilItEnds)) << "PATH=" << relative;
    }
    ASSERT_EQ(chdir(before.c_str()), 0);
    EXPECT_EQ(dialogs.shown.size(), 3u);
    EXPECT_TRUE(recorder.lines().empty());
}

TEST(RunCommand, FallsBackToPath)
{
    RouteRecorder recorder;
    SetCommandSearchDirectory(recorder.path(""));
    ScopedEnv path("PATH", "/nonexistent:" + RouteRecorder::Directory());
    EXPECT_TRUE(RunCommand({"route", "PRINT"}, "Error", kUntilItEnds));
    EXPECT_EQ(recorder.lines(), Lines{"route PRINT"});
}

TEST(RunCommand, PrefersTheSearchDirectoryToPath)
{
    RouteRecorder recorder;
    const std::string other = recorder.path("other");
    std::filesystem::create_directory(other);
    WriteFile(other + "/route", "#!/bin/sh\necho from-path >> \"$ROUTE_RECORD\"\n", 0755);
    ScopedEnv path("PATH", other);
    EXPECT_TRUE(RunCommand({"route", "PRINT"}, "Error", kUntilItEnds));
    SetCommandSearchDirectory(recorder.path("empty-search-directory"));
    EXPECT_TRUE(RunCommand({"route", "PRINT"}, "Error", kUntilItEnds));
    EXPECT_EQ(recorder.lines(), (Lines{"route PRINT", "from-path"}));
}

TEST(RunCommand, AToolThatFailsStillCountsAsRun)
{
    RouteRecorder recorder;
    ScopedEnv exitCode("ROUTE_EXIT_CODE", "3");
    DialogRecorder dialogs;
    EXPECT_TRUE(RunCommand({"route", "ADD", "1.2.3.4"}, "Error", kUntilItEnds));
    EXPECT_EQ(recorder.lines().size(), 1u);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(RunCommand, TheChildGetsOnlyTheStandardDescriptors)
{
    RouteRecorder recorder;
    int inherited[2];
    ASSERT_EQ(pipe(inherited), 0); // not close-on-exec
    const int file = open("/dev/null", O_RDONLY);
    EXPECT_TRUE(RunCommand({"route"}, "Error", kUntilItEnds));
    close(inherited[0]);
    close(inherited[1]);
    close(file);
    ASSERT_EQ(recorder.details().size(), 1u);
    EXPECT_NE(recorder.details()[0].find(" fds=0 "), std::string::npos) << recorder.details()[0];
}

TEST(RunCommand, WaitsUntilTheToolEndsAndReapsIt)
{
    RouteRecorder recorder;
    const std::string release = recorder.path("release");
    ScopedEnv waitFor("ROUTE_WAIT_FOR", release);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        WriteFile(release, "");
    });
    EXPECT_TRUE(RunCommand({"route"}, "Error", kUntilItEnds));
    const pid_t pid = FirstRunPid(recorder);
    releaser.join();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ProcessState(pid), 0) << "the tool is still there after the wait";
}

TEST(RunCommand, AFiniteLimitReturnsWhileTheToolRunsAndTheToolIsReapedLater)
{
    RouteRecorder recorder;
    const std::string release = recorder.path("release");
    pid_t pid = -1;
    {
        ScopedEnv waitFor("ROUTE_WAIT_FOR", release);
        EXPECT_TRUE(RunCommand({"route", "slow"}, "Error", 50));
        pid = FirstRunPid(recorder);
    }
    ASSERT_GT(pid, 0);
    const char running = ProcessState(pid);
    EXPECT_TRUE(running == 'S' || running == 'R') << "state " << running;

    WriteFile(release, "");
    ASSERT_TRUE(BecomesZombie(pid));
    EXPECT_TRUE(RunCommand({"route", "quick"}, "Error", kUntilItEnds));
    EXPECT_EQ(ProcessState(pid), 0) << "the slow tool was left a zombie";
    EXPECT_EQ(recorder.lines(), (Lines{"route slow", "route quick"}));
}

TEST(RunCommand, LeavesOtherChildrenToTheirOwners)
{
    RouteRecorder recorder;
    const pid_t other = StartProgram(RouteRecorder::Directory() + "/route", {"route", "other"});
    ASSERT_GT(other, 0);
    ASSERT_TRUE(BecomesZombie(other));
    EXPECT_TRUE(RunCommand({"route", "mine"}, "Error", kUntilItEnds));
    EXPECT_EQ(ProcessState(other), 'Z');
    EXPECT_EQ(waitpid(other, nullptr, 0), other);
}

TEST(RunCommand, GivesTheToolsExitStatusAndLastErrorLine)
{
    RouteRecorder recorder;
    ScopedEnv said("ROUTE_STDERR", "The route addition failed: File exists.");
    ScopedEnv exitCode("ROUTE_EXIT_CODE", "1");
    DialogRecorder dialogs;
    std::optional<ProgramResult> ended;
    EXPECT_TRUE(RunCommand({"route", "ADD", "10.0.0.0"}, "Error", kUntilItEnds, &ended));
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->status, 1);
    EXPECT_EQ(ended->lastLine, "The route addition failed: File exists.");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(RunCommand, NoEndToGiveWhenTheToolOutlivesTheLimitOrNeverStarts)
{
    RouteRecorder recorder;
    std::optional<ProgramResult> ended = ProgramResult{};
    {
        ScopedEnv sleep("ROUTE_SLEEP_MS", "400");
        EXPECT_TRUE(RunCommand({"route", "slow"}, "Error", 50, &ended));
        EXPECT_FALSE(ended.has_value());
    }
    SetCommandSearchDirectory(recorder.path(""));
    ScopedEnv path("PATH", recorder.path(""));
    DialogRecorder dialogs;
    ended = ProgramResult{};
    EXPECT_FALSE(RunCommand({"route"}, "Error", kUntilItEnds, &ended));
    EXPECT_FALSE(ended.has_value());
    ExpectErrorBox(dialogs);
}

TEST(RunCommand, TheWindowPaintsWhileTheToolRunsAndInputMeanwhileIsDropped)
{
    RouteRecorder recorder;
    ScopedEnv sleep("ROUTE_SLEEP_MS", "3000");
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Add"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicked; });
    PaintCounter paints;
    window.installEventFilter(&paints);

    int ticks = 0;
    bool busyMeanwhile = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        window.update();
        busyMeanwhile = busyMeanwhile || QGuiApplication::overrideCursor();
        if (ticks == 5) {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(button, Qt::Key_Space);
            QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
            QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
        }
    });
    timer.start(100);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_TRUE(RunCommand({"route", "slow"}, "Error", kUntilItEnds));
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(2900)) << "returned before the tool ended";
    timer.stop();
    QCoreApplication::processEvents();

    EXPECT_GE(ticks, 20);
    EXPECT_GE(paints.count, 10);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(recorder.lines(), Lines{"route slow"});
    // Input after the wait works again.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked, 1);
}

TEST(RunCommand, TheDisplaysCancelStopsAToolThatNeverEndsAndTheEndSaysSo)
{
    RouteRecorder recorder;
    ScopedEnv hang("ROUTE_HANG", "1");
    QWidget window;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    QStringList said;
    SetWaitDisplay({&window, [&](const QString &text) { said.append(text); }, cancel});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(cancel->isVisible());

    bool shownMeanwhile = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (recorder.details().empty())
            return;
        shownMeanwhile = cancel->isVisible();
        QTest::mouseClick(cancel, Qt::LeftButton);
        timer.stop();
    });
    timer.start(20);
    std::optional<ProgramResult> ended;
    EXPECT_TRUE(RunCommand({"route", "DELETE", "10.0.0.0"}, "Error", kUntilItEnds, &ended));
    SetWaitDisplay({});

    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->stopped);
    EXPECT_FALSE(ended->exited);
    EXPECT_EQ(ended->status, SIGTERM);
    EXPECT_TRUE(shownMeanwhile);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(said, QStringList{QStringLiteral(u"Running: route DELETE 10.0.0.0…")});
    EXPECT_EQ(ProcessState(FirstRunPid(recorder)), 0) << "the tool is still there";
}

TEST(RunCommand, AModalDialogOpenBeforeTheWaitGetsNoInputButItsCancelWhichStopsTheTool)
{
    RouteRecorder recorder;
    ScopedEnv hang("ROUTE_HANG", "1");
    QWidget window;
    window.show();
    QDialog dialog(&window);
    auto *field = new QLineEdit(&dialog);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(cancel);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(QGuiApplication::modalWindow(), dialog.windowHandle());

    QStringList said;
    std::optional<ProgramResult> ended;
    {
        const DialogWaitDisplay shown([&](const QString &text) { said.append(text); }, cancel);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (recorder.details().empty())
                return;
            timer.stop();
            QTest::keyClicks(field, QStringLiteral("typed"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        timer.start(20);
        EXPECT_TRUE(RunCommand({"route", "ADD", "10.0.0.0"}, "Error", kUntilItEnds, &ended));
    }
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->stopped);
    EXPECT_EQ(ended->status, SIGTERM);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(said, QStringList{QStringLiteral(u"Running: route ADD 10.0.0.0…")});
    // After the wait the dialog's input is its own again.
    QTest::keyClicks(field, QStringLiteral("mine"));
    EXPECT_EQ(field->text(), "mine");
}
