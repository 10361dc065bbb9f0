/*
 * Converts between stored routes and their lines of text, and reads whole store files.
 * ReadStoreFile opens and checks the file, ReadToEnd fetches its bytes, and ReadStoreText cuts
 * them into lines and parses each; StoreLine goes the other way. ParseStoreLine, StoreLineProblem
 * and ReadStoreText all go through ParseLine, so a route and the reason for refusing one come from
 * the same checks. Notes and broken lines stay in the result as entries, which keeps each entry's
 * number equal to its line in the file.
 */
#include "platform/RouteStore.h"


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <ranges>
#include <span>

namespace routestore {

namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::size_t IfNameSize = 16;  // IFNAMSIZ, with its terminating zero

std::string_view Trimmed(std::string_view text, std::string_view blanks = Blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // The result is a view into the caller's text and lives no longer than that. For "  a b "
    // first is 2 and the last non-blank is at 4, which gives the three characters "a b".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The line without what an editor may leave at its end.
std::string_view Body(std::string_view line)
{
    return Trimmed(line, " \t\r");
}

// Only these two are escaped; a '\' before anything else is a broken line.
bool Escaped(char c)
{
    return c == ',' || c == '\\';
}

std::optional<std::uint32_t> ParseMetric(std::string_view text)
{
    std::uint32_t metric = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), metric);
    // Four characters at most is what holds the metric to 9999; "0007" passes as 7, while "00010"
    // is refused for its length.
    if (text.empty() || text.size() > 4 || error != std::errc() || end != text.data() + text.size() ||
        text[0] == '-' || text[0] == '+')
        return std::nullopt;
    return metric;
}

} // namespace

std::optional<net::Address> ParseIpv4(std::string_view text)
{
    const auto address = net::ParseAddress(text);
    if (!address || address->family != net::Family::V4)
        return std::nullopt;
    return address;
}

std::string MaskText(int prefixLength)
{
    return net::AddressText(net::Address::FromV4(net::MaskOfLength(prefixLength)));
}

bool ValidIfName(std::string_view name)
{
    // The size counts bytes, and the terminating zero needs one of the sixteen, so the longest
    // name has 15.
    if (name.empty() || name.size() >= IfNameSize || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // Where char is signed, 0xA0 would be negative and never equal the constant below; the
        // unsigned copy makes that test work. Commas and backslashes pass, which is why StoreLine
        // has to escape them.
        const auto byte = static_cast<unsigned char>(c);
        // The kernel's isspace() counts 0xA0 as a space too.
        if (byte == 0 || c == '/' || c == ':' || c == ' ' || (byte >= '\t' && byte <= '\r') || byte == 0xA0)
            return false;
    }
    return true;
}

std::string StoreLine(const StoredRoute &route)
{
    std::string line = net::AddressText(route.destination.address) + "," + MaskText(route.destination.length) +
                       "," + net::AddressText(route.gateway) + "," + std::to_string(route.metric);
    if (!route.ifName.empty()) {
        line += ',';
        for (const char c : route.ifName) {
            if (Escaped(c))
                line += '\\';
            line += c;
        }
    }
    return line;
}

bool IsStoreNote(std::string_view line)
{
    const std::string_view body = Body(line);
    // Only a '#' at the start of the trimmed line makes a comment; further on it is ordinary text,
    // since an interface name may hold one.
    return body.empty() || body.front() == '#';
}

