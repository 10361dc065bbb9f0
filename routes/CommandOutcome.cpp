/*
 * Turns a finished route command and its result into a kind of outcome and a translated sentence.
 * A success is worded from the command's own words, with the verb at word 1 and the operands after
 * it, except that a DELETE that removed several routes is worded from the tool's output lines. A
 * failure is worded from the tool's last line, its exit status or both. DescribeOutcome tests the
 * cases in a fixed order, and the earlier ones take results that the later ones would also match.
 */
#include "routes/CommandOutcome.h"

#include "routes/ToolText.h"
#include "widgets/Translate.h"
#include "platform/RouteToolText.h"
#include "platform/model/Route.h"

#include <QCoreApplication>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>

namespace {

// pkexec's answer when the user closes its authentication dialog.
constexpr int kPkexecDismissed = 126;
// The route tool's line for the same, after it ran pkexec itself.
constexpr std::string_view kDismissedLine = "The authentication was dismissed.";

std::string Sentence(const char *source, const std::string &argument = {})
{
    // The context has to equal the one in the QT_TRANSLATE_NOOP marks of the callers, or the
    // translation is not found.
    return TranslatedText("CommandOutcome", source, argument);
}

bool SameWord(std::string_view a, std::string_view b)
{
    // Setting bit 0x20 folds ASCII letters to lower case, so "mask" equals "MASK". The fold is
    // exact for letters only, which suits keywords. Words of different length are never equal.
    return std::ranges::equal(a, b, [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// An IPv4 address as the tool reads it (octets with leading zeros), host order.
std::optional<std::uint32_t> Address(std::string_view text)
{
    const auto address = net::ParseAddress(text);
    return address && address->family == net::Family::V4 ? std::optional(address->v4()) : std::nullopt;
}

// The text as the kernel would print it, or as given when it is no address.
std::string Plain(const std::string &text)
{
    const auto address = Address(text);
    return address ? net::AddressText(net::Address::FromV4(*address)) : text;
}

std::string Prefix(const std::string &destination, const std::string *mask)
{
    if (!mask)
        return Plain(destination);
    const auto bits = Address(*mask);
    const int length = bits ? std::countl_one(*bits) : 0;
    // The length test comes first because shifting a 32-bit value by 32 is undefined; a mask of
    // all ones has nothing left to check.
    if (!bits || (length < 32 && (*bits << length) != 0))
        return Plain(destination) + " mask " + Plain(*mask);
    if (length == 0 && Address(destination) == 0u)
        return "default";
    return Plain(destination) + "/" + std::to_string(length);
}

std::string Via(const std::string &gateway)
{
    const auto address = Address(gateway);
    if (gateway.empty() || address == 0u)
        return {};
    return " via " + Plain(gateway);
}

// The word after `keyword` when the keyword stands at `at`, else null.
const std::string *After(const std::vector<std::string> &words, std::size_t at, std::string_view keyword)
{
    // Both the keyword and a word after it must exist, so a trailing keyword counts as absent. The
    // pointer refers into `words` and lasts no longer than that vector.
    return at + 1 < words.size() && SameWord(words[at], keyword) ? &words[at + 1] : nullptr;
}

std::string Added(const std::vector<std::string> &command, const std::string &interfaceName)
{
    std::size_t at = 2;
    const bool persistent = at < command.size() && SameWord(command[at], "-p");
    if (persistent)
        ++at;
    if (at >= command.size())
        return Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "Added"));
    const std::string &destination = command[at];
    const std::string *mask = After(command, at + 1, "MASK");
    const std::size_t gatewayAt = at + 3;
    // The route itself reads as ip(8) prints it, in any language.
    std::string route = Prefix(destination, mask);
    if (mask && gatewayAt < command.size())
        route += Via(command[gatewayAt]);
    if (!interfaceName.empty())
        route += " dev " + interfaceName;
    if (const std::string *metric = After(command, gatewayAt + 1, "METRIC")) {
        int value = 0;
        // Only a word that is a number to its last character is normalised, so "007" reads as 7
        // while "5x" is shown as typed.
        const auto [end, error] = std::from_chars(metric->data(), metric->data() + metric->size(), value);
        route += " metric " + (error == std::errc() && end == metric->data() + metric->size()
                                      ? std::to_string(value) : *metric);
    }
    return persistent ? Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "Added %1 (persistent)"), route)
                      : Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "Added %1"), route);
}

