/*
 * Maps the numeric ids of route tables, protocols and scopes to names, and table and protocol
 * names back to ids. The constructor fills three maps with built-in names; Read then lets the
 * lines of each file add entries or replace them by id, and the lookups afterwards only read the
 * maps. A file that cannot be opened yields no lines, so the built-in names still stand. Each id
 * read from a file is checked against the range of its kind before it enters a map, which the
 * narrowing in protocolId relies on.
 */
#include "platform/RouteNames.h"

#include <linux/rtnetlink.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace net {

namespace {

using Names = std::unordered_map<std::uint32_t, std::string>;

// A number as iproute2's files and arguments write it: decimal, or hex after "0x".
std::optional<std::uint32_t> ParseNumber(std::string_view text)
{
    int base = 10;
    // A bare "0x" is too short to count as hex; it is then read as decimal and refused at the 'x'.
    // "0x1f" loses its first two characters and gives 31.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops quietly at the first character that is no digit, so only the comparison
    // with the end refuses "12ab". A number beyond 32 bits sets the error instead.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "NUMBER NAME" lines; '#' starts a comment. Lines that say anything else
// are passed over, so one bad line does not cost the rest of the file.
void ReadNamesFile(const std::filesystem::path &path, Names &names, std::uint32_t most)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The comment goes before the fields are looked for, so a '#' ends a name even without a
        // blank before it: "100 a#b" names table 100 "a".
        if (const auto comment = line.find('#'); comment != std::string::npos)
            line.erase(comment);
        constexpr const char *Blank = " \t\r";
        const auto numberStart = line.find_first_not_of(Blank);
        if (numberStart == std::string::npos)
            continue;
        const auto numberEnd = line.find_first_of(Blank, numberStart);
        // When the number ends the line, numberEnd is npos; a search from there finds nothing, so
        // the check below drops the line.
        const auto nameStart = line.find_first_not_of(Blank, numberEnd);
        if (nameStart == std::string::npos)
            continue;
        const auto nameEnd = line.find_first_of(Blank, nameStart);
        const auto id = ParseNumber(std::string_view(line).substr(numberStart, numberEnd - numberStart));
        // Ids too large for their kind are dropped here, not cut down: 256 as a protocol would
        // otherwise turn into 0 in a byte.
        if (!id || *id > most)
            continue;
        // Assigning through [] replaces an earlier name of the same id, built-in ones included.
        // Words after the name are ignored.
        names[*id] = line.substr(nameStart, nameEnd == std::string::npos ? std::string::npos : nameEnd - nameStart);
    }
}

// FOLDER/NAME.d/*.conf in name order.
void ReadNamesFolder(const std::filesystem::path &folder, Names &names, std::uint32_t most)
{
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With the error code given, a folder that cannot be opened yields an iterator already at its
    // end, so the loop does not run.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 5 && name.front() != '.' && name.ends_with(".conf"))
            files.push_back(entry.path());
    }
    // The directory gives its entries in no set order. As a later line wins, sorting is what makes
    // 20-b.conf override 10-a.conf each time.
    std::sort(files.begin(), files.end());
    for (const auto &file : files)
        ReadNamesFile(file, names, most);
}

std::string NameOf(const Names &names, std::uint32_t id)
{
    const auto found = names.find(id);
    return found != names.end() ? found->second : std::to_string(id);
}

// The number a name stands for (the lowest when several share it), or the number written out.
std::optional<std::uint32_t> IdOf(const Names &names, std::string_view text, std::uint32_t most)
{
    std::optional<std::uint32_t> id;
    // The map has no order, so the whole of it is searched; stopping at the first match would make
    // the result depend on hashing.
    for (const auto &[number, name] : names) {
        if (name == text && (!id || number < *id))
            id = number;
    }
    if (id)
        return id;
    // Names come first: if a file names table 100 "200", the text "200" gives 100. Only text that
    // is no name is read as a number.
    if (auto number = ParseNumber(text); number && *number <= most)
        return number;
    return std::nullopt;
}

