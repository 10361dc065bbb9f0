// Stored lines the real tool cannot read, as APPLY meets them: a NUL inside
// an address, a line of a megabyte, bytes past ASCII. Each is refused whole
// and echoed short and printable.
#include "DualRoutes.h"

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;

const std::string FirstStorePath = TRELLITH_ROUTE_STORE;

struct NulLine {
    const char *name;
    std::string line;     // in the second file
    std::string echoed;   // what the refusal echoes of it, and why
    std::string prefix;   // the route's destination, never in the table
};

void PrintTo(const NulLine &c, std::ostream *out)
{
    *out << c.name;
}

class NulInAddress : public DualRoutes, public ::testing::WithParamInterface<NulLine> {};

// The C library reads an address up to a NUL: the rest of the word must not
// be dropped unseen, or the route is applied with another address.
TEST_P(NulInAddress, RefusesTheWholeLine)
{
    const NulLine &c = GetParam();
    WriteSecondStore(c.line + "\n");
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LinesOf(run.err), Lines{"The stored line 1 of " + SecondStorePath + " could not be read: " + c.echoed});
    EXPECT_EQ(RunProgram(QStringLiteral("ip"), {"-6", "route", "show", QString::fromStdString(c.prefix)}).out, "");
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(Lines, NulInAddress, ::testing::Values(
    NulLine{"gateway", "2001:db8:80::/48 via 2001:db8:77::1\0e dev v0 metric 5"s,
            "2001:db8:80::/48 via 2001:db8:77::1\\x00e dev v0 metric 5 "
            "(Bad gateway address: \"2001:db8:77::1\\x00e\".)",
            "2001:db8:80::/48"},
    NulLine{"gateway ending in the NUL", "2001:db8:80::/48 via 2001:db8:77::1\0 dev v0 metric 5"s,
            "2001:db8:80::/48 via 2001:db8:77::1\\x00 dev v0 metric 5 "
            "(Bad gateway address: \"2001:db8:77::1\\x00\".)",
            "2001:db8:80::/48"},
    NulLine{"destination", "2001:db8:81::\0/48 dev v0 metric 5"s,
            "2001:db8:81::\\x00/48 dev v0 metric 5 (Bad destination prefix: \"2001:db8:81::\\x00/48\".)",
            "2001:db8:81::/48"},
    NulLine{"source", "2001:db8:82::/48 dev v0 metric 5 src 2001:db8:77::2\0ff"s,
            "2001:db8:82::/48 dev v0 metric 5 src 2001:db8:77::2\\x00ff (Bad source address: \"2001:db8:77::2\\x00ff\".)",
            "2001:db8:82::/48"}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::ranges::replace(name, ' ', '_');
        return name;
    });

// A line of a megabyte is echoed once, cut, with its length, in each file;
// its bad word, which is most of it, is cut too.
TEST_F(DualRoutes, ALongLineIsEchoedShort)
{
    constexpr std::size_t Megabyte = 1 << 20;
    const std::string firstTail = ",255.0.0.0,192.0.2.254,1";
    const std::string secondHead = "2001:db8:90::/48 via ";
    WriteStore(std::string(Megabyte - firstTail.size(), '9') + firstTail + "\n");
    WriteSecondStore(secondHead + std::string(Megabyte - secondHead.size(), 'f') + "\n");
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string firstWhy = "Bad destination address: \"";
    const std::string secondWhy = "Bad gateway address: \"";
    EXPECT_EQ(LinesOf(run.err),
              (Lines{"The stored line 1 of " + FirstStorePath + " could not be read: " + std::string(200, '9') +
                         "... (1048576 bytes) (" + firstWhy + std::string(200 - firstWhy.size(), '9') + "...)",
                     "The stored line 1 of " + SecondStorePath + " could not be read: " + secondHead +
                         std::string(200 - secondHead.size(), 'f') + "... (1048576 bytes) (" + secondWhy +
                         std::string(200 - secondWhy.size(), 'f') + "...)"}));
}

// Escapes take their room: the echo is cut at 200 characters as written,
// never inside an escape.
TEST_F(DualRoutes, ALongLineOfControlBytesIsCutBetweenEscapes)
{
    WriteStore(std::string(1000, '\x01') + "\n");
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_EQ(run.exitCode, 1);
    std::string escaped;
    for (int i = 0; i < 50; ++i)
        escaped += "\\x01";
    EXPECT_EQ(LinesOf(run.err),
              Lines{"The stored line 1 of " + FirstStorePath + " could not be read: " + escaped +
                    "... (1000 bytes) (It has 1 field; a stored route has four or five: "
                    "DEST,MASK,GATEWAY,METRIC[,IFNAME].)"});
}

// Bytes past ASCII, in a line that reads and in one that does not, reach
// stderr as escapes.
TEST_F(DualRoutes, BytesPastAsciiAreEscaped)
{
    WriteStore("10.45.0.0,255.255.0.0,192.168.77.1,1,\xc3\xa9\x9b\n10.46.0.0,255.255.0.0,192.168.77.1,\xff\x31\n");
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LinesOf(run.err),
              (Lines{"The stored line 2 of " + FirstStorePath +
                         " could not be read: 10.46.0.0,255.255.0.0,192.168.77.1,\\xff1 (Bad metric: \"\\xff1\" (0 to "
                         "9999).)",
                     "The stored route 10.45.0.0,255.255.0.0,192.168.77.1,1,\\xc3\\xa9\\x9b could not be restored: No "
                     "interface \\xc3\\xa9\\x9b."}));
}

} // namespace
