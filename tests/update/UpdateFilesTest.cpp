/*
 * Checks how UpdateFilesDirectoryFor picks the directory for the version files. A writable program
 * directory wins, then comes a trellith directory under the XDG state directory, and if neither
 * can be written the program directory is returned after all. The fixture builds a temporary tree
 * with a usable program directory and a plain file that blocks creation beneath it, and the tests
 * steer the choice through environment variables.
 */
#include "update/UpdateFiles.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "support/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {


class VersionFileDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary stream creates an empty file and closes it at once.
        std::ofstream(path("plain-file"));
        fs::create_directories(path("program"));
    }
    std::string path(const std::string &name) const { return root.path().toStdString() + "/" + name; }
    // Under a plain file: nothing can be created there, not even by root.
    std::string unwritable(const std::string &name) const { return path("plain-file/" + name); }

    QTemporaryDir root;
};

} // namespace

TEST_F(VersionFileDirectory, WritableProgramDirectoryIsUsedAsItIs)
{
    ScopedEnv state("XDG_STATE_HOME", path("state"));
    EXPECT_EQ(UpdateFilesDirectoryFor(path("program")), path("program"));
    // The fallback must not be created when it is not needed.
    EXPECT_FALSE(fs::exists(path("state")));
}

TEST_F(VersionFileDirectory, OtherwiseTheStateDirectoryIsCreatedAndUsed)
{
    ScopedEnv state("XDG_STATE_HOME", path("state"));
    EXPECT_EQ(UpdateFilesDirectoryFor(unwritable("bin")), path("state/trellith"));
    EXPECT_TRUE(fs::is_directory(path("state/trellith")));
}

TEST_F(VersionFileDirectory, StateDirectoryDefaultsToTheHomeDirectory)
{
    // Unset, empty and relative values all count as no value, so each falls back to .local/state
    // under HOME.
    for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>(""),
                                             std::optional<std::string>("relative/state")}) {
        ScopedEnv state("XDG_STATE_HOME", value);
        ScopedEnv home("HOME", path("home"));
        EXPECT_EQ(UpdateFilesDirectoryFor(unwritable("bin")), path("home/.local/state/trellith"))
            << value.value_or("(unset)");
    }
}

TEST_F(VersionFileDirectory, NeitherWritableLeavesTheProgramDirectory)
{
    ScopedEnv state("XDG_STATE_HOME", unwritable("state"));
    EXPECT_EQ(UpdateFilesDirectoryFor(unwritable("bin")), unwritable("bin"));
}

TEST_F(VersionFileDirectory, ReadOnlyProgramDirectoryForAUser)
{
    // Permission bits do not stop root from writing, so the expected fallback would not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only directory; the plain-file cases cover this";
    ScopedEnv state("XDG_STATE_HOME", path("state"));
    fs::permissions(path("program"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(UpdateFilesDirectoryFor(path("program")), path("state/trellith"));
    fs::permissions(path("program"), fs::perms::owner_all);
}
