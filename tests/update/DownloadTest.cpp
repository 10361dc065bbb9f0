/*
 * Runs DownloadToFile against a local HTTP server and checks both the returned flag and what the
 * target file holds afterwards. A typical test registers replies by path, calls Get, which
 * downloads into one fixed file in a temporary directory, and reads that file back. Several tests
 * write old text first, to show which failures leave the file as it was.
 */
#include "UpdateFixture.h"

#include "update/Download.h"

#include <QElapsedTimer>

namespace {

class Download : public ::testing::Test {
protected:
    bool Get(const std::string &path, const DownloadLimits &limits = {})
    {
        return DownloadToFile(server.url(path), body(), limits);
    }
    std::string body() const { return dir.path().toStdString() + "/update2.dat"; }

    QTemporaryDir dir;
    LocalHttpServer server;
};

} // namespace

TEST_F(Download, IsAPlainHttp10GetWithAHostHeader)
{
    server.reply(VersionPath, {200, "1010"});
    ASSERT_TRUE(Get(VersionPath));
    // Asserted rather than expected, because the next line indexes the first request.
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string head = server.requests()[0];
    // With position 0, rfind matches only at the very start, so the request line has to come
    // first.
    EXPECT_EQ(head.rfind("GET " + VersionPath + " HTTP/1.0\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"), std::string::npos) << head;
}

TEST_F(Download, KeepsTheBodyWhateverTheStatus)
{
    server.reply("/missing", {404, "<html>gone</html>"});
    EXPECT_TRUE(Get("/missing"));
    EXPECT_EQ(ReadAll(body()), "<html>gone</html>");
}

TEST_F(Download, FollowsUpToFiveRedirectsAndKeepsTheLastBody)
{
    // Reply i points at i + 1: /r1 reaches /r6 through /r2, /r3, /r4 and /r5, while /r0 needs one
    // hop more.
    for (int i = 0; i < 6; ++i)
        server.reply("/r" + std::to_string(i), {302, "redirect page", {"Location: /r" + std::to_string(i + 1)}});
    server.reply("/r6", {200, "1010"});
    EXPECT_TRUE(Get("/r1"));   // five redirects
    EXPECT_EQ(ReadAll(body()), "1010");
    WriteAll(body(), "old");
    EXPECT_FALSE(Get("/r0"));  // six
    EXPECT_EQ(ReadAll(body()), "old");
}

TEST_F(Download, FollowsNoRedirectAwayFromHttp)
{
    server.reply("/elsewhere", {302, "", {"Location: file:///etc/hostname"}});
    EXPECT_FALSE(Get("/elsewhere"));
}

TEST_F(Download, CapsTheBodyAt64KiB)
{
    // 65536 bytes is the largest body accepted, and 65537 the smallest one refused.
    const std::string fits(64 * 1024, '7');
    const std::string tooLong(64 * 1024 + 1, '7');
    server.reply("/fits", {200, fits, {}, false, true});
    server.reply("/long", {200, tooLong});
    server.reply("/long-unannounced", {200, tooLong, {}, false, true});
    EXPECT_TRUE(Get("/fits"));
    EXPECT_EQ(ReadAll(body()).size(), fits.size());
    EXPECT_FALSE(Get("/long"));
    EXPECT_FALSE(Get("/long-unannounced"));
    EXPECT_LE(ReadAll(body()).size(), fits.size());
}

TEST_F(Download, EmptyBodyEmptiesTheFile)
{
    WriteAll(body(), "1010");
    server.reply("/empty", {200, ""});
    EXPECT_TRUE(Get("/empty"));
    EXPECT_TRUE(std::filesystem::exists(body()));
    EXPECT_EQ(ReadAll(body()), "");
}

TEST_F(Download, GivesUpOnASilentServerAtTheTotalLimit)
{
    server.reply("/silent", {200, "1010", {}, true});
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(Get("/silent", {1000, 300, 64 * 1024}));
    // The timer counts milliseconds. The lower bound sits 50 below the shorter limit of 300, so a
    // call that fails at once does not pass.
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(std::filesystem::exists(body()));
}

TEST_F(Download, FailsWithoutTouchingTheFileWhenNothingListens)
{
    WriteAll(body(), "1000");
    EXPECT_FALSE(DownloadToFile("http://127.0.0.1:" + std::to_string(ClosedLocalPort()) + VersionPath, body(), {}));
    EXPECT_EQ(ReadAll(body()), "1000");
}

TEST_F(Download, FailsWhenTheFileCannotBeCreated)
{
    server.reply(VersionPath, {200, "1010"});
    // The server has a good reply ready, so only the target path can make this fail.
    EXPECT_FALSE(DownloadToFile(server.url(VersionPath), dir.path().toStdString() + "/no/such/dir/update2.dat", {}));
}