constexpr std::uint32_t MostTable = 0xffffffff;
constexpr std::uint32_t MostByte = 0xff;

} // namespace

RouteNames::RouteNames()
    : tables_{{RT_TABLE_UNSPEC, "unspec"},
              {RT_TABLE_DEFAULT, "default"},
              {RT_TABLE_MAIN, "main"},
              {RT_TABLE_LOCAL, "local"}},
      protocols_{{RTPROT_UNSPEC, "unspec"},   {RTPROT_REDIRECT, "redirect"},     {RTPROT_KERNEL, "kernel"},
                 {RTPROT_BOOT, "boot"},       {RTPROT_STATIC, "static"},         {RTPROT_GATED, "gated"},
                 {RTPROT_RA, "ra"},           {RTPROT_MRT, "mrt"},               {RTPROT_ZEBRA, "zebra"},
                 {RTPROT_BIRD, "bird"},       {RTPROT_DNROUTED, "dnrouted"},     {RTPROT_XORP, "xorp"},
                 {RTPROT_NTK, "ntk"},         {RTPROT_DHCP, "dhcp"},             {RTPROT_KEEPALIVED, "keepalived"},
                 {RTPROT_BABEL, "babel"},     {RTPROT_OPENR, "openr"},           {RTPROT_BGP, "bgp"},
                 {RTPROT_ISIS, "isis"},       {RTPROT_OSPF, "ospf"},             {RTPROT_RIP, "rip"},
                 {RTPROT_EIGRP, "eigrp"}},
      scopes_{{RT_SCOPE_UNIVERSE, "global"},
              {RT_SCOPE_SITE, "site"},
              {RT_SCOPE_LINK, "link"},
              {RT_SCOPE_HOST, "host"},
              {RT_SCOPE_NOWHERE, "nowhere"}}
{
}

// Each folder is finished before the next begins, so a line in the second folder's rt_tables
// overrides one in the first folder's rt_tables.d.
RouteNames RouteNames::Read(const std::vector<std::string> &folders)
{
    RouteNames names;
    for (const std::filesystem::path folder : folders) {
        ReadNamesFile(folder / "rt_tables", names.tables_, MostTable);
        ReadNamesFile(folder / "rt_protos", names.protocols_, MostByte);
        ReadNamesFile(folder / "rt_scopes", names.scopes_, MostByte);
        ReadNamesFolder(folder / "rt_tables.d", names.tables_, MostTable);
        ReadNamesFolder(folder / "rt_protos.d", names.protocols_, MostByte);
    }
    return names;
}

std::string RouteNames::table(std::uint32_t id) const
{
    return NameOf(tables_, id);
}

std::string RouteNames::protocol(std::uint8_t id) const
{
    return NameOf(protocols_, id);
}

std::string RouteNames::scope(std::uint8_t id) const
{
    return NameOf(scopes_, id);
}

std::string RouteNames::type(RouteType type)
{
    switch (type) {
    case RouteType::Unicast:
        return "unicast";
    case RouteType::Local:
        return "local";
    case RouteType::Broadcast:
        return "broadcast";
    case RouteType::Anycast:
        return "anycast";
    case RouteType::Multicast:
        return "multicast";
    case RouteType::Blackhole:
        return "blackhole";
    case RouteType::Unreachable:
        return "unreachable";
    case RouteType::Prohibit:
        return "prohibit";
    case RouteType::Throw:
        return "throw";
    }
    // Reached only by a value outside the cases above, which then shows as its number.
    return std::to_string(static_cast<unsigned>(type));
}

std::optional<std::uint32_t> RouteNames::tableId(std::string_view text) const
{
    return IdOf(tables_, text, MostTable);
}

std::optional<std::uint8_t> RouteNames::protocolId(std::string_view text) const
{
    const auto id = IdOf(protocols_, text, MostByte);
    // The cast loses nothing: IdOf returns either a key of the map, held to 255 when it was read,
    // or a number it checked against MostByte.
    return id ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*id)) : std::nullopt;
}

} // namespace net
