/*
 * Turns the command line into a Command or into the one line that refuses it, without touching any
 * route. Parse takes the verb, and a Reader then moves forward through the words, so each step
 * starts at the first word not yet used. A slash in the word where the destination belongs selects
 * the prefix form, whose options come in any order; without one the old form applies, with its
 * fixed order. The Read helpers write into the Command and return an error text, or nothing on
 * success. Callers stop at the first error, so a half-filled Command is not handed out.
 */
#include "Parse.h"

#include "platform/RouteNames.h"
#include "platform/RouteStore.h"
#include "platform/RouteToolText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace routetool {

namespace {

constexpr const char *Usage =
    "Usage: route ADD|CHANGE [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX|NAME]"
    " | ADD|CHANGE [-p] PREFIX GATEWAY [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T] [PROTO P] [SRC ADDR] [ONLINK]"
    " | DELETE DEST [MASK MASK] [GATEWAY] [METRIC N] [IF INDEX|NAME]"
    " | DELETE PREFIX [GATEWAY] [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T] | PRINT | APPLY [--watch]";

// The types a route may be given; the others are the kernel's own.
constexpr std::array<net::RouteType, 5> GivenTypes = {net::RouteType::Unicast, net::RouteType::Blackhole,
                                                      net::RouteType::Unreachable, net::RouteType::Prohibit,
                                                      net::RouteType::Throw};

// Lengths must agree too, so "MET" is not METRIC. The casts are needed because toupper is
// undefined for a negative char, which a byte above 127 can be.
bool SameWord(std::string_view text, std::string_view keyword)
{
    return std::ranges::equal(text, keyword, [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digits only, at most `maxDigits` of them.
std::optional<std::uint32_t> ParseNumber(std::string_view text, std::size_t maxDigits)
{
    // The digit check comes first because from_chars stops at the first other character and would
    // read "12x" as 12. Leading zeros count towards maxDigits: with a limit of 4, "0001" is 1 and
    // "00001" is refused.
    if (text.size() > maxDigits || !AllDigits(text))
        return std::nullopt;
    std::uint32_t value = 0;
    // Ten digits can still overflow: 4294967295 is taken, 4294967296 is reported as out of range.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

// Tests the ten leading bits of fe80::/10. The mask 0xc0 keeps the top two bits of the second
// byte, so 0xbf still belongs to the range and 0xc0 does not.
bool IsLinkLocal(const net::Address &address)
{
    return address.family == net::Family::V6 && address.bytes[0] == 0xfe && (address.bytes[1] & 0xc0) == 0x80;
}

std::string UnspecifiedText(net::Family family)
{
    return family == net::Family::V6 ? "::" : "0.0.0.0";
}

// Table and protocol names as this machine's iproute2 files give them, read once.
const net::RouteNames &Names()
{
    // Being local to the function, it is filled on the first TABLE or PROTO value; other commands
    // do not read the files.
    static const net::RouteNames names = net::RouteNames::Read();
    return names;
}

ParseResult Refuse(std::string line)
{
    return {std::nullopt, std::move(line)};
}

// A forward cursor over the arguments, which it refers to and does not own. peek and take do not
// check for the end, so done() must be asked first; atKeyword and takeKeyword do that themselves.
// takeKeyword moves on only when the word matches, which is how optional words are tried.
class Reader {
public:
    explicit Reader(const std::vector<std::string> &args) : args_(args) {}
    bool done() const { return next_ >= args_.size(); }
    const std::string &peek() const { return args_[next_]; }
    const std::string &take() { return args_[next_++]; }
    bool atKeyword(std::string_view keyword) const { return !done() && SameWord(peek(), keyword); }
    bool takeKeyword(std::string_view keyword)
    {
        if (!atKeyword(keyword))
            return false;
        ++next_;
        return true;
    }

private:
    const std::vector<std::string> &args_;
    std::size_t next_ = 0;
};

// Reads "MASK m" and checks it against the destination; the error names the action.
std::optional<std::string> ReadMask(Reader &reader, Command &command, const char *failed)
{
    if (reader.done())
        return routetext::MissingMask;
    const std::string &text = reader.take();
    const auto mask = routestore::ParseIpv4(text);
    if (!mask)
        return routetext::Fill(routetext::BadMask, {text});
    const auto length = net::PrefixLength(mask->v4());
    if (!length)
        return routetext::Fill(failed, {routetext::Fill(routetext::MaskNotContiguous, {text})});
    if ((command.destination.v4() & mask->v4()) != command.destination.v4())
        return routetext::Fill(failed, {routetext::MaskDoesNotFit});
    command.prefixLength = static_cast<std::uint8_t>(*length);
    return std::nullopt;
}

std::optional<std::string> ReadDestination(Reader &reader, Command &command)
{
    if (reader.done())
        return routetext::Fill(routetext::MissingDestination, {Usage});
    const std::string &text = reader.take();
    const auto destination = routestore::ParseIpv4(text);
    if (!destination)
        return routetext::Fill(routetext::BadDestination, {text});
    command.destination = *destination;
    return std::nullopt;
}

// Takes a word without asking whether there is one, so both callers check done() first.
std::optional<std::string> ReadGateway(Reader &reader, Command &command)
{
    const std::string &text = reader.take();
    const auto gateway = routestore::ParseIpv4(text);
    if (!gateway)
        return routetext::Fill(routetext::BadGateway, {text});
    command.gateway = *gateway;
    return std::nullopt;
}

// The interface after IF: a number is an index, anything else a name.
std::optional<std::string> ReadInterface(Reader &reader, Command &command, const char *missing)
{
    if (reader.done())
        return missing;
    const std::string &text = reader.take();
    if (AllDigits(text)) {
        const auto index = ParseNumber(text, 10);
        // 0 is refused because an ifIndex of 0 means that no interface was given, as CheckNextHop
        // reads it.
        if (!index || *index < 1)
            return routetext::Fill(routetext::BadIfIndex, {text});
        command.ifIndex = *index;
    } else if (routestore::ValidIfName(text)) {
        command.ifName = text;
    } else {
        return routetext::Fill(routetext::BadIfName, {text});
    }
    return std::nullopt;
}

// Any metric the kernel takes.
std::optional<std::string> ReadAnyMetric(Reader &reader, Command &command)
{
    if (reader.done())
        return routetext::MissingMetric;
    const std::string &text = reader.take();
    command.metric = ParseNumber(text, 10);
    // Tests for a missing value and not for zero: METRIC 0 is kept and differs from no METRIC at
    // all.
    if (!command.metric)
        return routetext::Fill(routetext::AnyBadMetric, {text});
    return std::nullopt;
}

// ADD and CHANGE of the old form give a route a metric of 1 to 9999.
std::optional<std::string> ReadMetricAndIf(Reader &reader, Command &command)
{
    if (reader.takeKeyword("METRIC")) {
        if (reader.done())
            return routetext::MissingMetric;
        const std::string &text = reader.take();
        // Four digits at most give the upper limit of 9999; the test for less than 1 gives the
        // lower one.
        const auto metric = ParseNumber(text, 4);
        if (!metric || *metric < 1)
            return routetext::Fill(routetext::BadMetric, {text});
        command.metric = *metric;
    }
    // METRIC was tried before IF, so the order is fixed: in "IF 2 METRIC 5" the word METRIC is
    // left over and Finished refuses it.
    if (reader.takeKeyword("IF"))
        return ReadInterface(reader, command, routetext::MissingIfIndex);
    return std::nullopt;
}

// DELETE of the old form names any route the kernel may hold: any metric, and
// an interface by index or, as a stored line names it, by name.
std::optional<std::string> ReadDeleteMetricAndIf(Reader &reader, Command &command)
{
    if (reader.takeKeyword("METRIC")) {
        if (auto error = ReadAnyMetric(reader, command))
            return error;
    }
    if (reader.takeKeyword("IF"))
        return ReadInterface(reader, command, routetext::MissingInterface);
    return std::nullopt;
}

// Ends the forms with a fixed order. A word still unread means that nothing before it wanted it,
// so the whole line is refused and the first such word is named.
ParseResult Finished(Reader &reader, const Command &command)
{
    if (!reader.done())
        return Refuse(routetext::Fill(routetext::UnexpectedArgument, {reader.peek(), Usage}));
    return {command, {}};
}

// ADD or CHANGE DEST MASK MASK GATEWAY [METRIC N] [IF INDEX|NAME]
ParseResult ParseOldAdd(Reader &reader, Command command, const char *failed)
{
    if (auto error = ReadDestination(reader, command))
        return Refuse(*error);
    if (!reader.takeKeyword("MASK"))
        return Refuse(routetext::Fill(routetext::MissingMaskKeyword, {Usage}));
    if (auto error = ReadMask(reader, command, failed))
        return Refuse(*error);
    if (reader.done())
        return Refuse(routetext::Fill(routetext::MissingGateway, {Usage}));
    if (auto error = ReadGateway(reader, command))
        return Refuse(*error);
    if (auto error = ReadMetricAndIf(reader, command))
        return Refuse(*error);
    return Finished(reader, command);
}

ParseResult ParseOldDelete(Reader &reader, Command command)
{
    if (auto error = ReadDestination(reader, command))
        return Refuse(*error);
    // Without MASK the prefix length keeps its initial value; such a DELETE is meant for the
    // routes to this address of every length.
    if (reader.takeKeyword("MASK")) {
        if (auto error = ReadMask(reader, command, routetext::DeletionFailed))
            return Refuse(*error);
    }
    // The gateway is optional and has no keyword, so any word other than METRIC or IF is read as
    // one. A misspelt "METRC 5" is therefore reported as a bad gateway.
    if (!reader.done() && !reader.atKeyword("METRIC") && !reader.atKeyword("IF")) {
        if (auto error = ReadGateway(reader, command))
            return Refuse(*error);
    }
    if (auto error = ReadDeleteMetricAndIf(reader, command))
        return Refuse(*error);
    return Finished(reader, command);
}

// The words after PREFIX and GATEWAY, in any order, each at most once; all
// but ONLINK take a value.
enum class Option { Metric, If, Table, Type, Proto, Src, OnLink };
// The order must be that of Option, since OptionOf turns a position into an Option and ReadOption
// turns it back. The options DELETE takes must stay in front, because DeleteOptions counts from
// the start.
constexpr std::array<std::string_view, 7> OptionWords = {"METRIC", "IF", "TABLE", "TYPE", "PROTO", "SRC", "ONLINK"};
constexpr std::size_t DeleteOptions = 4;  // METRIC, IF, TABLE and TYPE: what tells existing routes apart

// Looks at the first `count` words only. With 4, PROTO is no option; with 7 it is.
std::optional<Option> OptionOf(std::string_view word, std::size_t count)
{
    for (std::size_t at = 0; at < count; ++at) {
        if (SameWord(word, OptionWords[at]))
            return static_cast<Option>(at);
    }
    return std::nullopt;
}

// The command line's words for PREFIX's forms: the options a verb takes, and
// what it says when a check fails.
struct PrefixForm {
    std::size_t options;   // the first this many of OptionWords
    bool needsGateway;     // ADD and CHANGE; DELETE matches any
    const char *failed;    // the action's "... failed: %1"
};

std::optional<std::string> ReadPrefix(Reader &reader, Command &command, const char *failed)
{
    const std::string &text = reader.take();
    const std::size_t slash = text.find('/');
    const auto address = net::ParseAddress(std::string_view(text).substr(0, slash));
    const auto length = ParseNumber(std::string_view(text).substr(slash + 1), 3);
    // The limit follows the family: /48 is refused for IPv4 (32 bits) and taken for IPv6 (128). It
    // also keeps the length within the 8 bits it is stored in.
    if (!address || !length || *length > static_cast<std::uint32_t>(address->bits()))
        return routetext::Fill(routetext::BadPrefix, {text});
    // The host bits are zero: refused as a mask that does not fit.
    if (!net::ParsePrefix(text))
        return routetext::Fill(failed, {routetext::MaskDoesNotFit});
    command.destination = *address;
    command.prefixLength = static_cast<std::uint8_t>(*length);
    return std::nullopt;
}

// An address of the destination's family.
std::optional<std::string> ReadAddressOf(const Command &command, const std::string &text, net::Address &into,
                                         const char *bad, const char *otherFamily)
{
    const auto address = net::ParseAddress(text);
    if (!address)
        return routetext::Fill(bad, {text});
    // Needs the destination to have been read already. `into` is written only after both checks,
    // so a refused address leaves it as it was.
    if (address->family != command.destination.family)
        return routetext::Fill(otherFamily, {text});
    into = *address;
    return std::nullopt;
}

// ReadOptions has taken the option's word, so the reader stands at its value. METRIC and IF have
// readers of their own with their own texts for a missing value, and the old-form DELETE uses the
// same ones.
std::optional<std::string> ReadOption(Reader &reader, Command &command, Option option)
{
    if (option == Option::Metric)
        return ReadAnyMetric(reader, command);
    if (option == Option::If)
        return ReadInterface(reader, command, routetext::MissingInterface);
    // Handled before the check for a missing value, because ONLINK takes none and may be the last
    // word.
    if (option == Option::OnLink) {
        command.onLink = true;
        return std::nullopt;
    }
    const std::string_view keyword = OptionWords[static_cast<std::size_t>(option)];
    if (reader.done())
        return routetext::Fill(routetext::MissingValue, {keyword});
    const std::string &text = reader.take();
    switch (option) {
    case Option::Table: {
        // Table 0 is the kernel's RT_TABLE_UNSPEC and names no table, so it is refused even when
        // the lookup accepts it.
        const auto table = Names().tableId(text);
        if (!table || *table == 0)
            return routetext::Fill(routetext::BadTable, {text});
        command.table = *table;
        return std::nullopt;
    }
    case Option::Type:
        // Compared with the listed types alone, so a kernel type such as local is refused as a bad
        // type.
        for (const net::RouteType type : GivenTypes) {
            if (SameWord(text, net::RouteNames::type(type))) {
                command.type = type;
                return std::nullopt;
            }
        }
        return routetext::Fill(routetext::BadRouteType, {text});
    case Option::Proto:
        command.protocol = Names().protocolId(text);
        // Asks whether the lookup gave a value, so protocol 0 passes.
        if (!command.protocol)
            return routetext::Fill(routetext::BadProtocol, {text});
        return std::nullopt;
    case Option::Src:
        return ReadAddressOf(command, text, command.source, routetext::BadSource, routetext::SourceNotOfFamily);
    // These three returned above; they are named so that the switch covers every Option.
    case Option::Metric:
    case Option::If:
    case Option::OnLink:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> ReadOptions(Reader &reader, Command &command, const PrefixForm &form)
{
    std::array<bool, OptionWords.size()> seen{};
    while (!reader.done()) {
        // form.options limits the words: for DELETE, PROTO lies past the first four and is refused
        // as unexpected. The word is only peeked at here and taken once it has passed both checks.
        const auto option = OptionOf(reader.peek(), form.options);
        if (!option)
            return routetext::Fill(routetext::UnexpectedArgument, {reader.peek(), Usage});
        const auto at = static_cast<std::size_t>(*option);
        if (seen[at])
            return routetext::Fill(routetext::GivenTwice, {OptionWords[at]});
        seen[at] = true;
        reader.take();
        if (auto error = ReadOption(reader, command, *option))
            return error;
    }
    return std::nullopt;
}

// What the kernel needs of the next hop: none for a type without one, an
// interface for an on-link or a link-local one.
std::optional<std::string> CheckNextHop(const Command &command, const PrefixForm &form)
{
    const bool interfaceGiven = command.ifIndex != 0 || !command.ifName.empty();
    // No TYPE counts as unicast for these checks, while command.type itself stays empty.
    const net::RouteType type = command.type.value_or(net::RouteType::Unicast);
    if (type != net::RouteType::Unicast) {
        const std::string name = net::RouteNames::type(type);
        if (command.onLink)
            return routetext::Fill(routetext::TypeTakesNoGateway, {name});
        // ADD and CHANGE must have a GATEWAY word even for a blackhole, so the unspecified address
        // is let through. With any other, their error says which address to write, while DELETE's
        // just says that the type takes none.
        if (command.gateway && !command.gateway->unspecified())
            return form.needsGateway ? routetext::Fill(routetext::TypeTakesNoGatewayWrite,
                                                       {name, UnspecifiedText(command.destination.family)})
                                     : routetext::Fill(routetext::TypeTakesNoGateway, {name});
        if (interfaceGiven)
            return routetext::Fill(routetext::TypeTakesNoInterface, {name});
        return std::nullopt;
    }
    // DELETE names routes that exist; the kernel checked them when they were made.
    if (!form.needsGateway || interfaceGiven)
        return std::nullopt;
    // The gateway has a value here: ParsePrefixForm refuses ADD and CHANGE without one, and DELETE
    // has returned above.
    if (command.gateway->unspecified() || command.onLink)
        return routetext::OnLinkNeedsInterface;
    if (IsLinkLocal(*command.gateway))
        return routetext::Fill(routetext::LinkLocalNeedsInterface, {net::AddressText(*command.gateway)});
    return std::nullopt;
}

// VERB PREFIX [GATEWAY] [options]; GATEWAY is needed by ADD and CHANGE.
ParseResult ParsePrefixForm(Reader &reader, Command command, const PrefixForm &form)
{
    command.prefixForm = true;
    if (auto error = ReadPrefix(reader, command, form.failed))
        return Refuse(*error);
    // Checks against all seven words, not just those the verb takes. In "DELETE PREFIX PROTO
    // static" PROTO is thus not read as a gateway, and ReadOptions reports it as unexpected.
    const bool gatewayHere = !reader.done() && !OptionOf(reader.peek(), OptionWords.size());
    if (form.needsGateway && !gatewayHere)
        return Refuse(routetext::Fill(routetext::MissingGateway, {Usage}));
    if (gatewayHere) {
        net::Address gateway;
        if (auto error = ReadAddressOf(command, reader.take(), gateway, routetext::BadGateway,
                                       routetext::GatewayNotOfFamily))
            return Refuse(*error);
        command.gateway = gateway;
    }
    if (auto error = ReadOptions(reader, command, form))
        return Refuse(*error);
    // Must come after the options: they stand in any order, so IF or TYPE may follow the word
    // whose check depends on it.
    if (auto error = CheckNextHop(command, form))
        return Refuse(*error);
    // Finished is not needed, as ReadOptions succeeds only when every word is used.
    return {command, {}};
}

// The slash alone decides the form. An IPv6 address without one goes to the old form, which reads
// only IPv4 and refuses it.
bool AtPrefix(const Reader &reader)
{
    return !reader.done() && reader.peek().find('/') != std::string::npos;
}

ParseResult ParseAddOrChange(Reader &reader, Verb verb)
{
    Command command;
    command.verb = verb;
    // Accepted only right after the verb; later on it is an ordinary word and is refused.
    command.persistent = reader.takeKeyword("-p");
    const char *failed = verb == Verb::Add ? routetext::AdditionFailed : routetext::ChangeFailed;
    if (AtPrefix(reader))
        return ParsePrefixForm(reader, command, {OptionWords.size(), true, failed});
    return ParseOldAdd(reader, command, failed);
}

// DELETE has no -p: the word would be read as the destination and refused.
ParseResult ParseDelete(Reader &reader)
{
    Command command;
    command.verb = Verb::Delete;
    if (AtPrefix(reader))
        return ParsePrefixForm(reader, command, {DeleteOptions, false, routetext::DeletionFailed});
    return ParseOldDelete(reader, command);
}

ParseResult ParseAlone(Reader &reader, Verb verb)
{
    Command command;
    command.verb = verb;
    return Finished(reader, command);
}

} // namespace

// Expects the arguments without the program's name, since the first one is taken as the verb.
ParseResult Parse(const std::vector<std::string> &args)
{
    Reader reader(args);
    if (reader.done())
        return Refuse(Usage);
    const std::string &verb = reader.take();
    if (SameWord(verb, "ADD"))
        return ParseAddOrChange(reader, Verb::Add);
    if (SameWord(verb, "CHANGE"))
        return ParseAddOrChange(reader, Verb::Change);
    if (SameWord(verb, "DELETE"))
        return ParseDelete(reader);
    if (SameWord(verb, "PRINT"))
        return ParseAlone(reader, Verb::Print);
    if (SameWord(verb, "APPLY")) {
        // Has to be taken before ParseAlone, which refuses any word left over. The value is put in
        // afterwards because ParseAlone builds the Command, and only if there is one.
        const bool watch = reader.takeKeyword("--watch");
        ParseResult result = ParseAlone(reader, Verb::Apply);
        if (result.command)
            result.command->watch = watch;
        return result;
    }
    return Refuse(routetext::Fill(routetext::UnknownCommand, {verb, Usage}));
}

} // namespace routetool
