// The status line's words for each way a route command can end.
#include "routes/CommandOutcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

ProgramResult Exit(int status, std::string lastLine = {})
{
    ProgramResult end;
    end.exited = true;
    end.status = status;
    end.lastLine = std::move(lastLine);
    return end;
}

// Ended by `signal`; `stopped` when the window sent it.
ProgramResult Signalled(int signal, std::string lastLine = {}, bool stopped = false)
{
    ProgramResult end;
    end.status = signal;
    end.lastLine = std::move(lastLine);
    end.stopped = stopped;
    return end;
}

// An exit 0 after these stdout lines, `count` of them in all when more were cut.
ProgramResult Printed(std::vector<std::string> output, std::size_t count = 0)
{
    ProgramResult end = Exit(0);
    end.outputCount = count ? count : output.size();
    end.output = std::move(output);
    return end;
}

struct OutcomeCase {
    const char *name;
    Words command;
    std::string interfaceName;
    ProgramResult end;
    CommandOutcome::Kind kind;
    std::string text;
};

const OutcomeCase kCases[] = {
    {"AddViaGateway",
     {"route", "ADD", "10.20.0.0", "MASK", "255.255.0.0", "192.168.77.1", "METRIC", "1", "IF", "4"},
     "v0", Exit(0), CommandOutcome::Done, "Added 10.20.0.0/16 via 192.168.77.1 dev v0 metric 1"},
    {"AddOnLink",
     {"route", "ADD", "198.51.100.0", "MASK", "255.255.255.0", "0.0.0.0", "METRIC", "7", "IF", "3"},
     "eth1", Exit(0), CommandOutcome::Done, "Added 198.51.100.0/24 dev eth1 metric 7"},
    {"AddPersistentWithLeadingZeros",
     {"route", "ADD", "-p", "010.0.0.0", "MASK", "255.000.0.0", "192.0.2.254", "METRIC", "05", "IF", "2"},
     "eth0", Exit(0), CommandOutcome::Done, "Added 10.0.0.0/8 via 192.0.2.254 dev eth0 metric 5 (persistent)"},
    {"AddDefaultRoute",
     {"route", "ADD", "0.0.0.0", "MASK", "0.0.0.0", "192.0.2.254", "METRIC", "1", "IF", "2"},
     "eth0", Exit(0), CommandOutcome::Done, "Added default via 192.0.2.254 dev eth0 metric 1"},
    {"AddHostRouteNoInterfaceName",
     {"route", "ADD", "192.0.2.7", "MASK", "255.255.255.255", "192.0.2.1", "METRIC", "1", "IF", "9"},
     "", Exit(0), CommandOutcome::Done, "Added 192.0.2.7/32 via 192.0.2.1 metric 1"},
    {"DeleteByDestinationAndMask",
     {"route", "DELETE", "10.99.0.0", "MASK", "255.255.255.0"},
     "", Exit(0), CommandOutcome::Done, "Deleted 10.99.0.0/24"},
    {"DeleteWithGateway",
     {"route", "DELETE", "10.99.0.0", "MASK", "255.255.0.0", "192.0.2.254"},
     "", Exit(0), CommandOutcome::Done, "Deleted 10.99.0.0/16 via 192.0.2.254"},
    {"DeleteOnLinkRow",
     {"route", "DELETE", "192.0.2.0", "MASK", "255.255.255.0", "0.0.0.0"},
     "", Exit(0), CommandOutcome::Done, "Deleted 192.0.2.0/24"},
    {"DeleteByDestinationOnly", {"route", "delete", "10.99.0.0"}, "", Exit(0), CommandOutcome::Done,
     "Deleted 10.99.0.0"},
    {"SeveralDeletedAreCountedAndListed", {"route", "DELETE", "10.80.0.0", "MASK", "255.255.0.0"}, "",
     Printed({"deleted 10.80.0.0/16 via 192.168.77.1 dev v0 metric 20",
              "deleted 10.80.0.0/16 via 192.168.77.1 dev v0 metric 30"}),
     CommandOutcome::Done,
     "Deleted 2 routes: 10.80.0.0/16 via 192.168.77.1 dev v0 metric 20; "
     "10.80.0.0/16 via 192.168.77.1 dev v0 metric 30"},
    {"OneDeletedKeepsTheSentence", {"route", "DELETE", "10.99.0.0", "MASK", "255.255.255.0"}, "",
     Printed({"deleted 10.99.0.0/24 via 192.0.2.254 dev eth0"}), CommandOutcome::Done, "Deleted 10.99.0.0/24"},
    {"LinesPastTheKeptOnesAreCounted", {"route", "delete", "10.0.0.0"}, "",
     Printed({"deleted 10.0.0.0/8 dev a", "deleted 10.0.0.0/16 dev b"}, 70), CommandOutcome::Done,
     "Deleted 70 routes: 10.0.0.0/8 dev a; 10.0.0.0/16 dev b; …"},
    {"OtherOutputIsNoDeletedRoute", {"route", "DELETE", "10.99.0.0"}, "",
     Printed({"note", "deleted 10.99.0.0/16 dev a"}), CommandOutcome::Done, "Deleted 10.99.0.0"},
    {"AnAddsOutputIsNotRead",
     {"route", "ADD", "10.20.0.0", "MASK", "255.255.0.0", "192.168.77.1", "METRIC", "1", "IF", "4"}, "v0",
     Printed({"deleted 10.20.0.0/16 dev a", "deleted 10.20.0.0/16 dev b"}), CommandOutcome::Done,
     "Added 10.20.0.0/16 via 192.168.77.1 dev v0 metric 1"},
    {"RefusalIsTheToolsLine",
     {"route", "ADD", "10.20.0.0", "MASK", "255.255.0.0", "192.168.77.1", "METRIC", "1", "IF", "4"},
     "v0", Exit(1, "The route addition failed: File exists."), CommandOutcome::Refused,
     "The route addition failed: File exists."},
    {"RefusedDeleteIsTheToolsLine", {"route", "DELETE", "10.99.0.0", "MASK", "255.255.255.0"}, "",
     Exit(1, "The route deletion failed: No such route."), CommandOutcome::Refused,
     "The route deletion failed: No such route."},
    {"AFailedDeleteIsARefusalWhateverItPrinted", {"route", "DELETE", "10.80.0.0"}, "",
     [] {
         ProgramResult end = Printed({"deleted 10.80.0.0/16 dev a", "deleted 10.80.0.0/16 dev b"});
         end.status = 1;
         end.lastLine = "The route deletion failed: Network is unreachable";
         return end;
     }(),
     CommandOutcome::Refused, "The route deletion failed: Network is unreachable"},
    {"DismissedThroughTheTool", {"route", "DELETE", "10.99.0.0", "MASK", "255.255.255.0"}, "",
     Exit(1, "The route change failed: The authentication was dismissed."), CommandOutcome::Dismissed,
     "The authentication was dismissed; no route was changed."},
    {"DismissedPkexecStatus", {"route", "DELETE", "10.99.0.0"}, "", Exit(126), CommandOutcome::Dismissed,
     "The authentication was dismissed; no route was changed."},
    {"NotAuthorisedIsARefusal", {"route", "DELETE", "10.99.0.0"}, "",
     Exit(1, "The route change failed: Not authorised to change routes."), CommandOutcome::Refused,
     "The route change failed: Not authorised to change routes."},
    {"SilentFailureGivesTheStatus", {"route", "DELETE", "10.99.0.0"}, "", Exit(9), CommandOutcome::Refused,
     "The route tool ended with exit status 9."},
    {"NoPkexecSaysWhy", {"route", "ADD", "10.20.0.0", "MASK", "255.255.0.0", "192.168.77.1"}, "",
     Exit(3, "The route addition failed: Operation not permitted"), CommandOutcome::Refused,
     "The route addition failed: Operation not permitted. pkexec is not installed; changing routes needs "
     "administrator rights."},
    {"NoAuthenticationAgentSaysWhy", {"route", "DELETE", "10.99.0.0"}, "",
     Exit(4, "The route deletion failed: Operation not permitted"), CommandOutcome::Refused,
     "The route deletion failed: Operation not permitted. No authentication agent is running; changing routes "
     "needs administrator rights."},
    {"NotAuthorisedSaysWhy", {"route", "DELETE", "10.99.0.0"}, "",
     Exit(5, "The route change failed: Not authorised to change routes."), CommandOutcome::Refused,
     "The route change failed: Not authorised to change routes. This user is not authorised to change routes; an "
     "administrator has to change them."},
    {"ElevationCauseWithoutALine", {"route", "DELETE", "10.99.0.0"}, "", Exit(4), CommandOutcome::Refused,
     "No authentication agent is running; changing routes needs administrator rights."},
    {"KilledTool", {"route", "DELETE", "10.99.0.0"}, "", Signalled(9), CommandOutcome::Refused,
     "The route tool was ended by signal 9."},
    {"KilledAfterWritingALine", {"route", "DELETE", "10.99.0.0"}, "", Signalled(9, "hanging"),
     CommandOutcome::Refused, "The route tool was ended by signal 9."},
    {"KilledAfterWritingTheDismissedLine", {"route", "DELETE", "10.99.0.0"}, "",
     Signalled(15, "The route change failed: The authentication was dismissed."), CommandOutcome::Refused,
     "The route tool was ended by signal 15."},
    {"StoppedByTheUser", {"route", "DELETE", "10.99.0.0"}, "", Signalled(15, "hanging", true),
     CommandOutcome::Stopped, "The route tool was stopped; the table is as shown."},
    {"StoppedButItHadAlreadySucceeded", {"route", "DELETE", "10.99.0.0"}, "", [] { ProgramResult end = Exit(0); end.stopped = true; return end; }(),
     CommandOutcome::Done, "Deleted 10.99.0.0"},
};

class Outcomes : public testing::TestWithParam<OutcomeCase> {};

} // namespace

TEST_P(Outcomes, ReadAsTheStatusLineShowsThem)
{
    const OutcomeCase &c = GetParam();
    const CommandOutcome outcome = DescribeOutcome(c.command, c.interfaceName, c.end);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(CommandOutcome, Outcomes, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });
