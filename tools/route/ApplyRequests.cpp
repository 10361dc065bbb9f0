/*
 * Turns routes and route keys into rtnetlink requests and the kernel's replies into outcomes, over
 * a socket the caller owns and has opened. Routes are offered in batches with one answer each,
 * while a key's holder is found either by a single lookup or by dumping a table. All the listing
 * functions end in ListTable, whose RouteList filters what the kernel sends before the caller's
 * callback sees it. The hashes and KeyOf define the key by which callers match replies to stored
 * routes.
 */
#include "ApplyRequests.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>

namespace routetool {

namespace {

// The acknowledgements of a batch must fit the socket's receive buffer.
constexpr std::size_t BatchRoutes = 64;
// Room for one RTM_NEWROUTE of ours: header, rtmsg and four attributes.
constexpr std::size_t RequestRoom = 128;

// Keeps references to the caller's callbacks, not copies, so it must not outlive the call that
// made it.
class RouteList final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    RouteList(net::Family family, std::uint32_t table, const std::function<void()> &restart,
              const std::function<void(const net::Route &)> &use, std::size_t most)
        : family_(family), table_(table), restart_(restart), use_(use), most_(most)
    {
    }
    // Strictly more: with a limit of 64, a table of 64 routes is listed whole and the 65th ends
    // the dump, after it too has gone to the callback.
    bool enough() const override { return routes_ > most_; }

private:
    void begin() override
    {
        // A repeated dump sends the table from its start, so a count carried over would reach the
        // limit too early.
        routes_ = 0;
        restart_();
    }
    void use(const netlink::RouteMessage &read) override
    {
        // A kernel without strict dump checks sends every table; cached routes are not the table's.
        if (read.route.family() != family_ || read.route.table != table_ || (read.route.flags & RTM_F_CLONED))
            return;
        ++routes_;
        use_(read.route);
    }
    net::Family family_;
    std::uint32_t table_;
    const std::function<void()> &restart_;
    const std::function<void(const net::Route &)> &use_;
    std::size_t most_;
    std::size_t routes_ = 0;
};

class PickedRoute final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    std::optional<net::Route> route;

private:
    // Drops what an earlier attempt found, so that a route from it cannot pass for the new answer.
    void begin() override { route.reset(); }
    void use(const netlink::RouteMessage &read) override { route = RouteOf(read); }
};

} // namespace

std::size_t PrefixHash(const net::Prefix &prefix)
{
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    // The address is hashed as two 8-byte halves; memcpy reads them whatever the alignment of the
    // byte array.
    std::memcpy(&high, prefix.address.bytes.data(), sizeof high);
    std::memcpy(&low, prefix.address.bytes.data() + sizeof high, sizeof low);
    const std::hash<std::uint64_t> hash;
    return hash(high) ^ hash(low) * 31 ^ hash(std::uint64_t(prefix.length) << 8 | std::uint8_t(prefix.address.family));
}

std::size_t RouteKeyHash::operator()(const RouteKey &key) const
{
    // Widened to 64 bits before the shift, so the metric keeps its top bits and tos has the low
    // byte to itself: metric 100 with tos 16 gives 25616.
    return PrefixHash(key.destination) ^ std::hash<std::uint64_t>()(std::uint64_t(key.metric) << 8 | key.tos) * 7 ^
           std::hash<std::uint32_t>()(key.table) * 13;
}

RouteKey KeyOf(const net::Route &route)
{
    return {route.destination, route.tos, route.metric, route.table};
}