// "Deleted 2 routes: A; B" from the tool's "deleted A" lines, when a DELETE
// removed more than one route; lines past those kept are counted and marked.
std::optional<std::string> SeveralDeleted(const std::vector<std::string> &command, const ProgramResult &end)
{
    constexpr std::string_view kDeleted = "deleted ";
    if (command.size() < 2 || !SameWord(command[1], "DELETE"))
        return std::nullopt;
    // The min keeps the unsigned subtraction from wrapping. With 5 lines put out and 3 kept, 2 are
    // unkept, and the count below starts from those 2.
    const std::size_t unkept = end.outputCount - std::min(end.outputCount, end.output.size());
    std::size_t count = unkept;
    std::string routes;
    for (const std::string &line : end.output) {
        // The count still equals `unkept` only at the first matching line, so that one gets no
        // separator. Three kept deletions after 2 unkept lines give a count of 5 and "A; B; C; …".
        if (line.starts_with(kDeleted))
            routes += (count++ == unkept ? "" : "; ") + line.substr(kDeleted.size());
    }
    // Fewer than two leaves the wording to the sentence built from the command.
    if (count < 2)
        return std::nullopt;
    if (unkept)
        routes += "; …";
    // Both arguments go in with one call, so a percent sign and digit inside the route text is not
    // taken for a placeholder.
    return QCoreApplication::translate("CommandOutcome", "Deleted %1 routes: %2")
        .arg(QString::number(count), QString::fromStdString(routes))
        .toStdString();
}

std::string Deleted(const std::vector<std::string> &command)
{
    if (command.size() < 3)
        return Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "Deleted"));
    const std::string *mask = After(command, 3, "MASK");
    std::string route = Prefix(command[2], mask);
    // The gateway follows the mask when there is one, else the destination directly: word 5 or
    // word 3.
    const std::size_t gatewayAt = mask ? 5 : 3;
    if (gatewayAt < command.size())
        route += Via(command[gatewayAt]);
    return Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "Deleted %1"), route);
}

// Why the tool could not gain the right to change routes, from its exit status.
std::string ElevationCause(int status)
{
    switch (status) {
    case routetext::NoPkexec:
        return Sentence(QT_TRANSLATE_NOOP("CommandOutcome",
                                          "pkexec is not installed; changing routes needs administrator rights."));
    case routetext::NoAuthenticationAgent:
        return Sentence(QT_TRANSLATE_NOOP(
            "CommandOutcome", "No authentication agent is running; changing routes needs administrator rights."));
    case routetext::NotAuthorised:
        return Sentence(QT_TRANSLATE_NOOP(
            "CommandOutcome", "This user is not authorised to change routes; an administrator has to change them."));
    // Empty means no known cause; Refusal and DescribeOutcome both test for that.
    default:
        return {};
    }
}

// The tool's line, translated, then the cause when one is known.
std::string Refusal(const std::string &line, int status)
{
    std::string text = TranslatedToolLine(line);
    const std::string cause = ElevationCause(status);
    // With one part missing, the other stands alone and needs no joining punctuation.
    if (text.empty() || cause.empty())
        return text + cause;
    return text + (text.ends_with('.') ? " " : ". ") + cause;
}

} // namespace

std::string SuccessSentence(const std::vector<std::string> &command, const std::string &interfaceName)
{
    if (command.size() < 2)
        return Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "Done."));
    if (SameWord(command[1], "ADD"))
        return Added(command, interfaceName);
    if (SameWord(command[1], "DELETE"))
        return Deleted(command);
    return Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "Done."));
}

CommandOutcome DescribeOutcome(const std::vector<std::string> &command, const std::string &interfaceName,
                               const ProgramResult &end)
{
    if (end.exited && end.status == 0)
        return {CommandOutcome::Done, SeveralDeleted(command, end).value_or(SuccessSentence(command, interfaceName))};
    // Tested before the signal case, so a stopped tool that did not exit by itself is still
    // reported as stopped.
    if (end.stopped)
        return {CommandOutcome::Stopped,
                Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "The route tool was stopped; the table is as shown."))};
    // Without a normal exit, `status` holds the signal number, so it must not reach the exit
    // status tests below.
    if (!end.exited)
        return {CommandOutcome::Refused, Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "The route tool was ended by signal %1."),
                                                  std::to_string(end.status))};
    // Has to precede the next test, which would report the dismissal line as a refusal. Matching
    // the end of the line allows for text in front of the sentence.
    if (end.status == kPkexecDismissed || end.lastLine.ends_with(kDismissedLine))
        return {CommandOutcome::Dismissed,
                Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "The authentication was dismissed; no route was changed."))};
    // A known status is enough without any line from the tool; the cause then forms the whole
    // sentence.
    if (!end.lastLine.empty() || !ElevationCause(end.status).empty())
        return {CommandOutcome::Refused, Refusal(end.lastLine, end.status)};
    return {CommandOutcome::Refused,
            Sentence(QT_TRANSLATE_NOOP("CommandOutcome", "The route tool ended with exit status %1."),
                     std::to_string(end.status))};
}
