// Route events applied as one batch change the table as the same events
// applied one at a time do, whatever mix of groups grows and shrinks; the
// routes that are no rows take their events as the kernel places them, and
// the detailed rows are kept whole among them in step with the rows.
#include "platform/LiveSourceParts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <random>

namespace {

using net::live::RouteEvent;

net::Ipv4Route Row(std::uint32_t n, DWORD metric)
{
    net::Ipv4Route row;
    row.destination = htonl(0x0A000000u | n << 8);
    row.mask = htonl(0xFFFFFF00u);
    row.gateway = htonl(0xC0000201u + n % 3);
    row.ifIndex = 2;
    row.metric = metric;
    return row;
}

TEST(ApplyEvents, ABatchEqualsItsEventsOneByOne)
{
    // The fixed seed repeats the same rounds on each run, so a round number in a failure message
    // can be reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        // Steps of one to three leave gaps between destinations, so that events can name keys the
        // table lacks. Each n is used at most once here; rows sharing a destination come only from
        // the events.
        std::vector<net::Ipv4Route> table;
        for (std::uint32_t n = 0; n < 300; n += 1 + random() % 3)
            table.push_back(Row(n, random() % 2));
        // Compares through ntohl because integers in network byte order do not sort by address on
        // a little-endian host. The mask is the same in all of these rows and needs no part in the
        // comparison.
        std::sort(table.begin(), table.end(), [](const auto &a, const auto &b) {
            return std::tuple(ntohl(a.destination), a.metric) < std::tuple(ntohl(b.destination), b.metric);
        });
        // The events are placed by kernel order, so a start table out of order would make the
        // comparison below meaningless.
        ASSERT_TRUE(net::live::InKernelOrder(table));
        std::vector<RouteEvent> events;
        const int count = 1 + int(random() % 40);
        for (int i = 0; i < count; ++i) {
            RouteEvent event;
            event.shown = true;
            const int kind = int(random() % 3);
            event.kind = kind == 0 ? RouteEvent::Kind::Remove : kind == 1 ? RouteEvent::Kind::Insert : RouteEvent::Kind::Append;
            // Numbers run to 319 while the table stops below 300, so some events fall past its
            // last row.
            event.row = Row(random() % 320, random() % 2);
            // About half of the removals name a row of the start table, since a random one would
            // often miss. The table is not updated as events are drawn, so the same row may be
            // removed twice, and the second removal then has to cope with a row already gone.
            if (event.kind == RouteEvent::Kind::Remove && !table.empty() && random() % 2)
                event.row = table[random() % table.size()];
            events.push_back(event);
        }
        std::vector<net::Ipv4Route> batch = table;
        std::vector<net::RouteChange> batchLog;
        net::live::ApplyEvents(batch, events, batchLog);
        std::vector<net::Ipv4Route> single = table;
        std::vector<net::RouteChange> singleLog;
        // Each event goes through a call of its own, with the table and the log carried over from
        // one call to the next.
        for (const RouteEvent &event : events)
            net::live::ApplyEvents(single, {event}, singleLog);
        ASSERT_EQ(batch, single) << "round " << round;
        // Only the number of logged changes is compared here, not their contents or order.
        ASSERT_EQ(batchLog.size(), singleLog.size());
        ASSERT_TRUE(net::live::InKernelOrder(batch));
    }
}

// Makes a route with a single next hop, outside the main table unless told otherwise. The parse
// results are dereferenced unchecked, so both texts must be valid addresses.
net::Route Other(const char *prefix, const char *gateway, std::uint32_t table = 52, std::uint32_t metric = 0)
{
    net::Route route;
    route.destination = *net::ParsePrefix(prefix);
    route.hops = {{*net::ParseAddress(gateway), 2}};
    route.table = table;
    route.metric = metric;
    return route;
}

using Kind = RouteEvent::Kind;

struct OtherCase {
    const char *name;
    std::vector<net::Route> table;
    std::vector<net::live::OtherRouteEvent> events;
    std::vector<net::Route> expected; // when sure
    bool unsure = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const OtherCase &c, std::ostream *out)
{
    *out << c.name;
}

class ApplyOtherEvents : public ::testing::TestWithParam<OtherCase> {};

