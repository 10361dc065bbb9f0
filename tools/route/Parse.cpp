#include "Parse.h"

#include "platform/RouteStore.h"
#include "platform/RouteToolText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace routetool {

namespace {

constexpr const char *Usage =
    "Usage: route ADD [-p] DEST MASK MASK GATEWAY [METRIC N] [IF INDEX]"
    " | DELETE DEST [MASK MASK] [GATEWAY] [METRIC N] [IF INDEX|NAME] | PRINT | APPLY [--watch]";

bool SameWord(std::string_view text, std::string_view keyword)
{
    return std::ranges::equal(text, keyword, [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

// Decimal digits only, at most `maxDigits` of them.
std::optional<std::uint32_t> ParseNumber(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    if (!std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

ParseResult Refuse(std::string line)
{
    return {std::nullopt, std::move(line)};
}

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

std::optional<std::string> ReadGateway(Reader &reader, Command &command)
{
    const std::string &text = reader.take();
    const auto gateway = routestore::ParseIpv4(text);
    if (!gateway)
        return routetext::Fill(routetext::BadGateway, {text});
    command.gateway = *gateway;
    return std::nullopt;
}

// ADD gives a route a metric of 1 to 9999 and an interface by index.
std::optional<std::string> ReadMetricAndIf(Reader &reader, Command &command)
{
    if (reader.takeKeyword("METRIC")) {
        if (reader.done())
            return routetext::MissingMetric;
        const std::string &text = reader.take();
        const auto metric = ParseNumber(text, 4);
        if (!metric || *metric < 1)
            return routetext::Fill(routetext::BadMetric, {text});
        command.metric = *metric;
    }
    if (reader.takeKeyword("IF")) {
        if (reader.done())
            return routetext::MissingIfIndex;
        const std::string &text = reader.take();
        const auto index = ParseNumber(text, 10);
        if (!index || *index < 1)
            return routetext::Fill(routetext::BadIfIndex, {text});
        command.ifIndex = *index;
    }
    return std::nullopt;
}

// DELETE names any route the kernel may hold: any metric, and an interface by
// index or, as a stored line names it, by name; a number is an index.
std::optional<std::string> ReadDeleteMetricAndIf(Reader &reader, Command &command)
{
    if (reader.takeKeyword("METRIC")) {
        if (reader.done())
            return routetext::MissingMetric;
        const std::string &text = reader.take();
        command.metric = ParseNumber(text, 10);
        if (!command.metric)
            return routetext::Fill(routetext::AnyBadMetric, {text});
    }
    if (reader.takeKeyword("IF")) {
        if (reader.done())
            return routetext::MissingInterface;
        const std::string &text = reader.take();
        if (!text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
            const auto index = ParseNumber(text, 10);
            if (!index || *index < 1)
                return routetext::Fill(routetext::BadIfIndex, {text});
            command.ifIndex = *index;
        } else if (routestore::ValidIfName(text)) {
            command.ifName = text;
        } else {
            return routetext::Fill(routetext::BadIfName, {text});
        }
    }
    return std::nullopt;
}

ParseResult ParseAdd(Reader &reader)
{
    Command command;
    command.verb = Verb::Add;
    if (reader.takeKeyword("-p"))
        command.persistent = true;
    if (auto error = ReadDestination(reader, command))
        return Refuse(*error);
    if (!reader.takeKeyword("MASK"))
        return Refuse(routetext::Fill(routetext::MissingMaskKeyword, {Usage}));
    if (auto error = ReadMask(reader, command, routetext::AdditionFailed))
        return Refuse(*error);
    if (reader.done())
        return Refuse(routetext::Fill(routetext::MissingGateway, {Usage}));
    if (auto error = ReadGateway(reader, command))
        return Refuse(*error);
    if (auto error = ReadMetricAndIf(reader, command))
        return Refuse(*error);
    if (!reader.done())
        return Refuse(routetext::Fill(routetext::UnexpectedArgument, {reader.peek(), Usage}));
    return {command, {}};
}

ParseResult ParseDelete(Reader &reader)
{
    Command command;
    command.verb = Verb::Delete;
    if (auto error = ReadDestination(reader, command))
        return Refuse(*error);
    if (reader.takeKeyword("MASK")) {
        if (auto error = ReadMask(reader, command, routetext::DeletionFailed))
            return Refuse(*error);
    }
    if (!reader.done() && !reader.atKeyword("METRIC") && !reader.atKeyword("IF")) {
        if (auto error = ReadGateway(reader, command))
            return Refuse(*error);
    }
    if (auto error = ReadDeleteMetricAndIf(reader, command))
        return Refuse(*error);
    if (!reader.done())
        return Refuse(routetext::Fill(routetext::UnexpectedArgument, {reader.peek(), Usage}));
    return {command, {}};
}

ParseResult ParseAlone(Reader &reader, Verb verb)
{
    if (!reader.done())
        return Refuse(routetext::Fill(routetext::UnexpectedArgument, {reader.peek(), Usage}));
    Command command;
    command.verb = verb;
    return {command, {}};
}

} // namespace

ParseResult Parse(const std::vector<std::string> &args)
{
    Reader reader(args);
    if (reader.done())
        return Refuse(Usage);
    const std::string &verb = reader.take();
    if (SameWord(verb, "ADD"))
        return ParseAdd(reader);
    if (SameWord(verb, "DELETE"))
        return ParseDelete(reader);
    if (SameWord(verb, "PRINT"))
        return ParseAlone(reader, Verb::Print);
    if (SameWord(verb, "APPLY")) {
        const bool watch = reader.takeKeyword("--watch");
        ParseResult result = ParseAlone(reader, Verb::Apply);
        if (result.command)
            result.command->watch = watch;
        return result;
    }
    return Refuse(routetext::Fill(routetext::UnknownCommand, {verb, Usage}));
}

} // namespace routetool
