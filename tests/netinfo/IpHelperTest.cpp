// The IP Helper stand-ins over the fixture: the buffer contract of every
// sized call, and the records they lay out.
#include "NetFixture.h"

#include "platform/IpHelper.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

using SizedCall = DWORD (*)(void *block, ULONG *size);

// One sized call behind a common signature, so the same tests can run on all of them. The lambdas
// capture nothing, which lets them convert to plain function pointers.
struct ContractCase {
    const char *name;
    net::Call call;
    // The code for a missing or short block is not the same everywhere: the three table calls give
    // ERROR_INSUFFICIENT_BUFFER, the others ERROR_BUFFER_OVERFLOW.
    DWORD tooSmall;
    SizedCall run;
};

void PrintTo(const ContractCase &c, std::ostream *out)
{
    *out << c.name;
}

// GetAdaptersAddresses appears twice, once for each family, because each family has its own key
// for forcing an answer.
const ContractCase kContractCases[] = {
    {"AdaptersInfo", net::Call::AdaptersInfo, ERROR_BUFFER_OVERFLOW,
     [](void *b, ULONG *s) { return GetAdaptersInfo(static_cast<IP_ADAPTER_INFO *>(b), s); }},
    {"AdaptersAddresses4", net::Call::AdaptersAddresses4, ERROR_BUFFER_OVERFLOW,
     [](void *b, ULONG *s) { return GetAdaptersAddresses(AF_INET_FAMILY, 0, nullptr, static_cast<IP_ADAPTER_ADDRESSES *>(b), s); }},
    {"AdaptersAddresses6", net::Call::AdaptersAddresses6, ERROR_BUFFER_OVERFLOW,
     [](void *b, ULONG *s) { return GetAdaptersAddresses(AF_INET6_FAMILY, 0, nullptr, static_cast<IP_ADAPTER_ADDRESSES *>(b), s); }},
    {"IfTable", net::Call::IfTable, ERROR_INSUFFICIENT_BUFFER,
     [](void *b, ULONG *s) { return GetIfTable(static_cast<MIB_IFTABLE *>(b), s, false); }},
    {"IpAddrTable", net::Call::IpAddrTable, ERROR_INSUFFICIENT_BUFFER,
     [](void *b, ULONG *s) { return GetIpAddrTable(static_cast<MIB_IPADDRTABLE *>(b), s, false); }},
    {"NetworkParams", net::Call::NetworkParams, ERROR_BUFFER_OVERFLOW,
     [](void *b, ULONG *s) { return GetNetworkParams(static_cast<FIXED_INFO *>(b), s); }},
    {"IpForwardTable", net::Call::IpForwardTable, ERROR_INSUFFICIENT_BUFFER,
     [](void *b, ULONG *s) { return GetIpForwardTable(static_cast<MIB_IPFORWARDTABLE *>(b), s, false); }},
};

// A filled-in network big enough that no call fits in a small block.
class IpHelperTest : public NetTest {
protected:
    IpHelperTest()
    {
        addAdapter(2, "eth0", "virtio_net Ethernet", "192.0.2.1");
        addAdapter(3, "wlan0", "iwlwifi Wireless", "0.0.0.0");
        // No IPv6, no interface row and no address: the tests use this adapter to see what is left
        // out or zero for it.
        addAdapter(7, "veth-a", "veth", "0.0.0.0", false);
        addInterface(1, "Loopback");
        addInterface(2, "virtio_net Ethernet");
        addInterface(3, "iwlwifi Wireless");
        addAddress("192.0.2.10", "255.255.255.0", 2);
        addAddress("10.1.2.3", "255.0.0.0", 3);
        addAddress("127.0.0.1", "255.0.0.0", 1);
        // Each route starts with destination, mask, next hop and interface index; a next hop of 0
        // means there is no gateway.
        state().routes = {{Ip("0.0.0.0"), Ip("0.0.0.0"), Ip("192.0.2.1"), 2, 100},
                          {Ip("192.0.2.0"), Ip("255.255.255.0"), 0, 2, 0},
                          {Ip("10.0.0.0"), Ip("255.0.0.0"), 0, 3, 5}};
        state().params = {"host", "example.net", {"192.0.2.53", "198.51.100.53", "203.0.113.53"}};
        // The routes and parameters were written straight into the state, so the change is
        // announced once they are all in place.
        Fixture().changed();
    }
};