TEST_P(ApplyOtherEvents, PlacesEachRouteAsTheKernelDoesOrSaysItCannot)
{
    const OtherCase &c = GetParam();
    std::vector<net::Route> routes = c.table;
    ASSERT_TRUE(net::live::InKernelOrder(routes));
    // Changes the routes in place; the outcome tells whether they changed and whether the result
    // can be relied on.
    const net::live::OtherOutcome outcome = net::live::ApplyOtherEvents(routes, c.events);
    EXPECT_EQ(outcome.unsure, c.unsure);
    // An unsure outcome promises nothing about the routes, so such cases leave their expected list
    // empty and it is not compared.
    if (c.unsure)
        return;
    EXPECT_EQ(routes, c.expected);
    // The changed flag must match a real difference, so an event seen before has to report false.
    EXPECT_EQ(outcome.changed, routes != c.table);
}

// The first three share destination, table and metric and differ only in gateway, so their order
// within one key is what the cases observe. The 2001:db8:1:2::/64 route lies inside the /48 and is
// expected ahead of it.
const net::Route first = Other("10.1.0.0/16", "192.0.2.1"), second = Other("10.1.0.0/16", "192.0.2.2"),
                 third = Other("10.1.0.0/16", "192.0.2.3"), nextKey = Other("10.2.0.0/16", "192.0.2.4"),
                 main6 = Other("2001:db8:1::/48", "fe80::1", net::MainTable),
                 main6b = Other("2001:db8:1::/48", "fe80::2", net::MainTable),
                 inside6 = Other("2001:db8:1:2::/64", "fe80::1", net::MainTable),
                 local = Other("192.0.2.1/32", "0.0.0.0", net::LocalTable);

// Main-table routes of one key (10.1.0.0/16 metric 0): a blackhole, an
// unreachable, and a row with two next hops.
net::Route OfMainKey(net::RouteType type, std::vector<const char *> gateways)
{
    // Table and metric keep the defaults of the route type. An empty gateway list leaves no next
    // hops, as a blackhole or unreachable route has none.
    net::Route route;
    route.destination = *net::ParsePrefix("10.1.0.0/16");
    route.type = type;
    for (const char *gateway : gateways)
        route.hops.push_back({*net::ParseAddress(gateway), 2});
    return route;
}

// The first two are no rows. The last has two next hops, so it is also a row of the main table,
// and its changes arrive with the rows' events.
const net::Route blackholeOfKey = OfMainKey(net::RouteType::Blackhole, {}),
                 unreachableOfKey = OfMainKey(net::RouteType::Unreachable, {}),
                 detailedOfKey = OfMainKey(net::RouteType::Unicast, {"192.0.2.2", "192.0.2.3"});

// Inserting the third route into first, second, nextKey gives third, first, second, nextKey, while
// replacing puts it in the place of the first and keeps the second. For IPv6, an append beside a
// route of the same key joins it as a next hop, which a list of separate routes cannot follow, so
// the outcome is unsure. Detailed rows are passed over by a replace, even when they are the only
// routes of the key.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyOtherEvents,
    ::testing::Values(
        OtherCase{"an add goes first of its key", {first, second, nextKey}, {{Kind::Insert, third}},
                  {third, first, second, nextKey}},
        OtherCase{"an append goes last of its key", {first, second, nextKey}, {{Kind::Append, third}},
                  {first, second, third, nextKey}},
        OtherCase{"a replace takes the first one's place", {first, second, nextKey}, {{Kind::Replace, third}},
                  {third, second, nextKey}},
        OtherCase{"a replace of a key not there adds", {nextKey}, {{Kind::Replace, first}}, {first, nextKey}},
        OtherCase{"a removal takes the equal route", {first, second, nextKey}, {{Kind::Remove, second}},
                  {first, nextKey}},
        OtherCase{"a removal already seen changes nothing", {first, nextKey}, {{Kind::Remove, second}},
                  {first, nextKey}},
        OtherCase{"an add already seen changes nothing", {first, nextKey}, {{Kind::Insert, first}}, {first, nextKey}},
        OtherCase{"tables and families keep their places", {nextKey, local, main6},
                  {{Kind::Insert, inside6}, {Kind::Insert, first}}, {first, nextKey, local, inside6, main6}},
        OtherCase{"an IPv6 route beside another of its key is a multipath hop", {main6}, {{Kind::Append, main6b}}, {},
                  true},
        OtherCase{"an IPv6 removal of a route not held may be one hop of it", {main6}, {{Kind::Remove, main6b}}, {},
                  true},
        OtherCase{"an IPv6 replace of a route alone is sure", {main6}, {{Kind::Replace, main6b}}, {main6b}},
        OtherCase{"a replace leaves the detailed rows to the rows' events", {blackholeOfKey, detailedOfKey},
                  {{Kind::Replace, unreachableOfKey}}, {unreachableOfKey, detailedOfKey}},
        OtherCase{"a replace with only detailed rows of its key adds", {detailedOfKey},
                  {{Kind::Replace, unreachableOfKey}}, {unreachableOfKey, detailedOfKey}}));

