/*
 * Runs the whole update check through a real main window and a local server, and looks at the
 * notice, the dialogs and the two version files. The window writes the local version to update.dat
 * at start-up, the published reply lands in update2.dat, and a comparison of the two decides on
 * the notice. Most tests hold the server's answer while they arrange the local file, then release
 * it and wait for the check to end. Paths, addresses and environment have to be set before the
 * window is created, because creating it starts the check.
 */
#include "UpdateFixture.h"

#include "support/ScopedEnv.h"

#include "app/Version.h"

#include <QDir>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <future>
#include <unistd.h>

namespace {

// One comparison: `local` is written to update.dat, `published` is the server's reply and `notice`
// is the expected result.
struct VersionCase {
    const char *name;
    std::string local;
    HttpReply published;
    bool notice;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VersionCase.
void PrintTo(const VersionCase &c, std::ostream *out)
{
    *out << c.name;
}

// UpdateWindow already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class VersionComparison : public UpdateWindow, public ::testing::WithParamInterface<VersionCase> {};

} // namespace

TEST_P(VersionComparison, ShowsTheNoticeOnlyForAHigherPublishedVersion)
{
    const VersionCase &c = GetParam();
    Check(c.local, c.published);
    EXPECT_EQ(NoticeShown(), c.notice);
    EXPECT_TRUE(dialogs.shown.empty());
    // The reply is kept whole whatever the verdict, error pages and lines after the first
    // included.
    EXPECT_EQ(ReadAll(file("update2.dat")), c.published.body);
}

// Worked values: "1010\r\nmore lines" counts as 1010, above 1000, so the notice shows. A local
// "12100" counts as 1210, so 1211 is higher and 1210 is only equal. The case names become part of
// the test names and must therefore be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Published, VersionComparison,
    ::testing::Values(VersionCase{"Higher", "1000", {200, "1010"}, true},
                      VersionCase{"Equal", "1000", {200, "1000"}, false},
                      VersionCase{"Lower", "1000", {200, "0999"}, false},
                      VersionCase{"FirstLineCounts", "1000", {200, "1010\r\nmore lines\r\n"}, true},
                      VersionCase{"LineEndWithinFourCharacters", "1000", {200, "101\r\n"}, false},
                      VersionCase{"NotANumber", "1000", {200, "<html>new</html>"}, false},
                      VersionCase{"Empty", "1000", {200, ""}, false},
                      VersionCase{"ErrorPage", "1000", {404, "<html><body>Not Found</body></html>"}, false},
                      // 1.2.10.0 is "12100" and compares by its first four digits.
                      VersionCase{"LongLocalAgainstHigher", "12100", {200, "1211"}, true},
                      VersionCase{"LongLocalAgainstEqual", "12100", {200, "1210"}, false},
                      VersionCase{"LocalNotANumber", "", {200, "1010"}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdateWindow, EmptyBodyReplacesAnEarlierDownload)
{
    // 9999 would beat 1000, so a comparison with the leftover file would bring up the notice.
    WriteAll(file("update2.dat"), "9999");
    Check("1000", {200, ""});
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(ReadAll(file("update2.dat")), "");
}

TEST_F(UpdateWindow, FollowsARedirectToTheVersionFile)
{
    server.reply("/moved/update.dat", {200, "1010"});
    Check("1000", {302, "", {"Location: /moved/update.dat"}});
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(UpdateWindow, NoServerMeansNothingAtAll)
{
    PointCheckAtClosedPort();
    WriteAll(file("update2.dat"), "9999");
    form.emplace();
    FinishCheck();
    EXPECT_FALSE(CheckRunning());
    EXPECT_FALSE(NoticeShown());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(ReadAll(file("update2.dat")), "9999");
}

TEST_F(UpdateWindow, LocalFileRemovedBeforeTheComparisonGivesOneMessage)
{
    server.reply(VersionPath, {200, "1010"});
    // The window writes update.dat while it starts, so the file can be removed only afterwards.
    // The held answer keeps the comparison from running before that.
    StartHeld();
    std::filesystem::remove(file("update.dat"));
    FinishCheck();
    // Comparing the whole list also rules out a second message.
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Cannot open file.")});
    EXPECT_FALSE(NoticeShown());
}

TEST_F(UpdateWindow, WritesTheVersionDigitsAtStartUp)
{
    WriteAll(file("update.dat"), "older contents");
    StartHeld();
    // Read while the answer is still held, so the file was written at start-up and not by the end
    // of the check.
    EXPECT_EQ(ReadAll(file("update.dat")), ReadVersionDigits(ExecutablePath()));
    FinishCheck();
}

TEST_F(UpdateWindow, UsesTheExecutablesDirectoryWhateverTheCurrentOne)
{
    const std::string exeDir = ExecutableDirectory();
    SetProgramDirectoryForTests(exeDir);
    // This directory outlives the test run, and a file left from an earlier run could pass for a
    // fresh download.
    std::filesystem::remove(exeDir + "/update2.dat");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(programDir.path()));
    server.reply(VersionPath, {200, "1010\n"});
    form.emplace();
    FinishCheck();
    // The current directory belongs to the whole process, so it is put back before the checks.
    QDir::setCurrent(previous);
    EXPECT_EQ(ReadAll(exeDir + "/update.dat"), ReadVersionDigits(ExecutablePath()));
    EXPECT_EQ(ReadAll(exeDir + "/update2.dat"), "1010\n");
    EXPECT_FALSE(std::filesystem::exists(file("update.dat")));
    EXPECT_TRUE(NoticeShown());
}

// A path nobody, root included, can create anything under: its parent is a file.
class UnwritableProgramDirectory : public UpdateWindow {
protected:
    void SetUp() override
    {
        // The base sets a writable program directory, so it has to run first and be overridden
        // below.
        UpdateWindow::SetUp();
        WriteAll(file("plain-file"), "");
        SetProgramDirectoryForTests(file("plain-file") + "/bin");
        server.reply(VersionPath, {200, "1010"});
    }
};

TEST_F(UnwritableProgramDirectory, AndNoStateDirectoryGivesTheStartUpMessageOnly)
{
    // Both candidate directories now lie under a plain file, so neither can be created.
    ScopedEnv state("XDG_STATE_HOME", (file("plain-file") + "/state"));
    form.emplace();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("Cannot open file update.dat")});
    FinishCheck();
    // The message came while the window was being created, and finishing the check must not add
    // another.
    EXPECT_EQ(dialogs.texts().size(), 1u);
    EXPECT_FALSE(NoticeShown());
}