class BufferContract : public IpHelperTest, public ::testing::WithParamInterface<ContractCase> {};

// A block with a guard byte after `size` bytes, to catch writes past the end.
struct Guarded {
    // In both initializers "size" is the parameter, not the member, so it does not matter that
    // bytes is built before the member is set. The fill is not zero, so clearing the block would
    // show as well.
    explicit Guarded(std::size_t size) : bytes(size + 1, 0xA5), size(size) {}
    void *block() { return bytes.data(); }
    // Looks at the one byte past the size the call was told about.
    bool intact() const { return bytes[size] == 0xA5; }
    std::vector<unsigned char> bytes;
    std::size_t size;
};

// Goes through the whole exchange: no block, a block one byte short, and a block that fits
// exactly. The short and exact sizes prove that the reported size is neither too small nor larger
// than the call insists on.
TEST_P(BufferContract, ReportsTheSizeThenFillsAnExactBlock)
{
    const ContractCase &c = GetParam();
    ULONG size = 0;
    ASSERT_EQ(c.run(nullptr, &size), c.tooSmall);
    ASSERT_GT(size, 0u);
    // Kept apart, because size is handed to the call again and may be overwritten.
    const ULONG needed = size;

    Guarded small(needed - 1);
    size = needed - 1;
    EXPECT_EQ(c.run(small.block(), &size), c.tooSmall);
    // The call must raise the size from needed - 1 back to needed, so a caller can retry straight
    // away.
    EXPECT_EQ(size, needed);
    EXPECT_TRUE(small.intact());
    EXPECT_TRUE(std::all_of(small.bytes.begin(), small.bytes.end(), [](unsigned char b) { return b == 0xA5; }))
        << "a block that is too small is left alone";

    Guarded exact(needed);
    size = needed;
    EXPECT_EQ(c.run(exact.block(), &size), NO_ERROR);
    // The exact block is filled to its reported size, and the byte after it must still be
    // untouched.
    EXPECT_TRUE(exact.intact());
}

TEST_P(BufferContract, AForcedAnswerReplacesTheCall)
{
    const ContractCase &c = GetParam();
    ULONG size = 0;
    // Only the size matters here; the answer is checked in the test above.
    c.run(nullptr, &size);
    std::vector<unsigned char> block(size);
    // The block is large enough each time, so an answer other than NO_ERROR can only come from the
    // forcing.
    for (DWORD code : {ERROR_NOT_SUPPORTED, ERROR_NO_DATA, DWORD(1)}) {
        force(c.call, code);
        // A fresh copy for each call, so that nothing written back by one pass reaches the next.
        ULONG given = size;
        EXPECT_EQ(c.run(block.data(), &given), code);
    }
    // A forced "too small" still reports the size needed.
    force(c.call, c.tooSmall);
    ULONG given = 0;
    EXPECT_EQ(c.run(nullptr, &given), c.tooSmall);
    // The same size as without forcing, which lets a caller allocate and then fail on its second
    // try.
    EXPECT_EQ(given, size);
}

TEST_P(BufferContract, NoSizeArgumentIsAnInvalidParameter)
{
    // The null size must be caught before it is read or written, and even when there is no block
    // either.
    EXPECT_EQ(GetParam().run(nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

INSTANTIATE_TEST_SUITE_P(EverySizedCall, BufferContract, ::testing::ValuesIn(kContractCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Asks the size, then fills a block of exactly that size.
template <typename Record, typename Call>
std::unique_ptr<unsigned char[]> Fetch(Call call, DWORD &answer)
{
    // The first answer is ignored and only the second is passed out, so callers check answer
    // before they read a record. The links between records point into the returned block, so it
    // has to stay alive as long as they are used.
    ULONG size = 0;
    call(static_cast<Record *>(nullptr), &size);
    // make_unique clears the bytes, so a field that the call leaves alone reads as zero.
    auto block = std::make_unique<unsigned char[]>(size);
    answer = call(reinterpret_cast<Record *>(block.get()), &size);
    return block;
}

TEST_F(IpHelperTest, AdapterInfoRecordsAreLinkedInOrderInsideTheBlock)
{
    // Room for one record but not for three. The failed call writes the size it needs into this
    // variable, and the second block is made from that.
    ULONG size = 640;
    auto block = std::make_unique<unsigned char[]>(size);
    ASSERT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(block.get()), &size), ERROR_BUFFER_OVERFLOW);
    block = std::make_unique<unsigned char[]>(size);
    ASSERT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(block.get()), &size), NO_ERROR);

    // Copies of the texts, so the checks below do not depend on walking the records again.
    struct Seen { DWORD index; std::string description, gateway, address; };
    std::vector<Seen> seen;
    for (auto *r = reinterpret_cast<IP_ADAPTER_INFO *>(block.get()); r; r = r->Next) {
        const auto *at = reinterpret_cast<unsigned char *>(r);
        // A link that leads out of the block stops the test before the record is read.
        ASSERT_TRUE(at >= block.get() && at + sizeof *r <= block.get() + size);
        seen.push_back({r->Index, r->Description, r->GatewayList.IpAddress.String, r->IpAddressList.IpAddress.String});
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].index, 2u);
    EXPECT_EQ(seen[0].description, "virtio_net Ethernet");
    EXPECT_EQ(seen[0].gateway, "192.0.2.1");
    EXPECT_EQ(seen[0].address, "192.0.2.10");
    EXPECT_EQ(seen[1].index, 3u);
    EXPECT_EQ(seen[1].gateway, "0.0.0.0");
    EXPECT_EQ(seen[2].index, 7u);
    // Interface 7 has no row in the address table, so its address is the zero text rather than an
    // empty one.
    EXPECT_EQ(seen[2].address, "0.0.0.0");
}

