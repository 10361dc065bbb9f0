#include "ApplyRequests.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <arpa/inet.h>

#include <cerrno>

namespace routetool {

namespace {

// The acknowledgements of a batch must fit the socket's receive buffer.
constexpr std::size_t BatchRoutes = 64;
// Room for one RTM_NEWROUTE of ours: header, rtmsg and four attributes.
constexpr std::size_t RequestRoom = 128;

class HolderList final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    HolderList(const RouteKeys &keys, RoutesByKey &holders, std::size_t most)
        : keys_(keys), holders_(holders), most_(most)
    {
    }
    bool enough() const override { return routes_ > most_; }

private:
    void begin() override
    {
        routes_ = 0;
        for (const RouteKey &key : keys_)
            holders_.erase(key);
    }
    void use(const netlink::RouteMessage &read) override
    {
        if (read.table != RT_TABLE_MAIN)
            return;
        ++routes_;
        const Route route = RouteOf(read);
        if (keys_.contains(KeyOf(route)))
            holders_[KeyOf(route)].push_back(route);
    }
    const RouteKeys &keys_;
    RoutesByKey &holders_;
    std::size_t most_;
    std::size_t routes_ = 0;
};

class PickedRoute final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    std::optional<Route> route;

private:
    void begin() override { route.reset(); }
    void use(const netlink::RouteMessage &read) override
    {
        if (read.table == RT_TABLE_MAIN)
            route = RouteOf(read);
    }
};

} // namespace

std::size_t RouteKeyHash::operator()(const RouteKey &key) const
{
    const std::uint64_t packed = std::uint64_t(key.destination) << 32 ^ std::uint64_t(key.priority) << 8 ^
                                 std::uint64_t(key.prefixLength) << 1 ^ std::uint64_t(key.tos) << 40;
    return std::hash<std::uint64_t>()(packed);
}

RouteKey KeyOf(const Route &route)
{
    return {route.destination, route.prefixLength, route.tos, route.priority};
}

Outcome OfferRoutes(netlink::Socket &socket, std::span<const Route> routes, Offer offer,
                    std::vector<Outcome> &answers, const Interrupt &interrupt)
{
    answers.clear();
    answers.reserve(routes.size());
    const int flags = offer == Offer::Add ? NLM_F_CREATE | NLM_F_EXCL : 0;
    std::vector<char> requests(BatchRoutes * RequestRoom);
    std::vector<netlink::Status> statuses;
    for (std::size_t from = 0; from < routes.size(); from += BatchRoutes) {
        if (from > 0 && interrupt && interrupt())
            return {};
        std::size_t length = 0;
        for (const Route &route : routes.subspan(from, std::min(BatchRoutes, routes.size() - from))) {
            nlmsghdr *message = mnl_nlmsg_put_header(requests.data() + length);
            PutNewRoute(message, route, flags);
            length += message->nlmsg_len;
        }
        if (netlink::Status sent = socket.changeAll(requests.data(), length, statuses); !sent)
            return FromErrno(sent.error, sent.message);
        for (netlink::Status &status : statuses)
            answers.push_back({status.error, std::move(status.message)});  // errno text only where needed
    }
    return {};
}

std::optional<Route> PickedHolder(netlink::Socket &socket, const RouteKey &key)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    message->nlmsg_type = RTM_GETROUTE;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = AF_INET;
    header->rtm_dst_len = 32;
    header->rtm_flags = RTM_F_FIB_MATCH;
    mnl_attr_put_u32(message, RTA_DST, htonl(key.destination));
    PickedRoute picked;
    if (!socket.ask(message, picked) || !picked.route || KeyOf(*picked.route) != key)
        return std::nullopt;
    return picked.route;
}

Outcome ListHolders(netlink::Socket &socket, const RouteKeys &keys, RoutesByKey &holders, std::size_t most)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    message->nlmsg_type = RTM_GETROUTE;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = AF_INET;
    header->rtm_table = RT_TABLE_MAIN;
    mnl_attr_put_u32(message, RTA_TABLE, RT_TABLE_MAIN);
    HolderList list(keys, holders, most);
    if (const netlink::Status status = socket.dump(message, list); !status)
        return FromErrno(status.error, status.message);
    return {};
}

} // namespace routetool