// Rows of the main table and the other routes, with events made as the
// notification side makes them.
net::Route Unicast(const char *prefix, std::vector<const char *> gateways, const char *source = nullptr)
{
    // Borrows the next hops from the fixed-key helper, then overwrites its destination. Without a
    // source, a route with one gateway stays a plain row.
    net::Route route = OfMainKey(net::RouteType::Unicast, gateways);
    route.destination = *net::ParsePrefix(prefix);
    if (source)
        route.source = *net::ParseAddress(source);
    return route;
}

net::live::RouteEvent EventOf(Kind kind, const net::Route &route)
{
    RouteEvent event;
    event.kind = kind;
    event.shown = net::live::IsRow(route);
    event.row = net::live::RowOf(route);
    // A row has room for one next hop only, so a detailed one carries its whole route along; plain
    // rows leave that field unset.
    if (event.shown && net::live::IsDetailed(event.row))
        event.whole = route;
    return event;
}

std::vector<net::Ipv4Route> RowsOf(const std::vector<net::Route> &routes)
{
    std::vector<net::Ipv4Route> rows;
    for (const net::Route &route : routes)
        rows.push_back(net::FirstHopOf(route));
    return rows;
}

bool SameRowsInFull(const std::vector<net::Ipv4Route> &a, const std::vector<net::Ipv4Route> &b)
{
    // The form with both end iterators also returns false when the lengths differ, instead of
    // reading past the shorter list.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), net::live::SameInFull);
}

const net::Route plainA = Unicast("10.1.0.0/16", {"192.0.2.1"}), plainB = Unicast("10.1.0.0/16", {"192.0.2.5"}),
                 multi = Unicast("10.1.0.0/16", {"192.0.2.2", "192.0.2.3"}),
                 multiMoved = Unicast("10.1.0.0/16", {"192.0.2.2", "192.0.2.9"}),
                 sourced = Unicast("10.1.0.0/16", {"192.0.2.4"}, "192.0.2.1"),
                 plainWithSource = Unicast("10.1.0.0/16", {"192.0.2.1"}, "192.0.2.1"),
                 otherTable = Other("10.1.0.0/16", "192.0.2.6", 52);

// A detailed route must be given in both start lists, and in the same relative order, because the
// rows and the other routes are kept in step. The expected lists are not looked at when the case
// is lost.
struct DetailedCase {
    const char *name;
    std::vector<net::Route> table;  // the main table's unicast routes of the key, in kernel order
    std::vector<net::Route> others; // the other routes, the detailed rows among them
    std::vector<std::pair<Kind, net::Route>> events;
    std::vector<net::Route> expectedTable;
    std::vector<net::Route> expectedOthers;
    bool lost = false;
};

void PrintTo(const DetailedCase &c, std::ostream *out)
{
    *out << c.name;
}

class DetailedRows : public ::testing::TestWithParam<DetailedCase> {};

TEST_P(DetailedRows, StandWholeAmongTheOtherRoutesInTheRowsOrder)
{
    const DetailedCase &c = GetParam();
    std::vector<net::Ipv4Route> rows = RowsOf(c.table);
    std::vector<net::Route> others = c.others;
    ASSERT_TRUE(net::live::InKernelOrder(others));
    std::vector<RouteEvent> events;
    for (const auto &[kind, route] : c.events)
        events.push_back(EventOf(kind, route));
    std::vector<net::RouteChange> log;
    // Works on the list given to it, so the changes made through it are read back from that list
    // below.
    net::live::DetailedRoutes detailed{others};
    net::live::ApplyEvents(rows, events, log, &detailed);
    EXPECT_EQ(detailed.lost, c.lost);
    // Once a detailed row has no whole route to match, neither list is compared.
    if (c.lost)
        return;
    EXPECT_TRUE(SameRowsInFull(rows, RowsOf(c.expectedTable)));
    EXPECT_EQ(others, c.expectedOthers);
    EXPECT_EQ(detailed.changed, others != c.others);
}

