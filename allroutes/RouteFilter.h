#pragma once
// The query of the filter field over every kernel route. Words, all of which
// a route must meet:
//   plain text       found, in any case, in one of the row's eight cells
//   ADDR or PREFIX   either family: the route's prefix holds it or lies inside
//                    it (ip route show match P, and root P)
//   dev NAME, via ADDR (any next hop), table T (name, number or all),
//   proto P (name or number), metric N, scope S, type T, -4, -6
// The local table is left out unless the query names it (table local, table all).
//
// Matching costs some tens of nanoseconds a row and allocates nothing: what
// the plain text finds among the names of interfaces, protocols, tables,
// scopes and types is worked out once, by prepare().
#include "allroutes/RouteCells.h"
#include "platform/RouteNames.h"
#include "platform/model/Route.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace allroutes {

class RouteFilter {
public:
    // The filter of `query`, or a sentence saying what in it cannot be read.
    // The filter is prepared with `names` and no interfaces.
    static std::variant<RouteFilter, std::string> Parse(std::string_view query, const net::RouteNames &names);

    // Works out the cells of names and which interfaces `dev` means. Needed
    // again whenever the interfaces or the names change, before matching.
    void prepare(const RouteText &text);

    // `text` must be what the filter was last prepared with.
    bool matches(const net::Ipv4Route &route, const RouteText &text) const;
    bool matches(const net::Route &route, const RouteText &text) const;

    // Whether the query names the local table (table local, table all).
    bool showsLocal() const;
    // Whether every route this takes was taken by `previous` too (a longer
    // text, a word added), so that only the rows shown need checking again.
    bool narrows(const RouteFilter &previous) const;

private:
    struct Needle {
        std::string text; // lower case
        bool inAddresses = false; // only characters an address or a prefix has
        bool inNumbers = false;   // only digits
        // Prepared: whether the text is in the cell of each value.
        std::array<bool, 256> protocol{}, scope{}, table{};
        std::array<bool, 16 * 8> type{};  // by type and shown flags (see FlagBits)
        std::vector<std::uint8_t> interface; // by index, for the known ones
    };
    struct Device {
        std::string name;
        std::vector<std::uint32_t> indexes; // prepared
    };

    bool textMatches(const Needle &needle, const net::Ipv4Route &route, const RouteText &text) const;
    bool textMatches(const Needle &needle, const net::Route &route, const RouteText &text) const;
    bool interfaceHas(const Needle &needle, std::uint32_t ifIndex, const RouteText &text) const;
    bool tableHas(const Needle &needle, std::uint32_t table, const RouteText &text) const;

    std::vector<Needle> needles_;
    std::vector<net::Prefix> prefixes_;
    std::vector<Device> devices_;
    std::vector<net::Address> gateways_;
    std::vector<std::uint32_t> tables_;
    bool allTables_ = false;
    std::vector<std::uint8_t> protocols_;
    std::vector<std::uint32_t> metrics_;
    std::vector<std::uint8_t> scopes_;
    std::vector<net::RouteType> types_;
    std::vector<net::Family> families_;
};

} // namespace allroutes
