#include "Store.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace routetool;
namespace fs = std::filesystem;

namespace {

class StoreFiles : public ::testing::Test {
protected:
    StoreFiles()
    {
        char name[] = "/tmp/trellith-store-XXXXXX";
        directory_ = mkdtemp(name);
    }
    ~StoreFiles() override { fs::remove_all(directory_); }

    std::string path() const { return (directory_ / "etc" / "persistent-routes").string(); }
    std::string text() const { return ReadAll(path()); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(directory_ / "etc"))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path directory_;
};

TEST_F(StoreFiles, CreatesTheDirectoryAndWritesReadableLines)
{
    Store store(path());
    ASSERT_TRUE(store.update([](std::vector<std::string> &lines) {
        lines.push_back("10.0.0.0,255.0.0.0,192.0.2.254,1,eth0");
        return true;
    }));
    EXPECT_EQ(text(), "10.0.0.0,255.0.0.0,192.0.2.254,1,eth0\n");
    EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Only the store and its lock: no temporary file is left behind.
    EXPECT_EQ(names(), (std::vector<std::string>{"persistent-routes", "persistent-routes.lock"}));
}

TEST_F(StoreFiles, KeepsLinesItDoesNotUnderstandAndLeavesAnUnchangedStoreAlone)
{
    Store store(path());
    fs::create_directories(fs::path(path()).parent_path());
    const std::string original = "# routes kept by hand\n\n 10.0.0.0,255.0.0.0,192.0.2.254,1\nnot,a,route\r\n";
    std::ofstream(path(), std::ios::binary) << original;
    const auto inode = [&] {
        struct stat status {};
        ::stat(path().c_str(), &status);
        return status.st_ino;
    };
    const auto before = inode();
    ASSERT_TRUE(store.update([](std::vector<std::string> &) { return false; }));
    EXPECT_EQ(text(), original);
    EXPECT_EQ(inode(), before);
    ASSERT_TRUE(store.update([](std::vector<std::string> &lines) {
        lines.push_back("198.51.100.0,255.255.255.0,0.0.0.0,0,veth0");
        return true;
    }));
    EXPECT_EQ(text(), original + "198.51.100.0,255.255.255.0,0.0.0.0,0,veth0\n");
}

TEST_F(StoreFiles, AMissingStoreReadsAsEmpty)
{
    std::vector<std::string> lines{"left over"};
    EXPECT_TRUE(Store(path()).read(lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(StoreFiles, ConcurrentWritersAreSerialised)
{
    constexpr int Writers = 40;
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const Outcome outcome = Store(path()).update([&](std::vector<std::string> &lines) {
                lines.push_back("10." + std::to_string(writer) + ".0.0,255.255.0.0,192.0.2.254,1");
                return true;
            });
            _exit(outcome ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(Store(path()).read(lines));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(std::unique(lines.begin(), lines.end()), lines.end());
    EXPECT_EQ(lines.size(), std::size_t(Writers));
}

struct LineCase {
    std::string line;
    bool understood;
    StoredRoute route;
};

void PrintTo(const LineCase &c, std::ostream *out)
{
    *out << '"' << c.line << '"';
}

class StoreLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(StoreLines, ParseAndWriteBack)
{
    const LineCase &c = GetParam();
    const auto parsed = ParseStoreLine(c.line);
    ASSERT_EQ(parsed.has_value(), c.understood) << c.line;
    if (!parsed)
        return;
    EXPECT_EQ(*parsed, c.route);
    EXPECT_EQ(ParseStoreLine(StoreLine(*parsed)), parsed);
}

constexpr std::uint32_t Ten = 10u << 24;
constexpr std::uint32_t EightBits = 0xFF000000u;
constexpr std::uint32_t Gateway = 0xC00002FEu;  // 192.0.2.254

INSTANTIATE_TEST_SUITE_P(Lines, StoreLines, ::testing::Values(
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1", true, {Ten, EightBits, Gateway, 1, ""}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,9999,eth0", true, {Ten, EightBits, Gateway, 9999, "eth0"}},
    LineCase{"010.0.0.0,255.0.0.0,0.0.0.0,0,veth0", true, {Ten, EightBits, 0, 0, "veth0"}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,eth0,x", false, {}},
    LineCase{"10.0.0.1,255.0.0.0,192.0.2.254,1", false, {}},
    LineCase{"10.0.0.0,255.0.255.0,192.0.2.254,1", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,-1", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,10000", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,../x", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,a name", false, {}},
    LineCase{"", false, {}}));

} // namespace
