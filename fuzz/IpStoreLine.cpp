// The second store file's lines: a line is a note, a route or has a reason it
// is neither; a route read, written and read again is the same route, and
// its line is written the same way twice.
#include "platform/IpRouteStore.h"
#include "platform/RouteStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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
        const std::string written = routestore::IpStoreLine(*route);
        const auto again = routestore::ParseIpStoreLine(written);
        if (!again || !(*again == *route) || routestore::IpStoreLine(*again) != written)
            std::abort();
    }
    return 0;
}
