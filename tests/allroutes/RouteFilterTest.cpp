// The filter's query over a fixed set of routes: each kind of word, what it
// takes, and when a longer query only narrows a shorter one.
#include "RouteSamples.h"
#include "allroutes/RouteFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

using namespace samples;
using allroutes::RouteFilter;

namespace {

// One sample route and the letter the tests know it by. Filter turns a query into a filter, Taken
// runs it over the whole table, and the letters it collects are compared with a string such as
// "ACFG".
struct Labelled {
    char label;
    RouteSample sample;
};

// Interfaces: 1 lo, 2 eth0, 3 eth1, 7 WLAN-Home; 9 has no name.
const Labelled routes[] = {
    {'A', {"0.0.0.0/0", {Hop("192.0.2.254", 2)}, 0, 254, 3, 0}},
    {'B', {"10.0.0.0/8", {Hop("192.0.2.1", 3)}, 100, 52, 4, 0}},
    {'C', {"192.0.2.0/24", {Hop("", 2)}, 0, 254, 2, 253}},
    {'D', {"203.0.113.0/24", {}, 0, 254, 3, 0, net::RouteType::Blackhole}},
    {'E', {"10.1.0.0/16", {Hop("192.0.2.9", 9, 1, 16)}, 0, 254, 16, 0}},
    {'F', {"2001:db8::/32", {Hop("fe80::1", 2, 1), Hop("fe80::2", 3, 2)}, 1024, 254, 3, 0}},
    {'G', {"::/0", {Hop("fe80::1", 2)}, 1024, 254, 9, 0}},
    {'H', {"192.0.2.1/32", {Hop("", 2)}, 0, 255, 2, 254, net::RouteType::Local}},
    {'I', {"2001:db8:1::/48", {}, 1024, 254, 3, 0, net::RouteType::Unreachable}},
    {'J', {"10.1.2.0/24", {Hop("192.0.2.1", 7)}, 20, 254, 186, 0}},
};

// Parse gives either a filter or an error text. An unexpected error is recorded without stopping
// the test, and the empty query's filter stands in, so the remaining cases of the loop still run.
// A query that is meant to fail has to go to Parse directly.
RouteFilter Filter(const std::string &query)
{
    auto parsed = RouteFilter::Parse(query, names);
    if (const std::string *error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << query << ": " << *error;
        return std::get<RouteFilter>(RouteFilter::Parse("", names));
    }
    RouteFilter filter = std::get<RouteFilter>(std::move(parsed));
    // Prepared with the same text that Taken later passes to matches.
    filter.prepare(text);
    return filter;
}

// The labels of the routes the filter takes; a compact row must be taken
// exactly when the route it stands for is.
std::string Taken(const RouteFilter &filter)
{
    // Letters are appended in table order, so the expected strings must list them in that order
    // too.
    std::string labels;
    for (const Labelled &one : routes) {
        net::Route route = MakeRoute(one.sample);
        if (!route.hops.empty())
            route.flags = route.hops.front().flags;
        const bool taken = filter.matches(route, text);
        if (const auto compact = net::CompactOf(route)) {
            EXPECT_EQ(filter.matches(*compact, text), taken) << "compact row of " << one.label;
        }
        if (taken)
            labels += one.label;
    }
    return labels;
}

TEST(RouteFilter, TakesTheRoutesEachKindOfWordDescribes)
{
    // Words are joined by "and": "eth0" takes ACFG and "static" takes B, so "eth0 static" takes
    // none. "192.0.2" is no complete address and is sought as text, in gateways too. "fe80::" is
    // one, and takes G, whose ::/0 holds it, but not F, which only has such gateways.
    const struct {
        const char *query;
        const char *taken;
    } cases[] = {
        {"", "ABCDEFGIJ"},
        // Plain text, in any case, anywhere in one cell.
        {"eth0", "ACFG"},
        {"ETH1", "BF"},
        {"home", "J"},
        {"192.0.2", "ABCEJ"},
        {"0/8", "B"},
        {"100", "B"},
        {"db8", "FI"},
        {"ra", "G"},
        {"linkdown", "E"},
        {"blackhole", "D"},
        {"static", "B"},
        {"global", "ABDEFGIJ"},
        {"weight", "F"},
        {"eth0 static", ""},
        {"eth1 static", "B"},
        // Addresses and prefixes: what holds them and what lies inside.
        {"10.1.2.3", "ABEJ"},
        {"10.0.0.0/8", "ABEJ"},
        {"10.1.2.3/16", "ABEJ"},
        {"10.1.0.0/16 metric 20", "J"},
        {"2001:db8::/16", "FGI"},
        {"2001:db8:1::5", "FGI"},
        {"fe80::", "G"},
        // Keywords.
        {"dev eth0", "ACFG"},
        {"dev WLAN-Home", "J"},
        {"dev nosuch", ""},
        {"via 192.0.2.1", "BJ"},
        {"via fe80::2", "F"},
        {"table 52", "B"},
        {"table main -4", "ACDEJ"},
        {"table local", "H"},
        {"eth0 table all", "ACFGH"},
        {"proto kernel", "C"},
        {"proto kernel table all", "CH"},
        {"proto 186", "J"},
        {"metric 1024", "FGI"},
        {"scope link", "C"},
        {"scope 253", "C"},
        {"type blackhole", "D"},
        {"type unreachable -6", "I"},
        {"-6", "FGI"},
        {"-4 -6", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Taken(Filter(c.query)), c.taken) << c.query;
}

TEST(RouteFilter, LocalTableOnlyWhenNamed)
{
    // The plain word "local" does not count as naming the table: it takes the keyword with local,
    // its number 255, or all.
    const struct {
        const char *query;
        bool showsLocal;
    } cases[] = {{"", false}, {"table main", false}, {"local", false}, {"table local", true}, {"table all", true},
                 {"table 255", true}};
    for (const auto &c : cases)
        EXPECT_EQ(Filter(c.query).showsLocal(), c.showsLocal) << c.query;
}

TEST(RouteFilter, SaysWhatItCannotRead)
{
    // The message quotes the word at fault: the keyword if nothing follows it, as in "eth0 table",
    // otherwise the value that cannot be read, such as "10.1" after via.
    const struct {
        const char *query;
        const char *error;
    } cases[] = {
        {"dev", "\u201cdev\u201d needs a value after it"},
        {"eth0 table", "\u201ctable\u201d needs a value after it"},
        {"table nosuch", "\u201cnosuch\u201d is not a table"},
        {"via 10.1", "\u201c10.1\u201d is not an address"},
        {"proto 999", "\u201c999\u201d is not a protocol"},
        {"metric x", "\u201cx\u201d is not a metric"},
        {"scope planet", "\u201cplanet\u201d is not a scope"},
        {"type teleport", "\u201cteleport\u201d is not a route type"},
    };
    for (const auto &c : cases) {
        const auto parsed = RouteFilter::Parse(c.query, names);
        // This ends the test on failure, since std::get below would throw if the variant held a
        // filter.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.query;
        EXPECT_EQ(std::get<std::string>(parsed), c.error);
    }
}

// A query that narrows another takes no route the other left out.
TEST(RouteFilter, NarrowsOnlyWhenItTakesASubset)
{
    const struct {
        const char *previous;
        const char *now;
        bool narrows;
    } cases[] = {
        {"eth", "eth0", true},
        {"eth0", "eth", false},
        {"eth", "eth -4", true},
        {"eth -4", "eth", false},
        {"", "table local", false},
        {"table all", "table local", true},
        {"", "table 52", true},
        {"table 52", "", false},
        {"10.0.0.0/8", "10.0.0.0/8 eth", true},
        {"192.0.2", "192.0.2.1", false},
        {"dev eth0", "dev eth0 metric 1024", true},
        {"proto static", "proto kernel", false},
        {"0", "10 eth0", true},
    };
    for (const auto &c : cases) {
        const RouteFilter previous = Filter(c.previous), now = Filter(c.now);
        EXPECT_EQ(now.narrows(previous), c.narrows) << c.previous << " -> " << c.now;
        // A false answer promises nothing about the routes. Only a true one is tested against the
        // samples, where each letter taken now must have been taken before.
        if (!c.narrows)
            continue;
        const std::string before = Taken(previous);
        for (const char label : Taken(now))
            EXPECT_NE(before.find(label), std::string::npos) << c.previous << " -> " << c.now << ": " << label;
    }
}

} // namespace