TEST_F(UnwritableProgramDirectory, KeepsBothFilesInTheStateDirectory)
{
    ScopedEnv state("XDG_STATE_HOME", file("state"));
    form.emplace();
    FinishCheck();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(ReadAll(file("state/trellith/update.dat")), ReadVersionDigits(ExecutablePath()));
    EXPECT_EQ(ReadAll(file("state/trellith/update2.dat")), "1010");
    // The test program carries the version note of the program (1000), older than 1010.
    EXPECT_TRUE(NoticeShown());
}

TEST_F(UpdateWindow, ANoticeLeftWhenTheWindowGoesReleasesTheThread)
{
    server.reply(VersionPath, {200, "1010"});
    StartHeld();
    // Replaces what the window wrote, so that 1010 is certain to be higher and a notice is due.
    WriteAll(file("update.dat"), "1000");
    // Outlives the window: tells when the check's thread has ended.
    ASSERT_NE((*form)->updateCheck, nullptr);
    const std::shared_future<void> ended = (*form)->updateCheck->Ended();
    server.release();
    // The download ends; the notice is then waiting for a window that never
    // handles it, since no events are processed here.
    for (int i = 0; i < 500 && ReadAll(file("update2.dat")) != "1010"; ++i)
        QThread::msleep(10);
    ASSERT_EQ(ReadAll(file("update2.dat")), "1010");
    // Gives the thread time to get from the written file to waiting on the window. Sleeping
    // handles no events, unlike QTest::qWait.
    QThread::msleep(50);
    EXPECT_TRUE(CheckRunning());
    form.reset();
    // CheckRunning reads through the form, which is gone by now, so the future is the way left to
    // see the end.
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

// The window lets go of a check that still runs; the leak check of the
// sanitizer run sees what the check then fails to release.
TEST_F(UpdateWindow, AWindowDestroyedWhileItsCheckRunsLeavesTheCheckToFinish)
{
    server.reply(VersionPath, {200, "1010"});
    StartHeld();
    ASSERT_TRUE(CheckRunning());
    // Goes before the release, so the check is still waiting for its answer when the window
    // disappears.
    form.reset();
    server.release();
    // Polls for at most five seconds, 500 times 10 milliseconds. The downloaded file is the sign
    // that the check went on without its window.
    for (int i = 0; i < 500 && ReadAll(file("update2.dat")) != "1010"; ++i)
        QThread::msleep(10);
    EXPECT_EQ(ReadAll(file("update2.dat")), "1010");
}