// Inserting the sourced route gives the rows sourced, plainA, multi, but the others otherTable,
// sourced, multi: plain rows are left out and the detailed ones keep their relative order. The
// last case holds a detailed row with no counterpart among the others, so its removal finds
// nothing to take and sets the lost flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailedRows,
    ::testing::Values(
        DetailedCase{"an added detailed row goes first of its key", {plainA, multi}, {otherTable, multi},
                     {{Kind::Insert, sourced}}, {sourced, plainA, multi}, {otherTable, sourced, multi}},
        DetailedCase{"an appended one goes last", {plainA, multi}, {otherTable, multi}, {{Kind::Append, sourced}},
                     {plainA, multi, sourced}, {otherTable, multi, sourced}},
        DetailedCase{"a plain row replacing a detailed first row takes it away", {multi, plainA}, {otherTable, multi},
                     {{Kind::Replace, plainB}}, {plainB, plainA}, {otherTable}},
        DetailedCase{"a detailed row replacing a plain first row stands first", {plainA, multi}, {multi},
                     {{Kind::Replace, sourced}}, {sourced, multi}, {sourced, multi}},
        DetailedCase{"a removal takes the detailed row it names", {multi, plainA, sourced}, {multi, sourced},
                     {{Kind::Remove, sourced}}, {multi, plainA}, {multi}},
        DetailedCase{"a next hop changed beyond the first changes the whole route", {multi}, {multi},
                     {{Kind::Replace, multiMoved}}, {multiMoved}, {multiMoved}},
        DetailedCase{"a row given a preferred source in place joins the others", {plainA}, {otherTable},
                     {{Kind::Replace, plainWithSource}}, {plainWithSource}, {otherTable, plainWithSource}},
        DetailedCase{"a detailed row made plain in place leaves them", {plainWithSource}, {plainWithSource},
                     {{Kind::Replace, plainA}}, {plainA}, {}},
        DetailedCase{"routes of its key that are no rows stay", {multi}, {blackholeOfKey, multi},
                     {{Kind::Remove, multi}}, {}, {blackholeOfKey}},
        DetailedCase{"an event already seen changes nothing", {multi}, {multi}, {{Kind::Insert, multi}}, {multi},
                     {multi}},
        DetailedCase{"a detailed row missing from the others is lost", {multi}, {}, {{Kind::Remove, multi}}, {}, {},
                     true}));

// The two routes differ only in protocol. A replace must still count as a change, logged as the
// old row removed and then the new one added, so that a reader replaying the log ends with the new
// protocol.
TEST(DetailedRows, SpareBytesChangedInPlaceAreToldAsTheRowGoneAndBack)
{
    net::Route kernel = plainA;
    kernel.protocol = 2; // RTPROT_KERNEL
    net::Route boot = plainA;
    boot.protocol = 3;
    std::vector<net::Ipv4Route> rows = RowsOf({kernel});
    std::vector<net::RouteChange> log;
    EXPECT_TRUE(net::live::ApplyEvents(rows, {EventOf(Kind::Replace, boot)}, log));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].protocol, 3);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[0].added);
    EXPECT_EQ(log[0].row.protocol, 2);
    EXPECT_TRUE(log[1].added);
    EXPECT_EQ(log[1].row.protocol, 3);

    // The same again is no change.
    log.clear();
    // The row now equals the event's in full, so even an insert adds no second copy.
    EXPECT_FALSE(net::live::ApplyEvents(rows, {EventOf(Kind::Insert, boot)}, log));
    EXPECT_TRUE(log.empty());
}

TEST(Difference, ComparesRowsInFull)
{
    std::vector<net::Ipv4Route> before = RowsOf({plainA, multi});
    std::vector<net::Ipv4Route> after = before;
    // Only a flag of the second row differs; the first row must not appear in the log.
    after[1].flags |= 0x10; // RTNH_F_LINKDOWN
    std::vector<net::RouteChange> log;
    net::live::Difference(before, after, log);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(net::live::SameInFull(log[0].row, before[1]));
    EXPECT_FALSE(log[0].added);
    EXPECT_TRUE(net::live::SameInFull(log[1].row, after[1]));
    EXPECT_TRUE(log[1].added);
    log.clear();
    net::live::Difference(before, before, log);
    EXPECT_TRUE(log.empty());
}


