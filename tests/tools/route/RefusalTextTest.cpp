// Every refusal the real tool writes reads in the window's language: its
// last stderr line, as the window shows it with the Russian translation.
#include "ToolRun.h"

#include "app/Translation.h"
#include "routes/ToolText.h"

#include <QLocale>

namespace {

// Runs the real tool once for each refusal and passes its last stderr line through the translation
// the window uses. The English start is checked first, which proves that the row caused the
// refusal it names; then the translated text must differ from the English, at its beginning as
// well. The Russian translation is loaded in the test before the line is translated.
struct Refusal {
    const char *name;
    std::string line;     // the tool's arguments, "{IF}" for veth0's index
    // Used twice: whole to recognise the line, and cut to 12 characters to see that the
    // translation replaced the opening. Twelve reach past a keyword that stays as it is: "METRIC
    // is gi" still holds words that must change. A shorter text, such as "Bad table", is used
    // whole.
    std::string english;  // the start of what the tool writes
};

// Prints the short name, since the tests themselves are only numbered.
void PrintTo(const Refusal &c, std::ostream *out)
{
    *out << c.name;
}

// WithParamInterface is used and not TestWithParam, because NamespaceTest already brings the
// GoogleTest base class and a second one would clash.
class ToolRefusals : public NamespaceTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ToolRefusals, ReadTranslatedInTheWindow)
{
    // The locale is fixed, so the result does not depend on the language of the machine.
    const Translation russian(QLocale(QLocale::Russian, QLocale::Russia));
    // Stops here when the translation is absent; otherwise every row would fail further down as if
    // its own line were untranslated.
    ASSERT_TRUE(russian.Loaded());
    const ToolRun run = RunTool(Args(GetParam().line));
    const std::vector<std::string> lines = LinesOf(run.err);
    // back() on an empty list is undefined, so a run that wrote nothing ends the test, with the
    // exit code as the only clue.
    ASSERT_FALSE(lines.empty()) << "exit " << run.exitCode;
    const std::string &last = lines.back();
    EXPECT_TRUE(last.starts_with(GetParam().english)) << last;
    const std::string shown = TranslatedToolLine(last);
    // An unchanged line is taken to mean that no translation matched it.
    EXPECT_NE(shown, last) << "no translation for the tool's line";
    // Only the fixed words change: no English sentence start is left.
    EXPECT_FALSE(shown.starts_with(GetParam().english.substr(0, 12))) << shown;
}

// A row for each kind of refusal, in the old form and the prefix form. KernelRefusal is a
// well-formed line, so its expected text stops after the tool's own words and leaves the reason
// open.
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
    Refusal{"BadPrefix", "ADD 10.0.0.0/33 192.0.2.254", "Bad destination prefix"},
    Refusal{"PrefixDoesNotFit", "CHANGE 10.0.0.1/8 192.0.2.254", "The route change failed: The specified"},
    Refusal{"GatewayNotOfFamily", "ADD 10.0.0.0/8 2001:db8::1", "The gateway 2001:db8::1 is not"},
    Refusal{"OnLinkNeedsInterface", "ADD 2001:db8::/32 ::", "An on-link route"},
    Refusal{"LinkLocalNeedsInterface", "ADD 2001:db8::/32 fe80::1", "The link-local gateway"},
    Refusal{"TypeTakesNoGatewayWrite", "ADD 10.0.0.0/8 192.0.2.254 TYPE blackhole", "A route of type blackhole"},
    Refusal{"TypeTakesNoGateway", "DELETE 10.0.0.0/8 192.0.2.254 TYPE blackhole", "A route of type blackhole"},
    Refusal{"TypeTakesNoInterface", "ADD 10.0.0.0/8 0.0.0.0 IF 1 TYPE throw", "A route of type throw"},
    Refusal{"BadTable", "ADD 10.0.0.0/8 192.0.2.254 TABLE 0", "Bad table"},
    Refusal{"BadRouteType", "ADD 10.0.0.0/8 192.0.2.254 TYPE local", "Bad route type"},
    Refusal{"BadProtocol", "ADD 10.0.0.0/8 192.0.2.254 PROTO 256", "Bad protocol"},
    Refusal{"BadSource", "ADD 10.0.0.0/8 192.0.2.254 SRC x", "Bad source address"},
    Refusal{"SourceNotOfFamily", "ADD 10.0.0.0/8 192.0.2.254 SRC ::1", "The source ::1 is not"},
    Refusal{"MissingValue", "ADD 10.0.0.0/8 192.0.2.254 TABLE", "Missing value after TABLE"},
    Refusal{"GivenTwice", "ADD 10.0.0.0/8 192.0.2.254 METRIC 1 METRIC 2", "METRIC is given twice"},
    Refusal{"UnknownCommand", "FROB", "Unknown command"},
    Refusal{"KernelRefusal", "ADD 10.0.0.0 MASK 255.0.0.0 198.51.100.1 METRIC 1 IF {IF}", "The route addition failed: "},
    Refusal{"NoSuchRoute", "DELETE 10.123.0.0 MASK 255.255.0.0", "The route deletion failed: No such route."}));

} // namespace