std::optional<std::vector<std::string>> SplitStoreLine(std::string_view line)
{
    std::vector<std::string> fields;
    if (IsStoreNote(line))
        return fields;
    const std::string_view body = Body(line);
    std::string field;
    for (std::size_t at = 0; at < body.size(); ++at) {
        const char c = body[at];
        if (c == ',') {
            fields.emplace_back(Trimmed(field));
            field.clear();
        } else if (c == '\\') {
            // The size is tested first, so a '\' at the very end is refused without reading past
            // the line. Taking the next character here, with ++at, keeps an escaped comma from
            // being seen as a separator.
            if (at + 1 == body.size() || !Escaped(body[at + 1]))
                return std::nullopt;
            field += body[++at];
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here. A line ending in a comma
    // therefore gets an empty last field.
    fields.emplace_back(Trimmed(field));
    return fields;
}

namespace {

// The route the fields of a line hold; otherwise, when `problem` is given, why not.
std::optional<StoredRoute> ParseFields(std::span<const std::string_view> fields, std::string *problem)
{
    // Returns nullopt so that each check can refuse in a single statement. The words are joined
    // only when the caller wants the reason.
    const auto refuse = [problem](auto &&...words) {
        if (problem)
            *problem = (std::string(words) + ...);
        return std::nullopt;
    };
    // This has to come first: the code below reads fields[0] to fields[3] without further checks.
    if (fields.size() != 4 && fields.size() != 5)
        return refuse("It has ", std::to_string(fields.size()), fields.size() == 1 ? " field" : " fields",
                      "; a stored route has four or five: DEST,MASK,GATEWAY,METRIC[,IFNAME].");
    const std::string_view destinationText = fields[0];
    const std::string_view maskText = fields[1];
    const auto destination = ParseIpv4(destinationText);
    if (!destination)
        return refuse("Bad destination address: \"", destinationText, "\".");
    const auto mask = ParseIpv4(maskText);
    if (!mask)
        return refuse("Bad network mask: \"", maskText, "\".");
    const auto length = net::PrefixLength(mask->v4());
    if (!length)
        return refuse("The network mask ", maskText, " is not contiguous.");
    if ((destination->v4() & mask->v4()) != destination->v4())
        return refuse("The specified mask parameter is invalid. (Destination & Mask) != Destination.");
    const auto gateway = ParseIpv4(fields[2]);
    if (!gateway)
        return refuse("Bad gateway address: \"", fields[2], "\".");
    const auto metric = ParseMetric(fields[3]);
    if (!metric)
        return refuse("Bad metric: \"", fields[3], "\" (0 to 9999).");
    StoredRoute route{{*destination, static_cast<std::uint8_t>(*length)}, *gateway, *metric, {}};
    if (fields.size() == 5) {
        if (!ValidIfName(fields[4]))
            return refuse("Bad interface name: \"", fields[4], "\".");
        route.ifName = fields[4];
    }
    return route;
}

// The route a line holds; otherwise, when `problem` is given, why not.
std::optional<StoredRoute> ParseLine(std::string_view line, std::string *problem)
{
    if (IsStoreNote(line))
        return std::nullopt;
    // A line without escapes, as most are, is read in place; others unescaped first.
    const std::string_view body = Body(line);
    std::array<std::string_view, 5> plain;
    std::size_t count = 0;
    // A line has one field more than it has commas. The limit keeps the loop below inside the
    // array; a line with six fields or more takes the slower path, where ParseFields reports its
    // count.
    if (body.find('\\') == std::string_view::npos && std::ranges::count(body, ',') + 1 <= std::ssize(plain)) {
        std::size_t start = 0;
        for (std::size_t comma; (comma = body.find(',', start)) != std::string_view::npos; start = comma + 1)
            plain[count++] = Trimmed(body.substr(start, comma - start));
        plain[count++] = Trimmed(body.substr(start));
        return ParseFields(std::span(plain.data(), count), problem);
    }
    const auto fields = SplitStoreLine(line);
    if (!fields) {
        if (problem)
            *problem = "A \\ stands before neither a comma nor a \\.";
        return std::nullopt;
    }
    // The views point into `fields`, which outlives the call, and ParseFields copies the interface
    // name into the route, so the result does not depend on them.
    const std::vector<std::string_view> views(fields->begin(), fields->end());
    return ParseFields(views, problem);
}

} // namespace

std::optional<StoredRoute> ParseStoreLine(std::string_view line)
{
    return ParseLine(line, nullptr);
}

std::string StoreLineProblem(std::string_view line)
{
    std::string problem;
    ParseLine(line, &problem);
    return problem;
}

std::vector<std::string> StoreTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    lines.reserve(std::ranges::count(text, '\n') + 1);  // at once: a large store is not moved as it grows
    // Each newline ends a line and starts none by itself: "a\nb\n" gives two lines, "a\n\nb"
    // three, and an empty text none.
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        lines.emplace_back(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    }
    return lines;
}

std::vector<StoreEntry> ReadStoreText(std::string_view text)
{
    std::vector<StoreEntry> entries;
    for (std::string &line : StoreTextLines(text)) {
        StoreEntry entry;
        entry.number = entries.size() + 1;
        entry.note = IsStoreNote(line);
        if (!entry.note)
            entry.route = ParseLine(line, &entry.problem);
        if (auto fields = SplitStoreLine(line))
            entry.fields = std::move(*fields);
        // Moved last, because the steps above still read the line.
        entry.text = std::move(line);
        entries.push_back(std::move(entry));
    }
    return entries;
}

int ReadToEnd(int fd, std::string &text)
{
    // Read in place, into room for the whole file as it stands, so a large
    // store is neither copied nor moved as it grows.
    struct stat status {};
    const std::size_t chunk = 65536;
    text.clear();
    // The extra byte leaves room for the read that finds the end. A file of 1000 bytes fills 1000
    // of at least 1001, and the next read returns 0 without the string having to grow.
    if (::fstat(fd, &status) == 0 && status.st_size > 0)
        text.reserve(static_cast<std::size_t>(status.st_size) + 1);
    for (;;) {
        const std::size_t size = text.size();
        // The room offered is never empty, as a read of zero bytes would return 0 and pass for the
        // end of the file.
        text.resize(text.capacity() > size ? text.capacity() : size + chunk);
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
        // Cuts the string back to the bytes really read; a failed read counts as none, so a retry
        // after EINTR goes on from the same place.
        text.resize(size + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
    }
}

int ReadStoreFile(const std::string &path, std::vector<StoreEntry> &entries)
{
    entries.clear();
    // Non-blocking, so that a FIFO put in its place cannot hold the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A symbolic link as the last part of the path ends here too, with ELOOP from O_NOFOLLOW.
    if (fd < 0)
        return errno;
    struct stat status {};
    // Asks about the open descriptor, not the path, so the file checked is the file read. Anything
    // but a regular file, such as a directory or a FIFO, gives EINVAL.
    int error = ::fstat(fd, &status) < 0 ? errno : S_ISREG(status.st_mode) ? 0 : EINVAL;
    std::string text;
    if (error == 0)
        error = ReadToEnd(fd, text);
    ::close(fd);
    // After an error the entries stay empty, even if part of the text had been read.
    if (error == 0)
        entries = ReadStoreText(text);
    return error;
}

} // namespace routestore
