// The second store file's lines: a line is a note, a route or has a reason it
// is neither; a route read, written and read again is the same route, and
// its line is written the same way twice. Each address of a route read is
// the one its line spells, to the last character: no byte of the word is
// left unread.
#include "platform/IpRouteStore.h"
#include "platform/RouteStore.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> Words(std::string_view line)
{
    constexpr std::string_view Blanks = " \t\r";
    std::vector<std::string_view> words;
    for (std::size_t at = line.find_first_not_of(Blanks); at != std::string_view::npos;) {
        const std::size_t end = std::min(line.find_first_of(Blanks, at), line.size());
        words.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(Blanks, end);
    }
    return words;
}

// Whether `word` spells `address`, read by the C library apart from our
// parser, and only of the characters an address is written with.
bool Spells(std::string_view word, const net::Address &address)
{
    if (word.empty() || !std::ranges::all_of(word, [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
        }))
        return false;
    const std::string text(word);
    unsigned char bytes[16] = {};
    if (address.family == net::Family::V6)
        return inet_pton(AF_INET6, text.c_str(), bytes) == 1 && std::memcmp(bytes, address.bytes.data(), 16) == 0;
    // Dotted quads may carry leading zeros, which inet_pton refuses.
    const auto again = net::ParseAddress(word);
    return again && *again == address;
}

// The addresses the line's words give: the destination, `via` and `src`.
void CheckAddresses(std::string_view line, const routestore::IpStoredRoute &route)
{
    const std::vector<std::string_view> words = Words(line);
    const std::string_view destination = words.front();
    const std::size_t slash = destination.find('/');
    if (slash == std::string_view::npos || !Spells(destination.substr(0, slash), route.destination.address))
        std::abort();
    for (std::size_t at = 1; at + 1 < words.size(); at += 2) {
        if (words[at] == "src" && !Spells(words[at + 1], route.source))
            std::abort();
        // An unspecified gateway is stored as none: on-link.
        if (words[at] == "via" && !Spells(words[at + 1], route.gateway.none()
                                                            ? net::Address{route.destination.address.family, {}}
                                                            : route.gateway))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto route = routestore::ParseIpStoreLine(line);
        if (routestore::IpStoreLineProblem(line).empty() != (route || routestore::IsStoreNote(line)))
            std::abort();
        if (!route)
            continue;
        // A NUL ends no word: a line holding one is no route.
        if (line.find('\0') != std::string_view::npos)
            std::abort();
        CheckAddresses(line, *route);
        const std::string written = routestore::IpStoreLine(*route);
        const auto again = routestore::ParseIpStoreLine(written);
        if (!again || !(*again == *route) || routestore::IpStoreLine(*again) != written)
            std::abort();
    }
    return 0;
}