TEST_F(IpHelperTest, OneAdapterFitsTheFirstBlockOfTheAdapterInfoQuery)
{
    // Keeps eth0 only, so that a single call with the first block is enough and no retry is
    // needed.
    state().adapters.resize(1);
    Fixture().changed();
    ULONG size = 640;
    auto block = std::make_unique<unsigned char[]>(size);
    ASSERT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(block.get()), &size), NO_ERROR);
    EXPECT_EQ(reinterpret_cast<IP_ADAPTER_INFO *>(block.get())->Next, nullptr);
}

TEST_F(IpHelperTest, LongTextsAreCutAndStayTerminated)
{
    // Each text is longer than its field, so the copy has to cut it and still leave room for the
    // terminating zero.
    state().adapters[0].description = std::string(300, 'd');
    state().adapters[0].gateway = "1234567890123456789";
    state().interfaces[0].description = std::string(400, 'i');
    state().params.hostName = std::string(200, 'h');
    Fixture().changed();
    DWORD answer;
    auto info = Fetch<IP_ADAPTER_INFO>([](auto *b, ULONG *s) { return GetAdaptersInfo(b, s); }, answer);
    ASSERT_EQ(answer, NO_ERROR);
    const auto *adapter = reinterpret_cast<IP_ADAPTER_INFO *>(info.get());
    // The field holds four characters more than the constant, and the last of them is the
    // terminator, which leaves 3.
    EXPECT_EQ(std::string(adapter->Description), std::string(MAX_ADAPTER_DESCRIPTION_LENGTH + 3, 'd'));
    // An address field has 16 characters, so 15 of the 19 digits remain.
    EXPECT_EQ(std::string(adapter->GatewayList.IpAddress.String), "123456789012345");
    MIB_IFROW row{};
    // GetIfEntry reads the wanted index from the row it fills; interface 1 is the one given the
    // long description.
    row.dwIndex = 1;
    ASSERT_EQ(GetIfEntry(&row), NO_ERROR);
    // Here the constant is the whole size of the field, so the terminator takes one from it.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(row.bDescr)), std::string(MAXLEN_IFDESCR - 1, 'i'));
    auto params = Fetch<FIXED_INFO>([](auto *b, ULONG *s) { return GetNetworkParams(b, s); }, answer);
    ASSERT_EQ(answer, NO_ERROR);
    EXPECT_EQ(std::string(reinterpret_cast<FIXED_INFO *>(params.get())->HostName), std::string(MAX_HOSTNAME_LEN + 3, 'h'));
}

std::u16string FriendlyNameOf(const IP_ADAPTER_ADDRESSES *record)
{
    // Constructing a string from a null pointer is undefined, so a record without a name reads as
    // an empty one.
    return record->FriendlyName ? std::u16string(record->FriendlyName) : std::u16string();
}

