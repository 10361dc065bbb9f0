// A dump whose messages are taken on the socket's own thread, against the
// kernel of a private network namespace.
#include "platform/netlink/NetlinkSocket.h"
#include "support/Netns.h"

#include <gtest/gtest.h>

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every message's bytes, in the order taken, and the threads that took them.
class Recorder final : public netlink::DumpReceiver {
public:
    explicit Recorder(bool ahead) : ahead_(ahead) {}
    void start() override { messages.clear(); }
    void take(const nlmsghdr *message) override
    {
        // Without the exchange's own sequence number.
        nlmsghdr header = *message;
        header.nlmsg_seq = 0;
        std::string bytes(reinterpret_cast<const char *>(message), message->nlmsg_len);
        bytes.replace(0, sizeof header, reinterpret_cast<const char *>(&header), sizeof header);
        messages.push_back(std::move(bytes));
        if (std::this_thread::get_id() != caller)
            ++elsewhere;
    }
    bool takesOnAnyThread() const override { return ahead_; }

    std::vector<std::string> messages;
    std::thread::id caller = std::this_thread::get_id();
    int elsewhere = 0;

private:
    bool ahead_;
};

netlink::Status DumpRoutes(netlink::Socket &socket, Recorder &recorder)
{
    char buf[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *nlh = mnl_nlmsg_put_header(buf);
    nlh->nlmsg_type = RTM_GETROUTE;
    auto *rtm = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(nlh, sizeof(rtmsg)));
    rtm->rtm_family = AF_INET;
    return socket.dump(nlh, recorder);
}

TEST(ReadAhead, TakesEveryMessageOfALongDumpInOrderOnAThreadOfItsOwn)
{
    if (const std::string reason = NetnsSkipReason(); !reason.empty())
        GTEST_SKIP() << reason;
    // Thousands of datagrams' worth of routes.
    const std::string batch = ::testing::TempDir() + "read-ahead-routes";
    {
        FILE *file = std::fopen(batch.c_str(), "w");
        ASSERT_NE(file, nullptr);
        for (int i = 0; i < 60000; ++i)
            std::fprintf(file, "route add 10.77.%d.%d/32 via 192.0.2.254 dev veth0\n", i / 256, i % 256);
        std::fclose(file);
    }
    ASSERT_EQ(std::system(("ip -batch " + batch).c_str()), 0);

    netlink::Socket socket;
    ASSERT_EQ(socket.open(), 0);
    Recorder plain(false);
    Recorder ahead(true);
    ASSERT_TRUE(DumpRoutes(socket, plain));
    ASSERT_TRUE(DumpRoutes(socket, ahead));
    EXPECT_GT(plain.messages.size(), 60000u);
    EXPECT_TRUE(ahead.messages == plain.messages);
    EXPECT_EQ(plain.elsewhere, 0);
    EXPECT_EQ(ahead.elsewhere, int(ahead.messages.size()));
    // The socket is in step for the next exchange.
    Recorder again(true);
    ASSERT_TRUE(DumpRoutes(socket, again));
    EXPECT_TRUE(again.messages == plain.messages);

    std::system("ip route flush 10.77.0.0/16");
    std::remove(batch.c_str());
}

} // namespace
