/*
 * Finds the routes of one table that lead to given destinations, from either of two places. One
 * way sends the kernel a single dump request on a socket opened for the call and filters the rows
 * as they arrive; the other filters a snapshot already in memory. In both, a route counts when its
 * table and its exact destination prefix match, so a wider route that merely covers a destination
 * is not reported.
 */
#include "platform/RoutesNow.h"

#include "platform/netlink/NetlinkMessages.h"
#include "platform/netlink/NetlinkSocket.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cerrno>

namespace net {

namespace {

class DestinationRoutes final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    DestinationRoutes(const std::vector<Prefix> &destinations, std::uint32_t table, std::vector<Route> &routes)
        : destinations_(destinations), table_(table), routes_(routes)
    {
    }

private:
    // Starts from an empty list, so rows from a dump begun earlier do not stay beside the new
    // ones.
    void begin() override { routes_.clear(); }
    void use(const netlink::RouteMessage &read) override
    {
        // A kernel without strict dump checks sends every table; cached
        // routes are not the table's.
        if (read.route.table != table_ || (read.route.flags & RTM_F_CLONED))
            return;
        if (std::binary_search(destinations_.begin(), destinations_.end(), read.route.destination))
            routes_.push_back(read.route);
    }

    const std::vector<Prefix> &destinations_; // sorted
    std::uint32_t table_;
    std::vector<Route> &routes_;
};

} // namespace

int ReadRoutesNow(std::uint32_t table, const std::vector<Prefix> &destinations, std::vector<Route> &routes)
{
    routes.clear();
    if (destinations.empty())
        return 0;
    const Prefix &destination = destinations.front();
    netlink::Socket socket;
    if (const int error = socket.open())
        return error;
    alignas(nlmsghdr) char buffer[256];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    message->nlmsg_type = RTM_GETROUTE;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = static_cast<unsigned char>(destination.address.family);
    // This header field is one byte: table 1000 would be cut to 232, so it is left unspecified and
    // the RTA_TABLE attribute carries the full number.
    header->rtm_table = static_cast<unsigned char>(table < 256 ? table : RT_TABLE_UNSPEC);
    // With strict checking the kernel itself keeps to the family and the table.
    mnl_attr_put_u32(message, RTA_TABLE, table);
    // The receiver searches this by halves, so it must be sorted; it also keeps a reference to it,
    // so the copy has to outlive the dump.
    std::vector<Prefix> sorted = destinations;
    std::sort(sorted.begin(), sorted.end());
    DestinationRoutes receiver(sorted, table, routes);
    const netlink::Status status = socket.dump(message, receiver);
    // Strict checking refuses a table the kernel has not made yet: it is empty.
    if (status.error == ENOENT) {
        routes.clear();
        return 0;
    }
    return status.error;
}

std::vector<Route> RoutesIn(const Snapshot &state, std::uint32_t table, const std::vector<Prefix> &destinations)
{
    // A linear search, so the destinations may come in any order here.
    const auto wanted = [&](const Route &route) {
        return route.table == table &&
               std::find(destinations.begin(), destinations.end(), route.destination) != destinations.end();
    };
    std::vector<Route> routes;
    for (const Ipv4Route &row : state.routes) {
        // A detailed row is whole among the other routes.
        if (row.flags & Ipv4Route::Detailed)
            continue;
        if (Route route = RouteOf(row); wanted(route))
            routes.push_back(std::move(route));
    }
    for (const Route &route : state.otherRoutes) {
        if (wanted(route))
            routes.push_back(route);
    }
    return routes;
}

} // namespace net
