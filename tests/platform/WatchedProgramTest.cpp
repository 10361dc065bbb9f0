// Running a helper with its stderr and stdout read through pipes: the last
// line, the first stdout lines, the exit status, a child that writes a lot,
// and waiting without polling.
#include "platform/Spawn.h"
#include "platform/WatchedProgram.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool Start(WatchedProgram &program, const std::string &script)
{
    return program.start("/bin/sh", {"sh", "-c", script});
}

bool Readable(int fd, int milliseconds)
{
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, milliseconds) == 1;
}

bool Exists(pid_t pid)
{
    return kill(pid, 0) == 0 || errno != ESRCH;
}

struct EndCase {
    const char *name;
    const char *script;
    bool exited;
    int status;
    std::string lastLine;
};

class Ends : public testing::TestWithParam<EndCase> {};

} // namespace

TEST_P(Ends, GiveTheStatusAndTheLastLine)
{
    const EndCase &c = GetParam();
    WatchedProgram program;
    ASSERT_TRUE(Start(program, c.script));
    const ProgramResult result = program.finish();
    EXPECT_EQ(result.exited, c.exited);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.lastLine, c.lastLine);
}

INSTANTIATE_TEST_SUITE_P(
    WatchedProgram, Ends,
    testing::Values(EndCase{"Quiet", "exit 0", true, 0, ""},
                    EndCase{"LinesThenStatus", "echo first >&2; echo 'The route addition failed: File exists.' >&2; exit 3",
                            true, 3, "The route addition failed: File exists."},
                    EndCase{"LastLineWithoutNewline", "printf 'one\\ntwo' >&2; exit 1", true, 1, "two"},
                    EndCase{"BlankLinesAfterwardsSkipped", "printf 'said\\n\\n  \\n' >&2; exit 2", true, 2, "said"},
                    EndCase{"StdoutIsNoLastLine", "echo to-stdout; exit 0", true, 0, ""},
                    EndCase{"KilledBySignal", "echo dying >&2; kill -TERM $$", false, SIGTERM, "dying"},
                    EndCase{"LongLineCut", "head -c 10000 /dev/zero | tr '\\0' x >&2; exit 4", true, 4,
                            std::string(4096, 'x')}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct OutputCase {
    const char *name;
    const char *script;
    std::vector<std::string> output;
    std::size_t count;
    std::string lastLine;
};

std::vector<std::string> Numbers(int first, int last)
{
    std::vector<std::string> lines;
    for (int n = first; n <= last; ++n)
        lines.push_back(std::to_string(n));
    return lines;
}

class Output : public testing::TestWithParam<OutputCase> {};

} // namespace

TEST_P(Output, KeepsTheFirstLinesAndCountsThemAll)
{
    const OutputCase &c = GetParam();
    WatchedProgram program;
    ASSERT_TRUE(Start(program, c.script));
    const ProgramResult result = program.finish();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.outputCount, c.count);
    EXPECT_EQ(result.lastLine, c.lastLine);
}

INSTANTIATE_TEST_SUITE_P(
    WatchedProgram, Output,
    testing::Values(
        OutputCase{"Quiet", "exit 0", {}, 0, ""},
        OutputCase{"LinesInOrderApartFromStderr",
                   "echo 'deleted 10.80.0.0/16 metric 20'; echo refused >&2; echo 'deleted 10.80.0.0/16 metric 30'",
                   {"deleted 10.80.0.0/16 metric 20", "deleted 10.80.0.0/16 metric 30"}, 2, "refused"},
        OutputCase{"BlankLinesSkippedLastWithoutNewline", "printf 'one\n\n  \ntwo'", {"one", "two"}, 2, ""},
        OutputCase{"ManyLinesKeepTheFirstAndCountAll", "seq 1 100000", Numbers(1, 64), 100000, ""},
        OutputCase{"LongLineCut", "head -c 10000 /dev/zero | tr '\\0' y; echo; echo after",
                   {std::string(4096, 'y'), "after"}, 2, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WatchedProgram, AChildWritingMoreThanThePipeHoldsIsDrainedAndEnds)
{
    WatchedProgram program;
    // 1.1 MB of lines, far beyond a pipe's 64 KiB, then the line that counts.
    ASSERT_TRUE(Start(program, "yes 'noise line' | head -n 100000 >&2; echo 'the end' >&2; exit 5"));
    const auto begun = Clock::now();
    const ProgramResult result = program.finish();
    EXPECT_LT(Clock::now() - begun, std::chrono::seconds(20));
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.lastLine, "the end");
}

TEST(WatchedProgram, TheDescriptorWakesAWaiterOnlyWhenThereIsSomethingToDo)
{
    WatchedProgram program;
    const std::string release = testing::TempDir() + "watched-release";
    unlink(release.c_str());
    ASSERT_TRUE(Start(program, "echo started >&2; while [ ! -e '" + release + "' ]; do sleep 0.05; done; exit 7"));
    ASSERT_GE(program.descriptor(), 0);

    // The first line wakes it; once read, a running quiet child does not.
    ASSERT_TRUE(Readable(program.descriptor(), 5000));
    EXPECT_FALSE(program.step());
    EXPECT_EQ(program.result().lastLine, "started");
    EXPECT_FALSE(Readable(program.descriptor(), 300));

    std::ofstream(release).put('x');
    ASSERT_TRUE(Readable(program.descriptor(), 10000));
    bool ended = program.step();
    for (int i = 0; !ended && i < 100 && Readable(program.descriptor(), 100); ++i)
        ended = program.step();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(program.result().exited);
    EXPECT_EQ(program.result().status, 7);
    unlink(release.c_str());
}

TEST(WatchedProgram, FinishWaitsForASleepingChildAndReapsIt)
{
    WatchedProgram program;
    ASSERT_TRUE(Start(program, "sleep 0.4; echo woke >&2; exit 9"));
    const auto begun = Clock::now();
    const ProgramResult result = program.finish();
    EXPECT_GE(Clock::now() - begun, std::chrono::milliseconds(350));
    EXPECT_EQ(result.status, 9);
    EXPECT_EQ(result.lastLine, "woke");
    EXPECT_TRUE(program.step()) << "an ended program stays ended";
}

TEST(WatchedProgram, ARunningChildLeftBehindIsReapedLater)
{
    pid_t pid = -1;
    {
        WatchedProgram program;
        ASSERT_TRUE(Start(program, "echo $$ >&2; exec sleep 0.3"));
        while (program.result().lastLine.empty() && Readable(program.descriptor(), 5000))
            ASSERT_FALSE(program.step());
        pid = std::stoi(program.result().lastLine);
    }
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Exists(pid)) << "it ended before it was left";
    for (int i = 0; i < 300 && Exists(pid); ++i) {
        usleep(10000);
        ReapLeftChildren();
    }
    EXPECT_FALSE(Exists(pid)) << "left a zombie";
}

TEST(WatchedProgram, AProgramThatCannotStartSaysWhy)
{
    WatchedProgram program;
    errno = 0;
    EXPECT_FALSE(program.start("/nonexistent/route", {"route"}));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(program.descriptor(), -1);
}