TEST_F(IpHelperTest, AdapterAddressesCarryUtf16NamesAndListOnlyIpv6AdaptersForThatFamily)
{
    // Position 1 is the adapter with index 3. The name covers a two-byte sequence, a four-byte one
    // that needs a surrogate pair in UTF-16, and a byte that is never valid in UTF-8.
    state().adapters[1].name = "B\xC3\xBCro \xF0\x9F\x98\x80 \xFF"; // Büro, an emoji, a stray byte
    Fixture().changed();
    for (ULONG family : {AF_INET_FAMILY, AF_INET6_FAMILY}) {
        SCOPED_TRACE(family);
        DWORD answer;
        auto block = Fetch<IP_ADAPTER_ADDRESSES>(
            [family](auto *b, ULONG *s) { return GetAdaptersAddresses(family, 0, nullptr, b, s); }, answer);
        ASSERT_EQ(answer, NO_ERROR);
        std::vector<std::pair<DWORD, std::u16string>> seen;
        for (auto *r = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(block.get()); r; r = r->Next)
            seen.emplace_back(r->IfIndex, FriendlyNameOf(r));
        // U+1F600 takes two char16_t units, so a conversion that cut it to one unit would differ
        // here.
        std::vector<std::pair<DWORD, std::u16string>> expected = {
            {2, u"eth0"}, {3, u"B\u00FCro \U0001F600 \uFFFD"}};
        // Adapter 7 has no IPv6 and is therefore listed for AF_INET alone.
        if (family == AF_INET_FAMILY)
            expected.emplace_back(7, u"veth-a");
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(IpHelperTest, TheLoopbackIsAnAdapterAddressRecordButNoAdapterInfoRecord)
{
    // Put at the front, so that the address list must start with it and adapter 2 must follow.
    state().adapters.insert(state().adapters.begin(), net::Adapter{1, "lo", "Loopback", "0.0.0.0", true, true});
    Fixture().changed();
    DWORD answer;
    for (ULONG family : {AF_INET_FAMILY, AF_INET6_FAMILY}) {
        SCOPED_TRACE(family);
        auto block = Fetch<IP_ADAPTER_ADDRESSES>(
            [family](auto *b, ULONG *s) { return GetAdaptersAddresses(family, 0, nullptr, b, s); }, answer);
        ASSERT_EQ(answer, NO_ERROR);
        const auto *first = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(block.get());
        EXPECT_EQ(first->IfIndex, 1u);
        EXPECT_EQ(FriendlyNameOf(first), u"lo");
        // Stops here if the list ends early, since the next line reads through the link.
        ASSERT_NE(first->Next, nullptr);
        EXPECT_EQ(first->Next->IfIndex, 2u);
    }
    auto info = Fetch<IP_ADAPTER_INFO>([](auto *b, ULONG *s) { return GetAdaptersInfo(b, s); }, answer);
    ASSERT_EQ(answer, NO_ERROR);
    std::vector<DWORD> indexes;
    for (auto *r = reinterpret_cast<IP_ADAPTER_INFO *>(info.get()); r; r = r->Next)
        indexes.push_back(r->Index);
    // The three real adapters remain in their order; only the loopback is skipped.
    EXPECT_EQ(indexes, (std::vector<DWORD>{2, 3, 7}));
}

TEST_F(IpHelperTest, OnlyTheLoopbackIsNoAdapterInfoData)
{
    // With nothing but the loopback left, the two queries must part ways: one has no data and the
    // other still has a record to give.
    state().adapters = {net::Adapter{1, "lo", "Loopback", "0.0.0.0", true, true}};
    Fixture().changed();
    ULONG size = 640;
    auto block = std::make_unique<unsigned char[]>(size);
    EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(block.get()), &size), ERROR_NO_DATA);
    size = 0;
    // Asking for a block, not ERROR_NO_DATA, is how this probe shows that there is something to
    // list.
    EXPECT_EQ(GetAdaptersAddresses(AF_INET_FAMILY, 0, nullptr, nullptr, &size), ERROR_BUFFER_OVERFLOW);
}

TEST_F(IpHelperTest, NoAdaptersIsNoData)
{
    // Unlike the loopback-only network above, this one leaves GetAdaptersAddresses with nothing
    // either, so both calls report no data.
    state().adapters.clear();
    Fixture().changed();
    ULONG size = 640;
    auto block = std::make_unique<unsigned char[]>(size);
    EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(block.get()), &size), ERROR_NO_DATA);
    size = 0;
    EXPECT_EQ(GetAdaptersAddresses(AF_INET_FAMILY, 0, nullptr, nullptr, &size), ERROR_NO_DATA);
}

