// DELETE removes only the kernel routes and the stored lines that match every
// field it is given, among routes that differ only in their metric or link.
#include "TwinLinks.h"

#include <map>
#include <set>

namespace {

using Lines = std::vector<std::string>;

// The twins: in the kernel by name, in the store by line.
const std::map<std::string, std::string> kKernel = {
    {"K1", "10.80.0.0/16 via 192.168.77.1 dev v0 proto static metric 20"},
    {"K2", "10.80.0.0/16 via 192.168.77.1 dev v0 proto static metric 30"},
    {"K3", "10.80.0.0/16 via 192.168.77.1 dev d0 proto static metric 20"},
    {"K4", kConnectedV0},
    {"K5", kConnectedD0},
    {"K6", "blackhole 10.80.0.0/16 proto static metric 50"},
};
// The lines sit in a vector because the tests compare the store's text in file order. S0 is no
// route and stays in the expected text of all the cases below. S2 has no fifth field, so it is
// tied to no link, and S4 names gone0, a link that none of the kernel routes above uses.
const std::vector<std::pair<std::string, std::string>> kStore = {
    {"S0", "kept by hand"},
    {"S1", "10.80.0.0,255.255.0.0,192.168.77.1,20,v0"},
    {"S2", "10.80.0.0,255.255.0.0,192.168.77.1,30"},
    {"S3", "10.80.0.0,255.255.0.0,192.168.77.1,20,d0"},
    {"S4", "10.80.0.0,255.255.0.0,192.168.77.1,20,gone0"},
    {"S5", "192.168.77.0,255.255.255.0,0.0.0.0,0,v0"},
    {"S6", "192.168.77.0,255.255.255.0,0.0.0.0,0,d0"},
};

// An empty set gives the whole file. SetUp writes that text and the tests expect it with some
// names left out, so the two can differ only by the lines a case names.
std::string StoreWithout(const std::set<std::string> &gone)
{
    std::string text;
    for (const auto &[name, line] : kStore) {
        if (!gone.contains(name))
            text += line + "\n";
    }
    return text;
}

// The expected table is StartTable plus the twins that are not in `gone`. It is sorted because
// neither the map's order nor the order in which ip lists routes is part of what is tested.
Lines TableWithout(const std::set<std::string> &gone)
{
    Lines table = StartTable;
    for (const auto &[name, line] : kKernel) {
        if (!gone.contains(name))
            table.push_back(line);
    }
    return Sorted(table);
}

class TwinRoutes : public NamespaceTest {
protected:
    void SetUp() override
    {
        NamespaceTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before any link is added.
        if (IsSkipped())
            return;
        ASSERT_TRUE(AddTwinLinks());
        // A second route with the same key on another link is appended to the first.
        for (const char *route : {"add 10.80.0.0/16 via 192.168.77.1 dev v0 metric 20",
                                  "add 10.80.0.0/16 via 192.168.77.1 dev v0 metric 30",
                                  "append 10.80.0.0/16 via 192.168.77.1 dev d0 metric 20",
                                  "add blackhole 10.80.0.0/16 metric 50"})
            ASSERT_TRUE(Ip(QStringList{"route"} + QString(route).split(' ') + QStringList{"proto", "static"})) << route;
        WriteStore(StoreWithout({}));
        // The twins must all be in the kernel before the tool runs; otherwise a route that was
        // never added would later look like one the tool removed.
        ASSERT_EQ(Sorted(KernelRoutes()), TableWithout({}));
    }
    void TearDown() override
    {
        if (!IsSkipped())
            RemoveTwinLinks();
    }
};

struct Match {
    const char *name;
    std::string line;                // "{v0}" and "{d0}" stand for the links' indexes
    std::set<std::string> kernel;    // the kernel routes it removes
    std::set<std::string> store;     // the stored lines it removes
    // Sorted by bytes, so d0 comes before v0. Kernel routes alone are reported: a run that removes
    // just a stored line succeeds and prints nothing.
    Lines printed;                   // its stdout, sorted
};

void PrintTo(const Match &c, std::ostream *out)
{
    *out << c.line;
}

const std::string kVia = "deleted 10.80.0.0/16 via 192.168.77.1 dev ";

// A field left out of the line matches anything, and so does an interface left out of a stored
// line. With METRIC 20 IF {v0}, S1 goes, S2 stays for its metric 30, and S3 and S4 stay for their
// links. With METRIC 30 IF {d0} no kernel route matches, yet S2 goes, since it names no link. K6
// survives even the widest case, because it has no gateway to match.
const Match kMatches[] = {
    {"MetricAndIndexNameOneRoute", "DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 30 IF {v0}", {"K2"}, {"S2"},
     {kVia + "v0 metric 30"}},
    {"TheSameMetricOnTheOtherLinkStays", "DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 20 IF {v0}", {"K1"},
     {"S1"}, {kVia + "v0 metric 20"}},
    {"InterfaceByName", "delete 10.80.0.0 mask 255.255.0.0 192.168.77.1 metric 20 if d0", {"K3"}, {"S3"},
     {kVia + "d0 metric 20"}},
    {"AbsentInterfaceByNameRemovesItsStoredLine", "DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 20 IF gone0",
     {}, {"S4"}, {}},
    {"ConnectedRouteOnTheOtherLink", "DELETE 192.168.77.0 MASK 255.255.255.0 0.0.0.0 METRIC 0 IF {d0}", {"K5"},
     {"S6"}, {"deleted 192.168.77.0/24 dev d0"}},
    {"MetricAloneNarrows", "DELETE 10.80.0.0 MASK 255.255.0.0 METRIC 20", {"K1", "K3"}, {"S1", "S3", "S4"},
     {kVia + "d0 metric 20", kVia + "v0 metric 20"}},
    {"InterfaceAloneNarrows", "DELETE 10.80.0.0 IF v0", {"K1", "K2"}, {"S1", "S2"},
     {kVia + "v0 metric 20", kVia + "v0 metric 30"}},
    {"AStoredLineWithoutInterfaceMatchesAnyLink", "DELETE 10.80.0.0 MASK 255.255.0.0 METRIC 30 IF {d0}", {}, {"S2"},
     {}},
    {"WithoutMetricAndInterfaceEveryTwinGoes", "DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1", {"K1", "K2", "K3"},
     {"S1", "S2", "S3", "S4"}, {kVia + "d0 metric 20", kVia + "v0 metric 20", kVia + "v0 metric 30"}},
};

class DeleteMatches : public TwinRoutes, public ::testing::WithParamInterface<Match> {};

struct Miss {
    const char *name;
    std::string line;
    // 1 when the line reads but matches nothing, 2 when a value in it does not read.
    int exitCode;
    std::string error;
};

void PrintTo(const Miss &c, std::ostream *out)
{
    *out << c.line;
}

// The gone0 case asks for metric 50, which K6 has without any link: a name that is not found must
// not be treated as no interface. Likewise index 999 must not match S5 or S6, though their prefix
// and metric fit.
const Miss kMisses[] = {
    {"NoRouteHasTheMetric", "DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 40", 1,
     "The route deletion failed: No such route."},
    {"NoRouteOrLineOnTheLink", "DELETE 10.80.0.0 MASK 255.255.0.0 METRIC 20 IF lo", 1,
     "The route deletion failed: No such route."},
    {"AnIndexThatNamesNoLinkMatchesNoNamedLine", "DELETE 192.168.77.0 MASK 255.255.255.0 METRIC 0 IF 999", 1,
     "The route deletion failed: No such route."},
    {"AnAbsentInterfaceIsNoRouteWithoutOne", "DELETE 10.80.0.0 MASK 255.255.0.0 METRIC 50 IF gone0", 1,
     "The route deletion failed: No such route."},
    {"BadInterfaceIndex", "DELETE 10.80.0.0 METRIC 20 IF 0", 2, "Bad interface index: \"0\"."},
    {"BadMetric", "DELETE 10.80.0.0 METRIC 20x", 2, "Bad metric: \"20x\" (0 to 4294967295)."},
};

class DeleteMisses : public TwinRoutes, public ::testing::WithParamInterface<Miss> {};

} // namespace

