// Which DNS server and search domain the resolver files give.
#include "platform/LiveSourceParts.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Longer than any line glibc's resolver accepts.
const std::string kLongDomain = std::string(70000, 'x') + ".example";

// One row of the table: the text to put in the files and what must be read back. The suite's name
// generator uses `name` as the test's suffix, so it must be unique and hold only letters, digits
// and underscores.
struct ResolverCase {
    const char *name;
    std::string conf;
    std::optional<std::string> upstream; // absent: no such file
    std::vector<std::string> servers;
    // Just the first name of the list, so "search a.example b.example" expects "a.example"; empty
    // when no domain is expected.
    std::string search;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResolverCase. It keeps a failure report to the case name, where one conf holds a line of over
// 70000 characters.
void PrintTo(const ResolverCase &c, std::ostream *out)
{
    *out << c.name;
}

class ResolverFiles : public ::testing::TestWithParam<ResolverCase> {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at once out of each other's files. Tests
        // within one process reuse the path, so TearDown must empty it: a leftover upstream.conf
        // would spoil the cases that need it absent.
        dir_ = std::filesystem::temp_directory_path() / ("trellith-resolver-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        paths_.resolvConf = (dir_ / "resolv.conf").string();
        paths_.resolvedUpstream = (dir_ / "upstream.conf").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the reader opens it.
    static void Write(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

    std::filesystem::path dir_;
    net::live::ResolverPaths paths_;
};

TEST_P(ResolverFiles, PicksServerAndSearchDomain)
{
    const auto &c = GetParam();
    Write(paths_.resolvConf, c.conf);
    // With no upstream text the path is still passed on but names no file, which is a different
    // case from a file that lists no servers.
    if (c.upstream)
        Write(paths_.resolvedUpstream, *c.upstream);
    auto conf = net::live::ReadResolver(paths_);
    // Vector equality checks order as well as content.
    EXPECT_EQ(conf.servers, c.servers);
    EXPECT_EQ(conf.firstSearch, c.search);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolverFiles,
    ::testing::Values(
        ResolverCase{"servers_in_order", "nameserver 192.0.2.53\nnameserver 192.0.2.54\n", std::nullopt,
                     {"192.0.2.53", "192.0.2.54"}, ""},
        ResolverCase{"stub_only_uses_upstream", "nameserver 127.0.0.53\noptions edns0\nsearch lab.example\n",
                     "nameserver 198.51.100.1\nnameserver 198.51.100.2\n", {"198.51.100.1", "198.51.100.2"},
                     "lab.example"},
        ResolverCase{"stub_only_without_upstream_file", "nameserver 127.0.0.53\n", std::nullopt, {}, ""},
        ResolverCase{"stub_with_upstream_naming_none", "nameserver 127.0.0.53\n", "# nothing here\n", {}, ""},
        ResolverCase{"stub_beside_a_real_server_is_kept", "nameserver 127.0.0.53\nnameserver 192.0.2.9\n",
                     "nameserver 198.51.100.1\n", {"127.0.0.53", "192.0.2.9"}, ""},
        ResolverCase{"no_nameserver_line_means_none", "search a.example b.example\n", std::nullopt, {}, "a.example"},
        ResolverCase{"empty_file", "", std::nullopt, {}, ""},
        ResolverCase{"comments_and_ipv6_skipped",
                     "# nameserver 203.0.113.1\n; nameserver 203.0.113.2\nnameserver ::1\nnameserver 192.0.2.7\n",
                     std::nullopt, {"192.0.2.7"}, ""},
        ResolverCase{"last_domain_or_search_line_counts", "domain a.example\nsearch b.example c.example\n",
                     std::nullopt, {}, "b.example"},
        ResolverCase{"tabs_and_spaces", "  nameserver\t192.0.2.8  \n", std::nullopt, {"192.0.2.8"}, ""},
        ResolverCase{"search_line_of_any_length", "nameserver 192.0.2.1\nsearch " + kLongDomain + " b.example\n",
                     std::nullopt, {"192.0.2.1"}, kLongDomain},
        ResolverCase{"only_the_first_three_servers", "nameserver 192.0.2.1\nnameserver 192.0.2.2\n"
                     "nameserver 192.0.2.3\nnameserver 192.0.2.4\n", std::nullopt,
                     {"192.0.2.1", "192.0.2.2", "192.0.2.3"}, ""},
        ResolverCase{"ipv6_servers_take_places", "nameserver ::1\nnameserver fe80::1%eth0\nnameserver 192.0.2.1\n"
                     "nameserver 192.0.2.2\n", std::nullopt, {"192.0.2.1"}, ""},
        ResolverCase{"bad_address_takes_no_place", "nameserver 192.0.2\nnameserver 192.0.2.1\n", std::nullopt,
                     {"192.0.2.1"}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Reuses the directory and paths for plain TEST_F tests, which have no parameter and so must not
// call GetParam().
class ResolverEnvironment : public ResolverFiles {};

TEST_F(ResolverEnvironment, LocalDomainReplacesTheSearchLines)
{
    Write(paths_.resolvConf, "nameserver 192.0.2.1\nsearch file.example\n");
    setenv("LOCALDOMAIN", "env.example other.example", 1);
    auto conf = net::live::ReadResolver(paths_);
    // Set but empty differs from unset: it still overrides the file, leaving no search domain
    // instead of file.example.
    setenv("LOCALDOMAIN", "", 1);
    auto empty = net::live::ReadResolver(paths_);
    // Cleared before the checks, since the environment is shared by the whole process and the last
    // check needs the file's own search line to count again.
    unsetenv("LOCALDOMAIN");
    EXPECT_EQ(conf.firstSearch, "env.example");
    EXPECT_EQ(conf.servers, (std::vector<std::string>{"192.0.2.1"}));
    EXPECT_EQ(empty.firstSearch, "");
    EXPECT_EQ(net::live::ReadResolver(paths_).firstSearch, "file.example");
}

TEST(ResolverFile, MissingFileNamesNothing)
{
    // A file that cannot be opened yields empty results, not an error.
    auto conf = net::live::ReadResolverFile("/nonexistent/trellith/resolv.conf");
    EXPECT_TRUE(conf.servers.empty());
    EXPECT_TRUE(conf.firstSearch.empty());
}

} // namespace