TEST_F(IpHelperTest, NoIpv6AdapterIsNoDataForThatFamilyOnly)
{
    // The adapters stay and lose only IPv6, so AF_INET must still have records while AF_INET6 has
    // none.
    for (net::Adapter &adapter : state().adapters)
        adapter.hasIpv6 = false;
    Fixture().changed();
    ULONG size = 0;
    EXPECT_EQ(GetAdaptersAddresses(AF_INET6_FAMILY, 0, nullptr, nullptr, &size), ERROR_NO_DATA);
    EXPECT_EQ(GetAdaptersAddresses(AF_INET_FAMILY, 0, nullptr, nullptr, &size), ERROR_BUFFER_OVERFLOW);
}

// Covers an index that exists, one that does not, a forced failure and a missing row.
TEST_F(IpHelperTest, InterfaceEntryByIndex)
{
    MIB_IFROW row{};
    row.dwIndex = 3;
    ASSERT_EQ(GetIfEntry(&row), NO_ERROR);
    EXPECT_EQ(row.dwIndex, 3u);
    EXPECT_STREQ(reinterpret_cast<const char *>(row.bDescr), "iwlwifi Wireless");
    row.dwIndex = 9;
    // Only failure is required for an unknown index; the exact code is left open.
    EXPECT_NE(GetIfEntry(&row), NO_ERROR);
    force(net::Call::IfEntry, ERROR_NOT_SUPPORTED);
    // Interface 1 exists, so the failure can only come from the forced answer.
    row.dwIndex = 1;
    EXPECT_EQ(GetIfEntry(&row), ERROR_NOT_SUPPORTED);
    // The forced answer is still in place, so this also shows that the missing row is checked
    // first.
    EXPECT_EQ(GetIfEntry(nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(IpHelperTest, TablesHoldTheirRowsInSourceOrderUnlessSorted)
{
    DWORD answer;
    auto ifs = Fetch<MIB_IFTABLE>([](auto *b, ULONG *s) { return GetIfTable(b, s, false); }, answer);
    ASSERT_EQ(answer, NO_ERROR);
    const auto *ifTable = reinterpret_cast<MIB_IFTABLE *>(ifs.get());
    ASSERT_EQ(ifTable->dwNumEntries, 3u);
    // The last row is enough to show that all three were laid out one after another at the right
    // distance.
    EXPECT_EQ(ifTable->table[2].dwIndex, 3u);

    auto addresses = Fetch<MIB_IPADDRTABLE>([](auto *b, ULONG *s) { return GetIpAddrTable(b, s, false); }, answer);
    ASSERT_EQ(answer, NO_ERROR);
    const auto *addressTable = reinterpret_cast<MIB_IPADDRTABLE *>(addresses.get());
    ASSERT_EQ(addressTable->dwNumEntries, 3u);
    EXPECT_EQ(addressTable->table[0].dwAddr, Ip("192.0.2.10"));
    EXPECT_EQ(addressTable->table[0].dwMask, Ip("255.255.255.0"));
    // The loopback was added last and stays last, because no sorting was asked for.
    EXPECT_EQ(addressTable->table[2].dwAddr, Ip("127.0.0.1"));

    auto sorted = Fetch<MIB_IPADDRTABLE>([](auto *b, ULONG *s) { return GetIpAddrTable(b, s, true); }, answer);
    ASSERT_EQ(answer, NO_ERROR);
    const auto *sortedTable = reinterpret_cast<MIB_IPADDRTABLE *>(sorted.get());
    EXPECT_EQ(sortedTable->table[0].dwAddr, Ip("10.1.2.3"));
    EXPECT_EQ(sortedTable->table[1].dwAddr, Ip("127.0.0.1"));
    EXPECT_EQ(sortedTable->table[2].dwAddr, Ip("192.0.2.10"));

    auto routes = Fetch<MIB_IPFORWARDTABLE>([](auto *b, ULONG *s) { return GetIpForwardTable(b, s, false); }, answer);
    ASSERT_EQ(answer, NO_ERROR);
    const auto *routeTable = reinterpret_cast<MIB_IPFORWARDTABLE *>(routes.get());
    ASSERT_EQ(routeTable->dwNumEntries, 3u);
    // Checks the third row in full, so that a wrong row size or a field in the wrong place would
    // show.
    const MIB_IPFORWARDROW &last = routeTable->table[2];
    EXPECT_EQ(last.dwForwardDest, Ip("10.0.0.0"));
    EXPECT_EQ(last.dwForwardMask, Ip("255.0.0.0"));
    // A route without a gateway has 0 here, not the address of its interface.
    EXPECT_EQ(last.dwForwardNextHop, 0u);
    EXPECT_EQ(last.dwForwardIfIndex, 3u);
    EXPECT_EQ(routeTable->table[0].dwForwardNextHop, Ip("192.0.2.1"));
}

TEST_F(IpHelperTest, EmptyTablesAnswerWithNoRows)
{
    // The adapters and interfaces stay; only these two tables lose their rows.
    state().routes.clear();
    state().addresses.clear();
    Fixture().changed();
    // The active route listing's first block: one zero-filled row, size 0.
    std::vector<unsigned char> block(60);
    // The call must go by this size and not by the real block, so it asks for more although 60
    // bytes are there.
    ULONG size = 0;
    ASSERT_EQ(GetIpForwardTable(reinterpret_cast<MIB_IPFORWARDTABLE *>(block.data()), &size, false),
              ERROR_INSUFFICIENT_BUFFER);
    // The size needed for an empty table must fit in the same block, since the next call reuses it
    // without growing it.
    ASSERT_LE(size, block.size());
    EXPECT_EQ(GetIpForwardTable(reinterpret_cast<MIB_IPFORWARDTABLE *>(block.data()), &size, false), NO_ERROR);
    // An empty table is a success with a count of 0, unlike the adapter queries, which answer
    // ERROR_NO_DATA.
    EXPECT_EQ(reinterpret_cast<MIB_IPFORWARDTABLE *>(block.data())->dwNumEntries, 0u);
    DWORD answer;
    auto addresses = Fetch<MIB_IPADDRTABLE>([](auto *b, ULONG *s) { return GetIpAddrTable(b, s, false); }, answer);
    EXPECT_EQ(answer, NO_ERROR);
    EXPECT_EQ(reinterpret_cast<MIB_IPADDRTABLE *>(addresses.get())->dwNumEntries, 0u);
}

TEST_F(IpHelperTest, NetworkParamsLinkEveryDnsServer)
{
    DWORD answer;
    auto block = Fetch<FIXED_INFO>([](auto *b, ULONG *s) { return GetNetworkParams(b, s); }, answer);
    ASSERT_EQ(answer, NO_ERROR);
    const auto *info = reinterpret_cast<FIXED_INFO *>(block.get());
    EXPECT_STREQ(info->HostName, "host");
    EXPECT_STREQ(info->DomainName, "example.net");
    std::vector<std::string> servers;
    // The first server sits inside the FIXED_INFO record itself and the others hang on its Next
    // link, so the walk starts from a member and not from a pointer.
    for (const IP_ADDR_STRING *s = &info->DnsServerList; s; s = s->Next)
        servers.emplace_back(s->IpAddress.String);
    EXPECT_EQ(servers, (std::vector<std::string>{"192.0.2.53", "198.51.100.53", "203.0.113.53"}));

    state().params.dnsServers.clear();
    Fixture().changed();
    block = Fetch<FIXED_INFO>([](auto *b, ULONG *s) { return GetNetworkParams(b, s); }, answer);
    ASSERT_EQ(answer, NO_ERROR);
    // Storing the new block freed the old one, so info must be pointed at the new record before it
    // is read.
    info = reinterpret_cast<FIXED_INFO *>(block.get());
    // The first entry is part of the record and exists even without servers; an empty text with no
    // link after it marks an empty list.
    EXPECT_STREQ(info->DnsServerList.IpAddress.String, "");
    EXPECT_EQ(info->DnsServerList.Next, nullptr);
}

TEST(InetNtoa, WritesTheStoredBytesFirstFirst)
{
    // One-, two- and three-digit bytes in different places, so a swapped byte or a padded number
    // would show.
    const struct { const char *text; } cases[] = {{"0.0.0.0"}, {"255.255.255.255"}, {"192.168.1.10"},
                                                  {"10.0.100.9"}, {"1.20.200.99"}};
    // inet_ntoa returns a buffer that its next call may overwrite, so each result is compared at
    // once.
    for (const auto &c : cases)
        EXPECT_STREQ(inet_ntoa({Ip(c.text)}), c.text);
}

} // namespace
