/*
 * Reads the text of a query into a RouteFilter and compares one filter with another. Parse splits
 * the query at white space and takes each word as a keyword with its value, a family switch, an
 * address or prefix, or else as plain text to search for. Each kind of condition gathers in its
 * own list, and an empty list asks for nothing. The first value that cannot be read ends the parse
 * with a sentence in place of the filter. A filter that was read leaves Parse prepared without
 * interfaces, so it must be prepared again with them before `dev` words can match. narrows() works
 * on the same lists, entry by entry.
 */
#include "allroutes/RouteFilter.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace allroutes {

namespace {

// The views point into the characters of `query`, so they must not outlive it. What Parse keeps of
// them is copied into strings or turned into numbers. An empty or blank query gives no words.
std::vector<std::string_view> Words(std::string_view query)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < query.size()) {
        // The cast matters: isspace is undefined for a negative char, which a byte of UTF-8 text
        // beyond ASCII can be.
        if (std::isspace(static_cast<unsigned char>(query[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < query.size() && !std::isspace(static_cast<unsigned char>(query[end])))
            ++end;
        words.push_back(query.substr(at, end - at));
        at = end;
    }
    return words;
}

// Takes the whole text or nothing: "12x" stops before the end and 4294967296 overflows, and both
// give no number.
std::optional<std::uint32_t> Number(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// An address, or a prefix whose bits beyond its length are dropped as ip does.
std::optional<net::Prefix> AddressOrPrefix(std::string_view word)
{
    const std::size_t slash = word.find('/');
    const auto address = net::ParseAddress(word.substr(0, slash));
    if (!address)
        return std::nullopt;
    // A bare address becomes the prefix of one host, 32 or 128 bits long.
    if (slash == std::string_view::npos)
        return net::Prefix{*address, std::uint8_t(address->bits())};
    const std::string_view digits = word.substr(slash + 1);
    // No length needs more than three digits, so a longer run is refused before it is read.
    const auto length = digits.size() <= 3 ? Number(digits) : std::nullopt;
    if (!length || *length > std::uint32_t(address->bits()))
        return std::nullopt;
    net::Prefix prefix{*address, std::uint8_t(*length)};
    for (int bit = int(*length); bit < address->bits(); ++bit)
        prefix.address.bytes[bit / 8] &= std::uint8_t(~(0x80 >> (bit % 8)));
    return prefix;
}

// A number is taken first and must fit a byte. Any other word is compared with the name of each id
// in turn, and the lowest id of that name wins.
std::optional<std::uint8_t> ScopeId(std::string_view word, const net::RouteNames &names)
{
    if (const auto number = Number(word))
        return *number < 256 ? std::optional(std::uint8_t(*number)) : std::nullopt;
    for (int id = 0; id < 256; ++id)
        if (names.scope(std::uint8_t(id)) == word)
            return std::uint8_t(id);
    return std::nullopt;
}

std::optional<net::RouteType> TypeId(std::string_view word)
{
    // Ids 1 to 15 are taken; 0 is refused. The upper bound agrees with the 16 types Needle::type
    // has room for.
    if (const auto number = Number(word))
        return *number >= 1 && *number < 16 ? std::optional(net::RouteType(*number)) : std::nullopt;
    for (int id = 1; id < 16; ++id)
        if (net::RouteNames::type(net::RouteType(id)) == word)
            return net::RouteType(id);
    return std::nullopt;
}

// True also for words that only look like part of an address, such as "dead". It means that
// searching the address text is worthwhile, not that the word is an address.
bool InAddresses(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '/';
}

// Order and duplicates do not count, and an empty `some` is within everything.
template <typename T>
bool Within(const std::vector<T> &some, const std::vector<T> &all)
{
    return std::ranges::all_of(some, [&](const T &one) { return std::ranges::find(all, one) != all.end(); });
}

std::string Quoted(std::string_view word)
{
    return "\u201c" + std::string(word) + "\u201d";
}

} // namespace

std::variant<RouteFilter, std::string> RouteFilter::Parse(std::string_view query, const net::RouteNames &names)
{
    RouteFilter filter;
    const std::vector<std::string_view> words = Words(query);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const bool keyword = word == "dev" || word == "via" || word == "table" || word == "proto" ||
                             word == "metric" || word == "scope" || word == "type";
        // Must come before the value is fetched, which would otherwise read past the last word.
        if (keyword && i + 1 == words.size())
            return Quoted(word) + " needs a value after it";
        // Advancing `i` here keeps the value from being read as a word of its own: in "dev via"
        // the interface is named "via".
        const std::string_view value = keyword ? words[++i] : std::string_view();
        const auto bad = [&](std::string_view what) { return Quoted(value) + " is not " + std::string(what); };
        if (word == "-4" || word == "-6") {
            // Each entry must hold for a route, so -4 and -6 together match none.
            filter.families_.push_back(word == "-4" ? net::Family::V4 : net::Family::V6);
        } else if (word == "dev") {
            filter.devices_.push_back({std::string(value), {}});
        } else if (word == "via") {
            const auto address = net::ParseAddress(value);
            if (!address)
                return bad("an address");
            filter.gateways_.push_back(*address);
        } else if (word == "table") {
            // Tested before the names. It adds no table condition and only lets the local table
            // through.
            if (value == "all") {
                filter.allTables_ = true;
            } else if (const auto id = names.tableId(value)) {
                filter.tables_.push_back(*id);
            } else {
                return bad("a table");
            }
        } else if (word == "proto") {
            const auto id = names.protocolId(value);
            if (!id)
                return bad("a protocol");
            filter.protocols_.push_back(*id);
        } else if (word == "metric") {
            const auto metric = Number(value);
            if (!metric)
                return bad("a metric");
            filter.metrics_.push_back(*metric);
        } else if (word == "scope") {
            const auto id = ScopeId(value, names);
            if (!id)
                return bad("a scope");
            filter.scopes_.push_back(*id);
        } else if (word == "type") {
            const auto type = TypeId(value);
            if (!type)
                return bad("a route type");
            filter.types_.push_back(*type);
        } else if (const auto prefix = AddressOrPrefix(word)) {
            filter.prefixes_.push_back(*prefix);
        } else {
            Needle needle;
            needle.text.resize(word.size());
            std::ranges::transform(word, needle.text.begin(),
                                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
            // Both flags are worked out on the lowered text. Digits also count as address
            // characters, so inNumbers implies inAddresses, and the matching code relies on that
            // when it gives up early on !inAddresses.
            needle.inAddresses = std::ranges::all_of(needle.text, InAddresses);
            needle.inNumbers = std::ranges::all_of(needle.text, [](char c) { return c >= '0' && c <= '9'; });
            filter.needles_.push_back(std::move(needle));
        }
    }
    filter.prepare({&names, nullptr});
    return filter;
}

bool RouteFilter::showsLocal() const
{
    return allTables_ || std::ranges::find(tables_, net::LocalTable) != tables_.end();
}

// Looks for each earlier condition among the present ones. A text may have grown, as "eth" into
// "eth0", because a cell holding the longer one holds the shorter too. When a text grows into a
// whole address it moves from needles_ to prefixes_, and the answer is false. A false costs a full
// check, while a wrong true would leave rows out.
bool RouteFilter::narrows(const RouteFilter &previous) const
{
    const bool textsLonger = std::ranges::all_of(previous.needles_, [&](const Needle &before) {
        return std::ranges::any_of(needles_, [&](const Needle &now) {
            return now.text.find(before.text) != std::string::npos;
        });
    });
    // Only the names are compared, since the indexes depend on the interfaces each filter was last
    // prepared with.
    std::vector<std::string> deviceNames, previousDeviceNames;
    for (const Device &device : devices_)
        deviceNames.push_back(device.name);
    for (const Device &device : previous.devices_)
        previousDeviceNames.push_back(device.name);
    // An empty query followed by "table local" adds a condition and yet brings in rows that were
    // hidden, so the local table is checked apart from the lists.
    const bool tablesWithin = (!previous.allTables_ || allTables_ || !tables_.empty()) &&
                              Within(previous.tables_, tables_) && (previous.showsLocal() || !showsLocal());
    return textsLonger && tablesWithin && Within(previous.prefixes_, prefixes_) &&
           Within(previousDeviceNames, deviceNames) && Within(previous.gateways_, gateways_) &&
           Within(previous.protocols_, protocols_) && Within(previous.metrics_, metrics_) &&
           Within(previous.scopes_, scopes_) && Within(previous.types_, types_) &&
           Within(previous.families_, families_);
}

} // namespace allroutes