// Tables in kernel order, a few rows sharing a key (routes appended to one).
std::vector<net::Ipv4Route> InKernelOrder(std::vector<net::Ipv4Route> table)
{
    // Stable, so rows with equal keys stay in the order they were added, as routes appended to one
    // key do.
    std::stable_sort(table.begin(), table.end(), [](const auto &a, const auto &b) { return net::KernelLess(a, b); });
    return table;
}

std::vector<net::Ipv4Route> RandomTable(std::mt19937 &random)
{
    std::vector<net::Ipv4Route> table;
    // The draw runs from -2 to 2, so three numbers in five get no row, one gets a single row and
    // one gets two. Two copies share a key when their metrics come out equal, and may even be
    // identical if the gateways match as well.
    for (std::uint32_t n = 0; n < 60; ++n)
        for (int copies = int(random() % 5) - 2; copies > 0; --copies) {
            net::Ipv4Route row = Row(n, random() % 2);
            row.gateway = htonl(0xC0000201u + random() % 4);
            table.push_back(row);
        }
    return InKernelOrder(table);
}

// What a read of everything found after a while of changes.
std::vector<net::Ipv4Route> Changed(std::vector<net::Ipv4Route> table, std::mt19937 &random)
{
    std::vector<net::Ipv4Route> changed;
    for (net::Ipv4Route row : table) {
        // One row in ten vanishes and one in ten keeps its key but changes protocol; the others
        // pass unchanged.
        const int fate = int(random() % 10);
        if (fate == 0)
            continue; // gone
        if (fate == 1)
            row.protocol = 4; // the same route, otherwise made
        changed.push_back(row);
    }
    // Adds about a sixth of a fresh random table. These go in after the kept rows, so the stable
    // sort places them last among rows of the same key.
    for (net::Ipv4Route row : RandomTable(random))
        if (random() % 6 == 0)
            changed.push_back(row);
    return InKernelOrder(changed);
}

TEST(RowMerge, TurnsTheTableIntoTheDumpAndNotesWhatDifferenceNotes)
{
    std::mt19937 random(23);
    for (int round = 0; round < 300; ++round) {
        const std::vector<net::Ipv4Route> before = RandomTable(random);
        // Every tenth round takes the table as its own dump, covering a merge that must log
        // nothing.
        const std::vector<net::Ipv4Route> after = round % 10 ? Changed(before, random) : before;
        std::vector<net::RouteChange> expected;
        net::live::Difference(before, after, expected);

        std::vector<net::Ipv4Route> table = before;
        net::live::RowMerge merge(table);
        // An attempt cut short and made again, as an interrupted dump is.
        for (std::size_t i = 0; i < after.size() / 2; ++i)
            merge.take(after[i]);
        // Going back to zero must drop what the first attempt took, or its rows would be counted
        // twice.
        merge.rewind(0);
        for (const net::Ipv4Route &row : after)
            merge.take(row);
        std::vector<net::RouteChange> log;
        ASSERT_TRUE(merge.finish(table, log)) << "round " << round;
        ASSERT_EQ(table, after) << "round " << round;
        // Stops here on unequal sizes, since the loop below indexes both logs by the same
        // position.
        ASSERT_EQ(log.size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].added, expected[i].added);
            EXPECT_TRUE(net::live::SameInFull(log[i].row, expected[i].row)) << "round " << round << ", change " << i;
        }
    }
}

TEST(RowMerge, ADumpOutOfOrderChangesNothing)
{
    std::vector<net::Ipv4Route> table = InKernelOrder({Row(1, 0), Row(2, 0), Row(3, 0)});
    const std::vector<net::Ipv4Route> before = table;
    net::live::RowMerge merge(table);
    merge.take(Row(2, 0));
    merge.take(Row(1, 0));
    merge.take(Row(3, 0));
    std::vector<net::RouteChange> log;
    EXPECT_FALSE(merge.finish(table, log));
    EXPECT_EQ(table, before);
    EXPECT_TRUE(log.empty());

    // Rewound to a count it cannot go back to, it is lost alike.
    net::live::RowMerge partial(table);
    partial.take(Row(1, 0));
    partial.take(Row(2, 0));
    // Two rows were taken, so this asks to keep the first and drop the second. Unlike a rewind to
    // zero, that loses the merge, and finish refuses it.
    partial.rewind(1);
    EXPECT_FALSE(partial.finish(table, log));
    EXPECT_EQ(table, before);
}

} // namespace
