#pragma once
// The persistent route store as text, read the same way by the window and by
// the route tool. A route is one line DEST,MASK,GATEWAY,METRIC[,IFNAME]; in the
// interface name a ',' or a '\' is written behind a '\', so every name the
// kernel allows reads back the same. Reading forgives what an editor adds: a
// trailing CR, blanks around fields, blank lines and '#' comments.
#include "platform/model/Route.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace routestore {

// An IPv4 route as a line holds it; the mask is the destination's prefix length.
struct StoredRoute {
    net::Prefix destination{net::Address::FromV4(0), 0};
    net::Address gateway = net::Address::FromV4(0);  // 0.0.0.0: on-link
    std::uint32_t metric = 0;  // 0: none given
    std::string ifName;        // empty: none given
    bool operator==(const StoredRoute &) const = default;
};

// A dotted quad, as lines and the route tool's command lines write addresses:
// four decimal octets of one to three digits, each at most 255. No IPv6.
std::optional<net::Address> ParseIpv4(std::string_view text);
// The dotted quad of a prefix length's mask: 24 is "255.255.255.0".
std::string MaskText(int prefixLength);

// Whether the kernel accepts this as an interface name.
bool ValidIfName(std::string_view name);

// The line written for a route; ifName must be empty or valid.
std::string StoreLine(const StoredRoute &route);

// Whether a line is blank or a comment.
bool IsStoreNote(std::string_view line);

// The fields of a line, unescaped and without the blanks around them: none
// for a blank line or a comment, nothing at all when an escape is broken.
std::optional<std::vector<std::string>> SplitStoreLine(std::string_view line);

// The route a line holds, or nothing for a note or a line of another form.
std::optional<StoredRoute> ParseStoreLine(std::string_view line);

// Why a line that is not a note holds no route, in the route tool's words;
// empty for a route or a note.
std::string StoreLineProblem(std::string_view line);

// One line of a store as read.
struct StoreEntry {
    std::size_t number = 0;            // counted from 1
    std::string text;                  // as written, without the newline
    std::vector<std::string> fields;   // see SplitStoreLine
    std::optional<StoredRoute> route;  // set when the line is a route
    std::string problem;               // see StoreLineProblem
    bool note = false;                 // blank or a comment
    bool readable() const { return note || route.has_value(); }
};

// A store's text cut at each newline; text after the last newline is a line too.
std::vector<std::string> StoreTextLines(std::string_view text);

std::vector<StoreEntry> ReadStoreText(std::string_view text);

// Reads an open file to its end. Returns 0 or an errno value.
int ReadToEnd(int fd, std::string &text);

// Reads the store file at `path`, never through a symbolic link. Returns 0,
// or the errno value that kept it from being read (ENOENT when missing).
int ReadStoreFile(const std::string &path, std::vector<StoreEntry> &entries);

} // namespace routestore
