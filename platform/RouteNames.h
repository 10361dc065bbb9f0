#pragma once
// Names of route tables, protocols, scopes and types as iproute2 names them:
// its built-in names, then the files under /etc/iproute2 and
// /usr/share/iproute2 (rt_tables, rt_protos, rt_scopes and their .d folders).
// A number without a name shows as the number. Qt-free.
#include "platform/model/Route.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace net {

class RouteNames {
public:
    // The built-in names only.
    RouteNames();
    // Built-in names, then the files under each folder in turn (a later
    // file's line wins), as iproute2 reads them; folders that do not exist
    // and lines that are not "NUMBER NAME" are passed over.
    static RouteNames Read(const std::vector<std::string> &folders = {"/usr/share/iproute2", "/etc/iproute2"});

    std::string table(std::uint32_t id) const;        // "main", "local", "52"
    std::string protocol(std::uint8_t id) const;      // "kernel", "boot", "static", "dhcp", "ra", "bird", "bgp", ...
    std::string scope(std::uint8_t id) const;         // "global", "link", "host", "site", "nowhere"
    static std::string type(RouteType type);          // "unicast", "blackhole", ...

    // A name or a number back to the number; nothing when neither.
    std::optional<std::uint32_t> tableId(std::string_view text) const;
    std::optional<std::uint8_t> protocolId(std::string_view text) const;

private:
    std::unordered_map<std::uint32_t, std::string> tables_;
    std::unordered_map<std::uint32_t, std::string> protocols_;
    std::unordered_map<std::uint32_t, std::string> scopes_;
};

} // namespace net
