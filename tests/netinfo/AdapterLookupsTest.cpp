// The four adapter look-ups over the fixture: match rules, defaults, the
// AF_INET6-then-AF_INET probing, the loopback rule and the failure box.
#include "NetFixture.h"

#include "netinfo/AdapterLookups.h"
#include "support/DialogRecorder.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The newline at the end is part of the text, since the tests compare messages whole.
const QString kAdaptersInfoFailed = QStringLiteral("Call to GetAdaptersInfo failed.\n");

// One adapter to put into the fixture. Rows are added in the order written, and that order decides
// which of two equal names, indexes or gateways wins.
struct Row {
    DWORD index;
    std::string name;
    std::string gateway = "0.0.0.0";
    // False keeps the adapter out of the AF_INET6 list, so it is seen only when the look-up reads
    // the AF_INET one.
    bool hasIpv6 = true;
};

struct NameCase {
    const char *name;
    std::vector<Row> adapters;
    // The answer each listed call is made to give; an empty map leaves every call to answer from
    // the fixture.
    std::map<net::Call, DWORD> forced;
    DWORD askIndex;          // for FriendlyNameOfIndex
    std::string nameOfIndex; // expected
    std::string askName;     // for IndexOfFriendlyName
    DWORD indexOfName;       // expected
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the bytes of the struct.
void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

// Among duplicates the last record wins in both directions. An unknown index gives an empty name
// and an unknown name gives index 1, so "lo" with no adapters at all yields 1 by default and not
// by a match. In NoFallBackWhenTheIpv6QueryFails the forced answer first looks like a request for
// a block, which settles on AF_INET6, and then makes the read itself fail.
const NameCase kNameCases[] = {
    {"PlainMatch", {{2, "eth0"}, {3, "wlan0"}}, {}, 3, "wlan0", "eth0", 2},
    {"SameIndexTwiceTheLastNameWins", {{2, "first"}, {2, "second"}}, {}, 2, "second", "first", 2},
    {"SameNameTwiceTheLastIndexWins", {{2, "eth0"}, {5, "eth0"}}, {}, 5, "eth0", "eth0", 5},
    {"NamesAreCaseSensitive", {{2, "eth0"}}, {}, 2, "eth0", "ETH0", 1},
    {"NoMatchGivesTheDefaults", {{2, "eth0"}}, {}, 9, "", "eth", 1},
    {"EmptyNameIsNotFoundByDefault", {{2, "eth0"}}, {}, 2, "eth0", "", 1},
    {"EmptyNameOfARecordIsFound", {{2, "eth0"}, {4, ""}}, {}, 4, "", "", 4},
    {"NonAsciiNamesComeBackAsTheyWent", {{6, "B\xC3\xBCro"}}, {}, 6, "B\xC3\xBCro", "B\xC3\xBCro", 6},
    {"IndexAtOrAbove2To31", {{3000000000u, "big"}}, {}, 3000000000u, "big", "big", 3000000000u},
    // No adapter with IPv6: the AF_INET6 probe answers no data, AF_INET is read.
    {"Ipv4ListWhenNoIpv6Adapter", {{2, "eth0", "0.0.0.0", false}, {3, "eth1", "0.0.0.0", false}}, {},
     3, "eth1", "eth1", 3},
    // Once the AF_INET6 probe asked for a block, its list alone is read.
    {"Ipv6ListAloneWhenItAnswers", {{2, "eth0"}, {3, "v4only", "0.0.0.0", false}}, {}, 3, "", "v4only", 1},
    {"Ipv4ListWhenIpv6ProbeFails", {{2, "eth0"}, {3, "v4only", "0.0.0.0", false}},
     {{net::Call::AdaptersAddresses6, ERROR_NOT_SUPPORTED}}, 3, "v4only", "v4only", 3},
    {"NoFallBackWhenTheIpv6QueryFails", {{2, "eth0"}},
     {{net::Call::AdaptersAddresses6, ERROR_BUFFER_OVERFLOW}}, 2, "", "eth0", 1},
    {"BothProbesFailing", {{2, "eth0"}},
     {{net::Call::AdaptersAddresses6, ERROR_NO_DATA}, {net::Call::AdaptersAddresses4, ERROR_NOT_SUPPORTED}},
     2, "", "eth0", 1},
    {"NoAdaptersAtAll", {}, {}, 1, "", "lo", 1},
};

class NameLookups : public NetTest, public ::testing::WithParamInterface<NameCase> {};

// Sets up the adapters, then the forced answers, and asks both ways twice, so that a kept answer
// is held to the same expectation as a first one.
TEST_P(NameLookups, FollowTheListRules)
{
    const NameCase &c = GetParam();
    for (const Row &row : c.adapters)
        addAdapter(row.index, row.name, "veth", row.gateway, row.hasIpv6);
    // Replaces the whole map, so just the answers named by this case are forced.
    Fixture().forced = c.forced;
    DialogRecorder dialogs;
    EXPECT_EQ(FriendlyNameOfIndex(c.askIndex), c.nameOfIndex);
    EXPECT_EQ(IndexOfFriendlyName(c.askName), c.indexOfName);
    // Asked again, the kept answer is the same.
    EXPECT_EQ(FriendlyNameOfIndex(c.askIndex), c.nameOfIndex);
    EXPECT_EQ(IndexOfFriendlyName(c.askName), c.indexOfName);
    EXPECT_TRUE(dialogs.shown.empty()) << "the adapter-address look-ups never show a message";
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NameLookups, ::testing::ValuesIn(kNameCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct GatewayCase {
    const char *name;
    std::vector<Row> adapters;
    // Indexes of the interface table, which is separate from the adapters: interface 1 can exist
    // with no adapter of that index.
    std::vector<DWORD> interfaces;
    std::map<net::Call, DWORD> forced;
    DWORD askIndex;             // for GatewayOfIndex
    std::string gatewayOfIndex; // expected
    std::string askGateway;     // for IndexOfGateway
    DWORD indexOfGateway;       // expected
    bool failureBox;            // each look-up shows the adapter-info failure
};

void PrintTo(const GatewayCase &c, std::ostream *out)
{
    *out << c.name;
}

const GatewayCase kGatewayCases[] = {
    {"PlainMatch", {{2, "eth0", "192.0.2.1"}, {3, "eth1", "10.0.0.1"}}, {1}, {}, 3, "10.0.0.1", "192.0.2.1", 2, false},
    {"SameGatewayTwiceTheFirstIndexWins", {{2, "a", "192.0.2.1"}, {3, "b", "192.0.2.1"}}, {1}, {},
     3, "192.0.2.1", "192.0.2.1", 2, false},
    {"SameIndexTwiceTheFirstGatewayWins", {{2, "a", "192.0.2.1"}, {2, "b", "10.0.0.1"}}, {1}, {},
     2, "192.0.2.1", "10.0.0.1", 2, false},
    {"NoGatewayIsTheZeroText", {{2, "a", "0.0.0.0"}}, {1}, {}, 2, "0.0.0.0", "0.0.0.0", 2, false},
    {"UnknownIndexIsLoopbackText", {{2, "a", "192.0.2.1"}}, {1}, {}, 7, "127.0.0.1", "192.0.2.9", 0, false},
    {"LoopbackRuleGivesInterface1", {{2, "a", "192.0.2.1"}}, {2, 1}, {}, 2, "192.0.2.1", "127.0.0.1", 1, false},
    {"LoopbackRuleNeedsInterface1", {{2, "a", "192.0.2.1"}}, {2, 3}, {}, 2, "192.0.2.1", "127.0.0.1", 0, false},
    {"LoopbackRuleOnlyForItsText", {{2, "a", "192.0.2.1"}}, {1}, {}, 2, "192.0.2.1", "127.0.0.2", 0, false},
    {"AnAdapterWithTheLoopbackTextWins", {{2, "a", "192.0.2.1"}, {5, "b", "127.0.0.1"}}, {1}, {},
     5, "127.0.0.1", "127.0.0.1", 5, false},
    {"LoopbackRuleNeedsTheInterfaceTable", {{2, "a", "192.0.2.1"}}, {1},
     {{net::Call::IfTable, ERROR_NOT_SUPPORTED}}, 2, "192.0.2.1", "127.0.0.1", 0, false},
    {"LoopbackRuleNeedsTheInterfaceRow", {{2, "a", "192.0.2.1"}}, {1},
     {{net::Call::IfEntry, ERROR_NOT_SUPPORTED}}, 2, "192.0.2.1", "127.0.0.1", 0, false},
    {"NoAdaptersLoopbackStillFound", {}, {1}, {}, 2, "127.0.0.1", "127.0.0.1", 1, true},
    {"NoAdaptersNoInterface1", {}, {4}, {}, 2, "127.0.0.1", "127.0.0.1", 0, true},
    {"FailingQueryOtherText", {{2, "a", "192.0.2.1"}}, {1}, {{net::Call::AdaptersInfo, ERROR_NOT_SUPPORTED}},
     2, "127.0.0.1", "192.0.2.1", 0, true},
    {"RetryTooSmallIsAFailure", {{2, "a", "192.0.2.1"}}, {1}, {{net::Call::AdaptersInfo, ERROR_BUFFER_OVERFLOW}},
     2, "127.0.0.1", "127.0.0.1", 1, true},
};

class GatewayLookups : public NetTest, public ::testing::WithParamInterface<GatewayCase> {};

TEST_P(GatewayLookups, FollowTheListRules)
{
    const GatewayCase &c = GetParam();
    for (const Row &row : c.adapters)
        addAdapter(row.index, row.name, "veth", row.gateway, row.hasIpv6);
    for (DWORD index : c.interfaces)
        addInterface(index, "if" + std::to_string(index));
    Fixture().forced = c.forced;
    DialogRecorder dialogs;
    // Two rounds of two look-ups make the four messages expected when the adapter query fails.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(GatewayOfIndex(c.askIndex), c.gatewayOfIndex);
        EXPECT_EQ(IndexOfGateway(c.askGateway), c.indexOfGateway);
    }
    // The box belongs to each failing call, kept answer or not.
    const std::vector<QString> expected(c.failureBox ? 4 : 0, kAdaptersInfoFailed);
    // An exact comparison, so a case without a failure also proves that no message appeared.
    EXPECT_EQ(dialogs.texts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GatewayLookups, ::testing::ValuesIn(kGatewayCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Asks before and after each change, so an answer kept from the earlier state would be caught. The
// first questions get the defaults, "" and 0, and the same questions must find the new adapter
// afterwards.
TEST_F(NetTest, LookUpsSeeEveryChangeOfTheNetwork)
{
    addAdapter(2, "eth0", "veth", "192.0.2.1");
    EXPECT_EQ(FriendlyNameOfIndex(3), "");
    EXPECT_EQ(IndexOfGateway("10.0.0.1"), 0u);
    addAdapter(3, "eth1", "veth", "10.0.0.1");
    EXPECT_EQ(FriendlyNameOfIndex(3), "eth1");
    EXPECT_EQ(IndexOfGateway("10.0.0.1"), 3u);
    state().adapters[0].name = "lan";
    state().adapters[0].gateway = "192.0.2.254";
    // The two edits above went straight into the state, so the change has to be announced here
    // before the next look-up.
    Fixture().changed();
    EXPECT_EQ(IndexOfFriendlyName("lan"), 2u);
    EXPECT_EQ(GatewayOfIndex(2), "192.0.2.254");
    // The loopback rule follows interface 1 coming and going.
    EXPECT_EQ(IndexOfGateway("127.0.0.1"), 0u);
    // No adapter has this gateway, so the interface alone turns the answer from 0 into 1.
    addInterface(1, "lo");
    EXPECT_EQ(IndexOfGateway("127.0.0.1"), 1u);
}

TEST_F(NetTest, AForcedFailureEndsAndTheNormalAnswerIsBack)
{
    addAdapter(2, "eth0", "veth", "192.0.2.1");
    // Asked while all is well, so that a good answer is already known when the failure starts; the
    // failure must still show through.
    EXPECT_EQ(GatewayOfIndex(2), "192.0.2.1");
    EXPECT_EQ(FriendlyNameOfIndex(2), "eth0");
    {
        // The braces end this recorder before the next one is made, so the last check sees only
        // what the recovered look-ups show.
        DialogRecorder dialogs;
        force(net::Call::AdaptersInfo, ERROR_NO_DATA);
        force(net::Call::AdaptersAddresses6, ERROR_NO_DATA);
        // Both families must fail, or the name would still be found through the AF_INET list.
        force(net::Call::AdaptersAddresses4, ERROR_NO_DATA);
        EXPECT_EQ(GatewayOfIndex(2), "127.0.0.1");
        EXPECT_EQ(FriendlyNameOfIndex(2), "");
        // One message for two failing look-ups: the gateway query reports its failure and the name
        // query stays silent.
        EXPECT_EQ(dialogs.texts(), std::vector<QString>{kAdaptersInfoFailed});
    }
    // Nothing in the network changed, so lifting the forced answers alone must bring the old
    // results back.
    Fixture().forced.clear();
    DialogRecorder dialogs;
    EXPECT_EQ(GatewayOfIndex(2), "192.0.2.1");
    EXPECT_EQ(FriendlyNameOfIndex(2), "eth0");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(NetTest, TheBoxIsShownOnceForEachFailingCall)
{
    addInterface(1, "lo");
    DialogRecorder dialogs;
    // With no adapters the query has no data and each call fails. Five equal questions must give
    // five messages, so a repeated answer may not swallow the report.
    for (int i = 0; i < 5; ++i)
        IndexOfGateway("192.0.2.1");
    EXPECT_EQ(dialogs.texts(), std::vector<QString>(5, kAdaptersInfoFailed));
    EXPECT_EQ(dialogs.shown.front().icon, DialogIcon::None);
}

} // namespace
