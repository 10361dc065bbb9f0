// The live source and the window over a resolv.conf whose search domain is
// 300 characters long, put in place of the system file in this test's own
// mount namespace.
#include "platform/LiveSource.h"
#include "support/Netns.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr const char *kSystemFile = "/etc/resolv.conf";

class LongSearchDomain : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = NetnsSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        // A host name without a dot, so the domain comes from the search line;
        // only this thread moves to the new host name namespace, and back after.
        hostNames_ = open("/proc/thread-self/ns/uts", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(hostNames_, 0) << std::strerror(errno);
        ASSERT_EQ(unshare(CLONE_NEWUTS), 0) << std::strerror(errno);
        ASSERT_EQ(sethostname("desk", 4), 0) << std::strerror(errno);
        ASSERT_EQ(mount(TRELLITH_LONG_SEARCH_CONF, kSystemFile, nullptr, MS_BIND, nullptr), 0)
            << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override
    {
        if (mounted_)
            umount2(kSystemFile, MNT_DETACH);
        if (hostNames_ >= 0) {
            setns(hostNames_, CLONE_NEWUTS);
            close(hostNames_);
        }
        UseFixtureNetwork();
    }

    static std::string SearchDomain()
    {
        std::ifstream file(TRELLITH_LONG_SEARCH_CONF);
        std::string line, domain;
        while (std::getline(file, line))
            if (line.starts_with("search "))
                domain = line.substr(7, line.find(' ', 7) - 7);
        return domain;
    }

    bool mounted_ = false;
    int hostNames_ = -1;
};

TEST_F(LongSearchDomain, LiveSourceReportsServerAndWholeDomain)
{
    ASSERT_EQ(SearchDomain().size(), 300u);
    net::LiveSource source;
    const net::NetworkParams &params = source.current().params;
    EXPECT_EQ(params.hostName, "desk");
    EXPECT_EQ(params.domainName, SearchDomain());
    EXPECT_EQ(params.dnsServers, (std::vector<std::string>{"192.0.2.53", "198.51.100.53"}));
}

TEST_F(LongSearchDomain, WindowStartsAndShowsTheDomain)
{
    std::unique_ptr<net::NetworkSource> live = net::MakeLiveSource();
    net::SetSource(live.get());
    FormHolder form;
    const QStringList lines = form->ipConfigValues->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("192.0.2.53"));
    EXPECT_EQ(lines[3], QStringLiteral("desk"));
    // The domain field holds fewer characters than the line; what it shows is its start.
    EXPECT_FALSE(lines[4].isEmpty());
    EXPECT_TRUE(QString::fromStdString(SearchDomain()).startsWith(lines[4])) << lines[4].toStdString();
}

} // namespace
