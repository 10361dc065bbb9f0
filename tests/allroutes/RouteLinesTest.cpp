// The lines that delete a kernel route exactly and add it back with every
// attribute: what Delete and Undo on the page of every route run.
#include "allroutes/RouteLines.h"

#include "RouteSamples.h"

#include <gtest/gtest.h>

using namespace samples;

namespace {

// One kernel route and the two lines expected for it. The stored flag shows up as -p in the line
// that adds, and not in the one that deletes.
struct FieldsCase {
    RouteSample route;
    const char *ifName;
    bool stored;
    net::Address source;
    const char *deleteLine;
    const char *addLine;
};

const FieldsCase kFieldsCases[] = {
    {{"2001:db8:5::/48", {Hop("2001:db8:1::fe", 3)}, 1024, 52, 4}, "v0", true, {},
     "route DELETE 2001:db8:5::/48 2001:db8:1::fe METRIC 1024 IF v0 TABLE 52 TYPE unicast",
     "route ADD -p 2001:db8:5::/48 2001:db8:1::fe METRIC 1024 IF v0 TABLE 52 TYPE unicast PROTO 4"},
    {{"203.0.113.0/24", {}, 0, net::MainTable, 3, 0, net::RouteType::Blackhole}, "", false, {},
     "route DELETE 203.0.113.0/24 METRIC 0 TABLE 254 TYPE blackhole",
     "route ADD 203.0.113.0/24 0.0.0.0 METRIC 0 TABLE 254 TYPE blackhole PROTO 3"},
    {{"198.51.100.0/24", {Hop("", 4)}, 5, net::MainTable, 2, 253}, "vx0", false, Addr("192.0.2.1"),
     "route DELETE 198.51.100.0/24 METRIC 5 IF vx0 TABLE 254 TYPE unicast",
     "route ADD 198.51.100.0/24 0.0.0.0 METRIC 5 IF vx0 TABLE 254 TYPE unicast PROTO 2 SRC 192.0.2.1"},
    {{"10.20.0.0/16", {Hop("192.0.2.20", 2)}, 100, net::MainTable, 4}, "eth0", true, {},
     "route DELETE 10.20.0.0/16 192.0.2.20 METRIC 100 IF eth0 TABLE 254 TYPE unicast",
     "route ADD -p 10.20.0.0/16 192.0.2.20 METRIC 100 IF eth0 TABLE 254 TYPE unicast PROTO 4"},
    {{"2001:db8:7::/48", {Hop("2001:db8:1::fe", 3), Hop("2001:db8:1::fd", 3)}, 1024}, "v0", false, {},
     "route DELETE 2001:db8:7::/48 METRIC 1024 TABLE 254 TYPE unicast",
     "route ADD 2001:db8:7::/48 :: METRIC 1024 TABLE 254 TYPE unicast PROTO 3"},
};

class LinesOfFields : public ::testing::TestWithParam<FieldsCase> {};

} // namespace

TEST_P(LinesOfFields, DeleteTellsTheRouteApartAndAddPutsEveryAttributeBack)
{
    net::Route route = MakeRoute(GetParam().route);
    route.source = GetParam().source;
    const allroutes::RouteFields fields = allroutes::FieldsOf(route, GetParam().ifName, GetParam().stored);
    // Both lines come from the same fields, but protocol and source appear only in the one that
    // adds.
    EXPECT_EQ(allroutes::LineText(allroutes::DeleteLine(fields)), GetParam().deleteLine);
    EXPECT_EQ(allroutes::LineText(allroutes::AddLine(fields)), GetParam().addLine);
}

INSTANTIATE_TEST_SUITE_P(KernelRoutes, LinesOfFields, ::testing::ValuesIn(kFieldsCases));

TEST(RouteLines, AnAddedRouteIsDeletedWithTheMetricTheKernelGaveIt)
{
    // Metric and type are left unset. Completed supplies 1024, the Linux default for IPv6, and
    // unicast; for the IPv4 route below it supplies metric 0 and table 254. Setting keep adds
    // nothing to a delete line.
    allroutes::RouteFields v6;
    v6.destination = *net::ParsePrefix("2001:db8:5::/48");
    v6.ifName = "v0";
    v6.table = 52;
    v6.keep = true;
    EXPECT_EQ(allroutes::LineText(allroutes::DeleteLine(allroutes::Completed(v6))),
              "route DELETE 2001:db8:5::/48 METRIC 1024 IF v0 TABLE 52 TYPE unicast");
    allroutes::RouteFields v4;
    v4.destination = *net::ParsePrefix("10.48.0.0/16");
    v4.gateway = Addr("192.0.2.254");
    v4.type = net::RouteType::Unicast;
    EXPECT_EQ(allroutes::LineText(allroutes::DeleteLine(allroutes::Completed(v4))),
              "route DELETE 10.48.0.0/16 192.0.2.254 METRIC 0 TABLE 254 TYPE unicast");
    // Completed gave back a filled copy and left v4 as it was. Its table is still unset, so the
    // change line has no TABLE, only the metric set here and the type set above.
    v4.metric = 20;
    EXPECT_EQ(allroutes::LineText(allroutes::ChangeLine(v4)), "route CHANGE 10.48.0.0/16 192.0.2.254 METRIC 20 TYPE unicast");
}
