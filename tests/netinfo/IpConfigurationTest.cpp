// The IP configuration summary over the fixture.
#include "NetFixture.h"

#include "netinfo/IpConfiguration.h"
#include "routes/RouteLists.h"
#include "support/DialogRecorder.h"

#include <QLabel>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The window over a network in which all five values are known; the cases below take away or spoil
// one part at a time.
class IpConfiguration : public NetTest, public PrivateStoreWindow {
protected:
    IpConfiguration()
    {
        // This address must be added first, because the summary shows the first row of the table,
        // whatever interface it belongs to.
        addAddress("192.0.2.10", "255.255.255.0", 2);
        addAddress("127.0.0.1", "255.0.0.0", 1);
        // Host name, domain and DNS servers. Only the first server reaches the summary.
        state().params = {"desk", "example.net", {"192.0.2.53", "198.51.100.53"}};
        Fixture().changed();
    }
    // Five lines in fixed order: DNS server, address, mask, host name, domain.
    QString summary() { return window().ipConfigValues->text(); }
};

TEST_F(IpConfiguration, TheWindowShowsTheFiveValuesFromTheStart)
{
    window();
    EXPECT_EQ(summary(), QStringLiteral("192.0.2.53\n192.0.2.10\n255.255.255.0\ndesk\nexample.net"));
}

struct SummaryCase {
    const char *name;
    // Edits the state or forces a call to fail; the test announces the change afterwards, so the
    // cases need not.
    std::function<void(net::Snapshot &)> change;
    const char *expected;
    std::vector<QString> messages;
};

void PrintTo(const SummaryCase &c, std::ostream *out)
{
    *out << c.name;
}

const SummaryCase kSummaryCases[] = {
    {"NoDomain", [](net::Snapshot &s) { s.params.domainName.clear(); },
     "192.0.2.53\n192.0.2.10\n255.255.255.0\ndesk\nunknown", {}},
    {"NoDnsServer", [](net::Snapshot &s) { s.params.dnsServers.clear(); },
     "unknown\n192.0.2.10\n255.255.255.0\ndesk\nexample.net", {}},
    {"NoHostName", [](net::Snapshot &s) { s.params.hostName.clear(); },
     "192.0.2.53\n192.0.2.10\n255.255.255.0\nunknown\nexample.net", {}},
    {"LoopbackFirstRow", [](net::Snapshot &s) { std::swap(s.addresses[0], s.addresses[1]); },
     "192.0.2.53\n127.0.0.1\n255.0.0.0\ndesk\nexample.net", {}},
    {"ZeroAddressIsNotUnknown", [](net::Snapshot &s) { s.addresses[0] = {0, 0, 2}; },
     "192.0.2.53\n0.0.0.0\n0.0.0.0\ndesk\nexample.net", {}},
    {"EmptyAddressTable", [](net::Snapshot &s) { s.addresses.clear(); },
     "192.0.2.53\nunknown\nunknown\ndesk\nexample.net", {}},
    {"AddressTableFails", [](net::Snapshot &) { Fixture().forced[net::Call::IpAddrTable] = ERROR_NOT_SUPPORTED; },
     "192.0.2.53\nunknown\nunknown\ndesk\nexample.net", {}},
    {"NetworkParamsNoData", [](net::Snapshot &) { Fixture().forced[net::Call::NetworkParams] = ERROR_NO_DATA; },
     "unknown\n192.0.2.10\n255.255.255.0\nunknown\nunknown",
     {QStringLiteral("Call to GetNetworkParams failed. Return Value: 000000e8\n")}},
    {"NetworkParamsRetryTooSmall",
     [](net::Snapshot &) { Fixture().forced[net::Call::NetworkParams] = ERROR_BUFFER_OVERFLOW; },
     "unknown\n192.0.2.10\n255.255.255.0\nunknown\nunknown",
     {QStringLiteral("Call to GetNetworkParams failed. Return Value: 0000006f\n")}},
    {"EveryQueryFails",
     [](net::Snapshot &) {
         Fixture().forced[net::Call::IpAddrTable] = ERROR_NOT_SUPPORTED;
         // A code with the top bit set, to check that it is printed as unsigned hex.
         Fixture().forced[net::Call::NetworkParams] = 0x80004005;
     },
     "unknown\nunknown\nunknown\nunknown\nunknown",
     {QStringLiteral("Call to GetNetworkParams failed. Return Value: 80004005\n")}},
};

class Summary : public IpConfiguration, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(Summary, ShowsUnknownForWhatIsMissing)
{
    // Opened while every query still answers, so the window first shows good values that the later
    // call has to replace.
    window();
    GetParam().change(state());
    Fixture().changed();
    // Started just before the call under test, so only that call's messages are compared.
    DialogRecorder dialogs;
    ShowIpConfiguration(window().ipConfigValues);
    EXPECT_EQ(summary(), QString::fromLatin1(GetParam().expected));
    EXPECT_EQ(dialogs.texts(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, Summary, ::testing::ValuesIn(kSummaryCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NetTest, ReadIpAddressTableKeepsTableOrderAndComputesBroadcast)
{
    addAddress("192.0.2.10", "255.255.255.0", 2);
    addAddress("10.1.2.3", "255.0.0.0", 3);
    addAddress("127.0.0.1", "255.0.0.0", 1);
    // Starts with a made-up entry, so a size of 3 rather than 4 proves that the vector is replaced
    // and not appended to.
    InterfaceAddresses info{InterfaceAddress(1, 2)};
    ReadIpAddressTable(info);
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0].Address, Ip("192.0.2.10"));
    EXPECT_EQ(info[0].Mask, Ip("255.255.255.0"));
    EXPECT_EQ(info[0].Broadcast, Ip("192.0.2.255"));
    EXPECT_EQ(info[1].Broadcast, Ip("10.255.255.255"));
    EXPECT_EQ(info[2].Address, Ip("127.0.0.1"));

    // The vector still holds three entries at this point, which the failing read must remove.
    force(net::Call::IpAddrTable, ERROR_NOT_SUPPORTED);
    ReadIpAddressTable(info);
    EXPECT_TRUE(info.empty()) << "a failing table empties what the vector held";
}

TEST(TextOfAddress, FirstStoredByteFirst)
{
    EXPECT_EQ(TextOfAddress(Ip("192.168.1.10")), "192.168.1.10");
    EXPECT_EQ(TextOfAddress(0), "0.0.0.0");
    EXPECT_EQ(TextOfAddress(0xFFFFFFFFu), "255.255.255.255");
    // Laid out in memory order and copied into the integer, so the expected text holds on a
    // machine of either byte order and does not depend on Ip().
    const unsigned char bytes[4] = {10, 0, 2, 254};
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    EXPECT_EQ(TextOfAddress(value), "10.0.2.254");
}

} // namespace
