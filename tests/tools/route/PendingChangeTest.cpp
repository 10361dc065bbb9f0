// The record of a change under way: written and read back the same, refused
// when it is not whole, and its edit of the store files made once whatever
// part of it the files already show.
#include "PendingChange.h"

#include <gtest/gtest.h>

namespace {

using namespace routetool;
using Files = std::array<std::vector<std::string>, 2>;

// A line that does not parse is recorded as a test failure and replaced by an empty route, so the
// caller can go on without an exception.
IpStoredRoute Route(const char *line)
{
    const auto route = routestore::ParseIpStoreLine(line);
    EXPECT_TRUE(route) << line;
    return route.value_or(IpStoredRoute{});
}

// 10.50.0.0/16 moved from the first file to the second.
PendingChange Move()
{
    // The two old lines are one route in two spellings. They are kept as they stand in the file,
    // spaces and carriage return included, so each can be found again and removed.
    PendingChange change;
    change.takes = {Route("10.50.0.0/16 via 192.168.77.1 dev v0 metric 5")};
    change.puts = Route("10.50.0.0/16 via 192.168.77.1 metric 20000");
    change.unstores[0] = {"10.50.0.0,255.255.0.0,192.168.77.1,5", " 10.50.0.0, 255.255.0.0 ,192.168.77.1,5\r"};
    change.stores = std::pair(StoreFile::Second, "10.50.0.0/16 via 192.168.77.1 metric 20000");
    return change;
}

TEST(PendingChange, ReadsBackAsWritten)
{
    // A record with old routes and lines but nothing to put or store, while `addition` below is
    // the reverse. Together with Move they cover both the set and the empty state of each optional
    // part.
    PendingChange deletion;
    deletion.takes = {Route("10.80.0.0/16 via 192.168.77.1 dev v0 metric 20"),
                      Route("2001:db8::/32 metric 1024 table 100 type blackhole")};
    // In memory the name holds one backslash before its comma, so both characters have to survive
    // being written and read.
    deletion.unstores[0] = {"10.80.0.0,255.255.0.0,192.168.77.1,20,v\\,0"};
    deletion.unstores[1] = {"10.80.0.0/16 via 192.168.77.1 dev d0 metric 30 proto 150"};
    PendingChange addition;
    addition.puts = Route("2001:db8:9::/48 via fe80::1 dev v0 metric 1024");
    addition.stores = std::pair(StoreFile::Second, "2001:db8:9::/48 via fe80::1 dev v0 metric 1024");
    for (const PendingChange &change : {Move(), deletion, addition}) {
        const std::string text = PendingText(change);
        EXPECT_TRUE(text.starts_with("# ")) << text;
        EXPECT_EQ(ParsePending(text), change) << text;
    }
}

TEST(PendingChange, OnlyAWholeRecordReads)
{
    const std::string whole = PendingText(Move());
    EXPECT_TRUE(ParsePending(whole));
    // Refused texts are an empty one, a bare comment, a record short of its last byte, as an
    // interrupted write would leave it, and a whole record followed by further lines.
    for (const std::string &text : {std::string(), std::string("# a note\n"), whole.substr(0, whole.size() - 1),
                                    whole + "moves first x\n", whole + "puts 10.9.0.0/16 via 192.0.2.1 metric 1\n",
                                    whole + "stores third 10.9.0.0,255.255.0.0,192.0.2.1,1\n",
                                    whole + "takes 10.9.0.0/16 over there\n"})
        EXPECT_FALSE(ParsePending(text)) << text;
}

// The lines of both files before and after an edit, index 0 being the first file and index 1 the
// second.
struct Edit {
    const char *name;
    PendingChange change;
    Files before;
    Files after;
};

void PrintTo(const Edit &c, std::ostream *out)
{
    *out << c.name;
}

// Removes and stores in the same file, so the new line must take the old one's position, between
// its neighbours, and not go to the end.
PendingChange InPlace()
{
    PendingChange change;
    change.unstores[0] = {"10.50.0.0,255.255.0.0,192.168.77.1,5"};
    change.stores = std::pair(StoreFile::First, "10.50.0.0,255.255.0.0,192.168.77.4,5,d0");
    return change;
}

const Files kMoved = {{{"# kept", "10.51.0.0,255.255.0.0,192.168.77.1,5"},
                       {"2001:db8::/32 dev v0 metric 1024", "10.50.0.0/16 via 192.168.77.1 metric 20000"}}};

// Besides the full edit, the rows start from files that already show part of it or all of it. If
// the new line is there already, the edit must remove the old one without adding a second copy.
const Edit kEdits[] = {
    {"MoveToTheEndOfTheOtherFile", Move(),
     {{{"# kept", "10.50.0.0,255.255.0.0,192.168.77.1,5", "10.51.0.0,255.255.0.0,192.168.77.1,5",
        " 10.50.0.0, 255.255.0.0 ,192.168.77.1,5\r"},
       {"2001:db8::/32 dev v0 metric 1024"}}},
     kMoved},
    {"MoveWithTheNewLineWrittenAlready", Move(),
     {{{"# kept", "10.50.0.0,255.255.0.0,192.168.77.1,5", "10.51.0.0,255.255.0.0,192.168.77.1,5"},
       {"2001:db8::/32 dev v0 metric 1024", "10.50.0.0/16 via 192.168.77.1 metric 20000"}}},
     kMoved},
    {"MoveMadeAlready", Move(), kMoved, kMoved},
    {"InPlaceOfTheOldLine", InPlace(),
     {{{"10.49.0.0,255.255.0.0,192.168.77.1,5", "10.50.0.0,255.255.0.0,192.168.77.1,5",
        "10.51.0.0,255.255.0.0,192.168.77.1,5"},
       {}}},
     {{{"10.49.0.0,255.255.0.0,192.168.77.1,5", "10.50.0.0,255.255.0.0,192.168.77.4,5,d0",
        "10.51.0.0,255.255.0.0,192.168.77.1,5"},
       {}}}},
    {"OldLineGoneAlready", InPlace(), {{{"10.50.0.0,255.255.0.0,192.168.77.4,5,d0"}, {}}},
     {{{"10.50.0.0,255.255.0.0,192.168.77.4,5,d0"}, {}}}},
};

class PendingEdit : public ::testing::TestWithParam<Edit> {};

TEST_P(PendingEdit, MakesTheChangeOnceWhateverPartTheFilesShow)
{
    // A copy, since EditLines changes its argument in place and the parameter is const.
    Files lines = GetParam().before;
    EditLines(GetParam().change, lines);
    EXPECT_EQ(lines, GetParam().after);
    // The second run starts from the finished result and must change nothing, so a record may be
    // carried out again after an interruption.
    EditLines(GetParam().change, lines);
    EXPECT_EQ(lines, GetParam().after);
}

// GoogleTest accepts letters, digits and underscores in these names, and they must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Files, PendingEdit, ::testing::ValuesIn(kEdits),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
