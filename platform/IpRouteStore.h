#pragma once
// The second store file: routes the first file's line form cannot say (IPv6,
// a table other than main, a type other than unicast, a protocol other than
// static, a preferred source). The window's Persistent Routes list reads only
// the first file, so such a route never shows there as a garbled row, and the
// first file keeps every byte it had.
//
// One route per line, in iproute2's words, with numbers where names could
// change between machines:
//   PREFIX [via GATEWAY] [dev NAME] [metric N] [table N] [type TYPE] [proto N] [src ADDRESS] [onlink]
// Written in that order, single spaces, metric always given; read in any
// order, each word at most once. Blank lines and '#' comments are notes;
// other lines that do not read are kept as they are.
#include "platform/model/Route.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace routestore {

struct IpStoredRoute {
    net::Prefix destination;
    net::Address gateway;          // none: on-link on `ifName`, or a type without a next hop
    std::string ifName;            // empty: none given
    std::uint32_t metric = 0;
    std::uint32_t table = net::MainTable;
    net::RouteType type = net::RouteType::Unicast;
    std::uint8_t protocol = 4;     // RTPROT_STATIC
    net::Address source;           // none: not given
    bool onLink = false;           // the kernel's onlink flag: the gateway is taken as on the link
    bool operator==(const IpStoredRoute &) const = default;
};

// The second file beside the first: "<first>.ip".
std::string IpStorePathOf(const std::string &storePath);

// Whether the first file's line form says this route exactly (IPv4, main
// table, unicast, static, no source, no onlink); such routes are stored there.
bool FitsFirstStore(const IpStoredRoute &route);

std::string IpStoreLine(const IpStoredRoute &route);
std::optional<IpStoredRoute> ParseIpStoreLine(std::string_view line);
// Why a line that is not a note holds no route; empty for a route or a note.
std::string IpStoreLineProblem(std::string_view line);

} // namespace routestore
