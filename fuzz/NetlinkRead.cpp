// The rtnetlink reader over any bytes taken as a kernel reply: each message
// the walk finds is copied to a heap block of exactly its length, so a read
// past its end is an overread the address sanitizer sees, and handed to the
// route, link, address and rule readers, which read what their type names.
#include "platform/netlink/NetlinkMessages.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void ReadOne(const nlmsghdr *message)
{
    netlink::RouteMessage read;
    if (netlink::ReadRoute(message, read) == netlink::Read::Ok) {
        const net::Route &route = read.route;
        const net::Family family = route.family();
        if (family != net::Family::V4 && family != net::Family::V6)
            std::abort();
        if (route.destination.length > route.destination.address.bits())
            std::abort();
        if (!route.source.none() && route.source.family != family)
            std::abort();
        // Every gateway is an address of a known family, or none.
        for (const net::NextHop &hop : route.hops) {
            if (hop.gateway.family != net::Family::None && hop.gateway.family != net::Family::V4 &&
                hop.gateway.family != net::Family::V6)
                std::abort();
        }
    }
    netlink::RuleMessage rule;
    if (netlink::ReadRule(message, rule) == netlink::Read::Ok) {
        const net::Rule &r = rule.rule;
        if (r.family != net::Family::V4 && r.family != net::Family::V6)
            std::abort();
        for (const net::Prefix &selector : {r.from, r.to}) {
            if (selector.address.family != r.family || selector.length > selector.address.bits())
                std::abort();
        }
    }
    netlink::LinkMessage link;
    netlink::ReadLink(message, link);
    netlink::AddressMessage address;
    if (netlink::ReadAddress(message, address) == netlink::Read::Ok && address.prefixLength > 32)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::size_t at = 0;
    while (size - at >= sizeof(nlmsghdr)) {
        nlmsghdr header;
        std::memcpy(&header, data + at, sizeof header);
        // Bounded here rather than by mnl_nlmsg_ok, which takes the length as
        // int: a claimed length of 2^31 or more would pass it as negative.
        const std::size_t length = header.nlmsg_len;
        if (length < sizeof(nlmsghdr) || length > size - at)
            break;
        const auto copy = std::make_unique<std::uint8_t[]>(length);
        std::memcpy(copy.get(), data + at, length);
        ReadOne(reinterpret_cast<const nlmsghdr *>(copy.get()));
        at += NLMSG_ALIGN(length);
        if (at > size)
            break;
    }
    return 0;
}
