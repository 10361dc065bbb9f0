// Every refusal the real tool writes reads in the window's language: its
// last stderr line, as the window shows it with the Russian translation.
#include "ToolRun.h"

#include "app/Translation.h"
#include "routes/ToolText.h"

#include <QLocale>

namespace {

struct Refusal {
    const char *name;
    std::string line;     // the tool's arguments, "{IF}" for veth0's index
    std::string english;  // the start of what the tool writes
};

void PrintTo(const Refusal &c, std::ostream *out)
{
    *out << c.name;
}

class ToolRefusals : public NamespaceTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ToolRefusals, ReadTranslatedInTheWindow)
{
    const Translation russian(QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_TRUE(russian.Loaded());
    const ToolRun run = RunTool(Args(GetParam().line));
    const std::vector<std::string> lines = LinesOf(run.err);
    ASSERT_FALSE(lines.empty()) << "exit " << run.exitCode;
    const std::string &last = lines.back();
    EXPECT_TRUE(last.starts_with(GetParam().english)) << last;
    const std::string shown = TranslatedToolLine(last);
    EXPECT_NE(shown, last) << "no translation for the tool's line";
    // Only the fixed words change: no English sentence start is left.
    EXPECT_FALSE(shown.starts_with(GetParam().english.substr(0, 12))) << shown;
}

INSTANTIATE_TEST_SUITE_P(Lines, ToolRefusals, ::testing::Values(
    Refusal{"MissingDestination", "ADD", "Missing destination. Usage:"},
    Refusal{"BadDestination", "ADD 10.0.0.x", "Bad destination address"},
    Refusal{"MissingMaskKeyword", "ADD 10.0.0.0", "Missing MASK after"},
    Refusal{"MissingMask", "ADD 10.0.0.0 MASK", "Missing network mask"},
    Refusal{"BadMask", "ADD 10.0.0.0 MASK 255.x", "Bad network mask"},
    Refusal{"MaskNotContiguous", "ADD 10.0.0.0 MASK 255.0.255.0 192.0.2.254", "The route addition failed: The network"},
    Refusal{"MaskDoesNotFit", "ADD 10.0.0.1 MASK 255.0.0.0 192.0.2.254", "The route addition failed: The specified"},
    Refusal{"MissingGateway", "ADD 10.0.0.0 MASK 255.0.0.0", "Missing gateway."},
    Refusal{"BadGateway", "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2", "Bad gateway address"},
    Refusal{"MissingMetric", "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC", "Missing metric"},
    Refusal{"BadMetric", "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 0", "Bad metric"},
    Refusal{"MissingIf", "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 1 IF", "Missing interface index"},
    Refusal{"BadIf", "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 1 IF 0", "Bad interface index"},
    Refusal{"UnexpectedArgument", "PRINT x", "Unexpected argument"},
    Refusal{"UnknownCommand", "FROB", "Unknown command"},
    Refusal{"KernelRefusal", "ADD 10.0.0.0 MASK 255.0.0.0 198.51.100.1 METRIC 1 IF {IF}", "The route addition failed: "},
    Refusal{"NoSuchRoute", "DELETE 10.123.0.0 MASK 255.255.0.0", "The route deletion failed: No such route."}));

} // namespace