Outcome OfferRoutes(netlink::Socket &socket, std::span<const net::Route> routes, Offer offer,
                    std::vector<Outcome> &answers, const Interrupt &interrupt)
{
    answers.clear();
    answers.reserve(routes.size());
    const int flags = offer == Offer::Add ? NLM_F_CREATE | NLM_F_EXCL : 0;
    // One buffer serves all batches. Each message must stay within RequestRoom, as nothing here
    // checks the space left when the next one is written.
    std::vector<char> requests(BatchRoutes * RequestRoom);
    std::vector<netlink::Status> statuses;
    for (std::size_t from = 0; from < routes.size(); from += BatchRoutes) {
        // Not asked before the first batch. Of 130 routes, sent as 64, 64 and 2, an interrupt
        // after the first batch leaves 64 answers and a successful outcome; the shorter list is
        // how the caller knows.
        if (from > 0 && interrupt && interrupt())
            return {};
        std::size_t length = 0;
        for (const net::Route &route : routes.subspan(from, std::min(BatchRoutes, routes.size() - from))) {
            nlmsghdr *message = mnl_nlmsg_put_header(requests.data() + length);
            PutRoute(message, route, RTM_NEWROUTE, flags);
            length += message->nlmsg_len;
        }
        // Only a failure of the exchange itself ends the work here; a route the kernel refuses has
        // its error in statuses and does not stop the others.
        if (netlink::Status sent = socket.changeAll(requests.data(), length, statuses); !sent)
            return FromErrno(sent.error, sent.message);
        for (netlink::Status &status : statuses)
            answers.push_back({status.error, std::move(status.message)});  // errno text only where needed
    }
    return {};
}

std::optional<net::Route> PickedHolder(netlink::Socket &socket, const RouteKey &key)
{
    const net::Address &destination = key.destination.address;
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    message->nlmsg_type = RTM_GETROUTE;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = static_cast<unsigned char>(destination.family);
    // The lookup is for one address, so the length is the full 32 or 128 bits, not that of the
    // key's prefix.
    header->rtm_dst_len = static_cast<unsigned char>(destination.bits());
    // Makes the kernel answer with the matching table entry and its own prefix; a plain lookup
    // describes the address asked about, which would not compare equal to a shorter prefix's key.
    header->rtm_flags = RTM_F_FIB_MATCH;
    mnl_attr_put(message, RTA_DST, static_cast<std::size_t>(destination.bits() / 8), destination.bytes.data());
    PickedRoute picked;
    // A failed request looks the same as a different pick, so a caller going on with the socket
    // must see whether it is still open.
    if (!socket.ask(message, picked) || !picked.route || KeyOf(*picked.route) != key)
        return std::nullopt;
    return picked.route;
}

Outcome ListRoutes(netlink::Socket &socket, const std::function<void()> &restart,
                   const std::function<void(const net::Route &)> &use, std::size_t most)
{
    return ListTable(socket, net::Family::V4, net::MainTable, restart, use, most);
}

Outcome ListTable(netlink::Socket &socket, net::Family family, std::uint32_t table,
                  const std::function<void()> &restart, const std::function<void(const net::Route &)> &use,
                  std::size_t most)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    message->nlmsg_type = RTM_GETROUTE;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = static_cast<unsigned char>(family);
    // The header field is one byte: table 1000 would be cut to 232, so it is left unspecified and
    // the attribute below carries the full number.
    header->rtm_table = static_cast<unsigned char>(table < 256 ? table : RT_TABLE_UNSPEC);
    mnl_attr_put_u32(message, RTA_TABLE, table);
    RouteList list(family, table, restart, use, most);
    if (const netlink::Status status = socket.dump(message, list); !status)
        return FromErrno(status.error, status.message);
    return {};
}

Outcome ListHolders(netlink::Socket &socket, const RouteKeys &keys, RoutesByKey &holders, std::size_t most)
{
    return ListHolders(socket, net::Family::V4, net::MainTable, keys, holders, most);
}

Outcome ListHolders(netlink::Socket &socket, net::Family family, std::uint32_t table, const RouteKeys &keys,
                    RoutesByKey &holders, std::size_t most)
{
    const auto restart = [&] {
        // Only the keys asked for are cleared: a repeated dump then adds no route twice, and
        // holders already known for other keys stay. A key nobody holds ends up with no entry.
        for (const RouteKey &key : keys)
            holders.erase(key);
    };
    // Only a route that holds a key is copied, with its first next hop.
    const auto use = [&](const net::Route &route) {
        if (const RouteKey key = KeyOf(route); keys.contains(key))
            holders[key].push_back(RouteOf(route));
    };
    return ListTable(socket, family, table, restart, use, most);
}

} // namespace routetool
