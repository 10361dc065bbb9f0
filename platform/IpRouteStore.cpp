/*
 * Turns a stored route into one line of text and back. A line that is not a note goes to a
 * LineReader, which splits it into words, reads the destination, then the options, and last checks
 * that the next hop suits the type. The destination must come first, since its family is what
 * `via` and `src` are held against. Parsing and explaining a bad line run the same reader, so they
 * agree on what is refused. The writer leaves out values equal to the defaults of IpStoredRoute,
 * and the reader relies on those defaults to restore them.
 */
#include "platform/IpRouteStore.h"

#include "platform/RouteNames.h"
#include "platform/RouteStore.h"
#include "platform/RouteToolText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace routestore {

namespace {

// ParseType searches only this list, so a type must be here for a line that names it to be read
// back.
constexpr std::array<net::RouteType, 5> StoredTypes = {net::RouteType::Unicast, net::RouteType::Blackhole,
                                                       net::RouteType::Unreachable, net::RouteType::Prohibit,
                                                       net::RouteType::Throw};
// Must stay equal to the default of IpStoredRoute::protocol: IpStoreLine omits `proto` for this
// value, and a line without `proto` reads as the default.
constexpr std::uint8_t StaticProtocol = 4;
constexpr std::uint32_t FirstStoreMostMetric = 9999;
constexpr std::string_view OnLinkWord = "onlink";

// The words of a line, split at blanks; a CR an editor leaves at the end is a blank too.
// Read a character at a time: a watcher reads every line of a large file on each pass.
std::vector<std::string_view> Words(std::string_view line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    // The views point into `line`, so they last only as long as its text.
    std::vector<std::string_view> words;
    words.reserve(16);  // a route's most: the prefix, seven keywords with values, onlink
    for (std::size_t at = 0; at < line.size();) {
        if (blank(line[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < line.size() && !blank(line[at]))
            ++at;
        words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Whether the address has no bits set beyond the prefix length.
bool HostBitsClear(const net::Prefix &prefix)
{
    const auto &bytes = prefix.address.bytes;
    const int partial = prefix.length % 8;
    if (partial != 0 && (bytes[prefix.length / 8] & (0xff >> partial)) != 0)
        return false;
    // Rounds up to skip the partial byte tested above: a /20 starts at byte 3, and an IPv4 /32
    // starts at byte 4, which leaves nothing to test.
    const auto whole = bytes.begin() + (prefix.length + 7) / 8;
    return std::all_of(whole, bytes.begin() + prefix.address.bits() / 8, [](std::uint8_t b) { return b == 0; });
}

std::optional<std::uint32_t> ParseDecimal(std::string_view text)
{
    std::uint32_t value = 0;
    // from_chars takes no sign or leading blank for an unsigned value, and reports 4294967296 as
    // out of range. The test of `end` refuses trailing text such as "12x". Leading zeros pass.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Compares with the names IpStoreLine writes, so writing and reading share one spelling.
std::optional<net::RouteType> ParseType(std::string_view text)
{
    for (const net::RouteType type : StoredTypes) {
        if (net::RouteNames::type(type) == text)
            return type;
    }
    return std::nullopt;
}

// The built-in names only: a line reads the same on every machine.
const net::RouteNames &BuiltInNames()
{
    static const net::RouteNames names;
    return names;
}

// Reads one line and is then spent: `route_` gathers values as the words are read and is never
// reset, so each line needs a new reader.
class LineReader {
public:
    explicit LineReader(std::string *problem) : problem_(problem) {}

    std::optional<IpStoredRoute> read(std::string_view line)
    {
        // `words.front()` needs at least one word, so ReadIpLine must turn blank lines away first.
        // The steps stop at the first failure, so the first problem found is the one told.
        const std::vector<std::string_view> words = Words(line);
        if (!readDestination(words.front()) || !readOptions(words) || !checkNextHop())
            return std::nullopt;
        return route_;
    }

private:
    static bool IsKeyword(std::string_view word)
    {
        // A keyword added here needs its own branch in readValue, which takes whatever it does not
        // recognise as `src`. `onlink` is absent because it has no value.
        for (const std::string_view keyword : {"via", "dev", "metric", "table", "type", "proto", "src"}) {
            if (word == keyword)
                return true;
        }
        return false;
    }

    // Returns false in every case, so a check can fail and explain itself in one return statement.
    bool refuse(std::string text)
    {
        if (problem_)
            *problem_ = std::move(text);
        return false;
    }

    // The words after the prefix: KEYWORD VALUE pairs and the lone `onlink`,
    // each keyword at most once.
    bool readOptions(const std::vector<std::string_view> &words)
    {
        std::vector<std::string_view> seen;
        seen.reserve(8);
        // Steps over a keyword and its value together.
        for (std::size_t at = 1; at < words.size(); at += 2) {
            const std::string_view keyword = words[at];
            const bool lone = keyword == OnLinkWord;
            if (!lone && !IsKeyword(keyword))
                return refuse(routetext::Fill(routetext::UnknownWord, {keyword}));
            if (std::ranges::find(seen, keyword) != seen.end())
                return refuse(routetext::Fill(routetext::GivenTwice, {keyword}));
            seen.push_back(keyword);
            if (lone) {
                route_.onLink = true;
                // Takes back one of the loop's two steps, as `onlink` has no value: found at word
                // 3, it sets `at` to 2 and the loop moves on to 4.
                --at;
                continue;
            }
            // The value is whatever word follows, even a keyword: in `dev via`, `via` is taken as
            // the interface name.
            if (at + 1 == words.size())
                return refuse(routetext::Fill(routetext::MissingValue, {keyword}));
            if (!readValue(keyword, words[at + 1]))
                return false;
        }
        return true;
    }

    net::Family family() const { return route_.destination.address.family; }

    bool readDestination(std::string_view text)
    {
        const std::size_t slash = text.find('/');
        if (slash == std::string_view::npos)
            return refuse(routetext::Fill(routetext::BadPrefix, {text}));
        const auto address = net::ParseAddress(text.substr(0, slash));
        const auto length = ParseDecimal(text.substr(slash + 1));
        // ParseDecimal accepts leading zeros, so the digits are counted too: /024 reads as 24,
        // /0024 is refused.
        const std::size_t digits = text.size() - slash - 1;
        if (!address || !length || digits > 3 || *length > static_cast<std::uint32_t>(address->bits()))
            return refuse(routetext::Fill(routetext::BadPrefix, {text}));
        const net::Prefix prefix{*address, static_cast<std::uint8_t>(*length)};
        if (!HostBitsClear(prefix))
            return refuse(routetext::MaskDoesNotFit);
        route_.destination = prefix;
        return true;
    }

    // An address of the destination's family, for `via` and `src`.
    bool readAddress(std::string_view text, net::Address &into, const char *bad, const char *otherFamily)
    {
        // `into` is written only on success. `bad` and `otherFamily` are message patterns that are
        // filled with the refused word.
        const auto address = net::ParseAddress(text);
        if (!address)
            return refuse(routetext::Fill(bad, {text}));
        if (address->family != family())
            return refuse(routetext::Fill(otherFamily, {text}));
        into = *address;
        return true;
    }

    bool readValue(std::string_view keyword, std::string_view text)
    {
        if (keyword == "via") {
            if (!readAddress(text, route_.gateway, routetext::BadGateway, routetext::GatewayNotOfFamily))
                return false;
            // checkNextHop tests for `none()`, so an all-zero gateway has to become the empty
            // address here.
            if (route_.gateway.unspecified())
                route_.gateway = {};  // on-link, as a route without `via`
            return true;
        }
        if (keyword == "dev") {
            if (!ValidIfName(text))
                return refuse(routetext::Fill(routetext::BadIfName, {text}));
            route_.ifName = text;
            return true;
        }
        if (keyword == "metric") {
            const auto metric = ParseDecimal(text);
            // Any 32-bit metric is read; only FitsFirstStore applies the lower limit of the first
            // file.
            if (!metric)
                return refuse(routetext::Fill(routetext::AnyBadMetric, {text}));
            route_.metric = *metric;
            return true;
        }
        if (keyword == "table") {
            const auto table = BuiltInNames().tableId(text);
            // Linux keeps table 0 for "unspecified", so it cannot name where a route is stored.
            if (!table || *table == 0)
                return refuse(routetext::Fill(routetext::BadTable, {text}));
            route_.table = *table;
            return true;
        }
        if (keyword == "type") {
            const auto type = ParseType(text);
            if (!type)
                return refuse(routetext::Fill(routetext::BadRouteType, {text}));
            route_.type = *type;
            return true;
        }
        if (keyword == "proto") {
            const auto protocol = BuiltInNames().protocolId(text);
            if (!protocol)
                return refuse(routetext::Fill(routetext::BadProtocol, {text}));
            route_.protocol = *protocol;
            return true;
        }
        // src, the last keyword
        return readAddress(text, route_.source, routetext::BadSource, routetext::SourceNotOfFamily);
    }

    // The next hop the kernel needs for the type: an interface for an
    // on-link or link-local one, none at all for a type without one.
    bool checkNextHop()
    {
        if (route_.type != net::RouteType::Unicast) {
            const std::string type = net::RouteNames::type(route_.type);
            if (!route_.gateway.none() || route_.onLink)
                return refuse(routetext::Fill(routetext::TypeTakesNoGateway, {type}));
            if (!route_.ifName.empty())
                return refuse(routetext::Fill(routetext::TypeTakesNoInterface, {type}));
            return true;
        }
        // A named interface settles the matter. Without one, the kernel must find the interface by
        // looking up the gateway, which it cannot do for a route that has no gateway or declares
        // it on-link.
        if (!route_.ifName.empty())
            return true;
        if (route_.gateway.none() || route_.onLink)
            return refuse(routetext::OnLinkNeedsInterface);
        if (IsLinkLocal(route_.gateway))
            return refuse(routetext::Fill(routetext::LinkLocalNeedsInterface, {net::AddressText(route_.gateway)}));
        return true;
    }

    static bool IsLinkLocal(const net::Address &address)
    {
        // Matches fe80::/10, whose second byte has the top bits 10: 0xbf & 0xc0 is 0x80 and
        // matches, 0xc0 & 0xc0 is 0xc0 and does not.
        return address.family == net::Family::V6 && address.bytes[0] == 0xfe && (address.bytes[1] & 0xc0) == 0x80;
    }

    // Not owned, and null when the caller wants no explanation.
    std::string *problem_;
    IpStoredRoute route_;
};

std::optional<IpStoredRoute> ReadIpLine(std::string_view line, std::string *problem)
{
    // Leaves `problem` untouched, which is how IpStoreLineProblem returns empty text for a note.
    if (IsStoreNote(line))
        return std::nullopt;
    return LineReader(problem).read(line);
}

} // namespace

std::string IpStorePathOf(const std::string &storePath)
{
    return storePath + ".ip";
}

bool FitsFirstStore(const IpStoredRoute &route)
{
    // Everything the first file cannot express has to be tested here. That includes the metric:
    // 9999 fits, 10000 goes to the second file. `ifName` is not tested, so naming an interface
    // does not decide the file.
    return route.destination.address.family == net::Family::V4 &&
           (route.gateway.none() || route.gateway.family == net::Family::V4) &&
           route.metric <= FirstStoreMostMetric && route.table == net::MainTable &&
           route.type == net::RouteType::Unicast && route.protocol == StaticProtocol && route.source.none() &&
           !route.onLink;
}

std::string IpStoreLine(const IpStoredRoute &route)
{
    std::string line = net::PrefixText(route.destination);
    if (!route.gateway.unspecified())
        line += " via " + net::AddressText(route.gateway);
    if (!route.ifName.empty())
        line += " dev " + route.ifName;
    line += " metric " + std::to_string(route.metric);
    if (route.table != net::MainTable)
        line += " table " + std::to_string(route.table);
    if (route.type != net::RouteType::Unicast)
        line += " type " + net::RouteNames::type(route.type);
    if (route.protocol != StaticProtocol)
        line += " proto " + std::to_string(route.protocol);
    if (!route.source.none())
        line += " src " + net::AddressText(route.source);
    if (route.onLink)
        line += " " + std::string(OnLinkWord);
    return line;
}

std::optional<IpStoredRoute> ParseIpStoreLine(std::string_view line)
{
    return ReadIpLine(line, nullptr);
}

std::string IpStoreLineProblem(std::string_view line)
{
    std::string problem;
    ReadIpLine(line, &problem);
    return problem;
}

} // namespace routestore