TEST_P(DeleteMatches, RemovesWhatMatchesEveryFieldAndSaysWhichRoutes)
{
    const Match &c = GetParam();
    // The links' indexes are known only once the links exist, so they are filled in here and not
    // in the table. Splitting at single spaces means a doubled space in a case would become an
    // empty argument.
    const ToolRun run = RunTool(QString::fromStdString(WithTwinIndexes(c.line)).split(' '));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Sorted(LinesOf(run.out)), c.printed);
    EXPECT_EQ(Sorted(KernelRoutes()), TableWithout(c.kernel));
    EXPECT_EQ(StoreText(), StoreWithout(c.store));
}

INSTANTIATE_TEST_SUITE_P(Lines, DeleteMatches, ::testing::ValuesIn(kMatches),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(DeleteMisses, AreRefusedWithOneLineAndNoChange)
{
    const Miss &c = GetParam();
    // These lines are not passed through WithTwinIndexes, so a case here cannot use "{v0}" or
    // "{d0}".
    const ToolRun run = RunTool(QString::fromStdString(c.line).split(' '));
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.error + "\n");
    EXPECT_EQ(Sorted(KernelRoutes()), TableWithout({}));
    EXPECT_EQ(StoreText(), StoreWithout({}));
}

INSTANTIATE_TEST_SUITE_P(Lines, DeleteMisses, ::testing::ValuesIn(kMisses),
                         [](const auto &info) { return std::string(info.param.name); });
