#include "ChangeFeed.h"

#include <libmnl/libmnl.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

#include <sys/socket.h>

#include <cerrno>
#include <vector>

namespace routetool {

namespace {

int NameAttribute(const nlattr *attribute, void *data)
{
    if (mnl_attr_get_type(attribute) == IFLA_IFNAME && mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) == 0)
        *static_cast<const char **>(data) = mnl_attr_get_str(attribute);
    return MNL_CB_OK;
}

int TableAttribute(const nlattr *attribute, void *data)
{
    if (mnl_attr_get_type(attribute) == RTA_TABLE && mnl_attr_validate(attribute, MNL_TYPE_U32) == 0)
        *static_cast<std::uint32_t *>(data) = mnl_attr_get_u32(attribute);
    return MNL_CB_OK;
}

} // namespace

ChangeFeed::~ChangeFeed()
{
    if (socket_)
        mnl_socket_close(socket_);
}

Outcome ChangeFeed::open()
{
    socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (!socket_)
        return FromErrno(errno);
    // Room for a burst such as a link flapping fast, so that fewer of them end
    // in lost notifications and a full pass; the FORCE form needs CAP_NET_ADMIN.
    const int room = 1 << 20;
    if (setsockopt(fd(), SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) < 0)
        setsockopt(fd(), SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    if (mnl_socket_bind(socket_, RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE, MNL_SOCKET_AUTOPID) < 0)
        return FromErrno(errno);
    return {};
}

int ChangeFeed::fd() const
{
    return mnl_socket_get_fd(socket_);
}

// Links send RTM_NEWLINK for many reasons; only a link that is up and whose
// state or name differs from what was last seen may take routes it did not.
bool ChangeFeed::linkCameUp(const nlmsghdr *message)
{
    if (mnl_nlmsg_get_payload_len(message) < sizeof(ifinfomsg))
        return false;
    const auto *info = static_cast<const ifinfomsg *>(mnl_nlmsg_get_payload(message));
    if (info->ifi_family != AF_UNSPEC)
        return false;
    if (message->nlmsg_type == RTM_DELLINK) {
        links_.erase(info->ifi_index);
        return false;
    }
    const char *name = "";
    mnl_attr_parse(message, sizeof(ifinfomsg), NameAttribute, &name);
    const Link now{info->ifi_flags & (IFF_UP | IFF_LOWER_UP | IFF_RUNNING), name};
    const auto [known, fresh] = links_.try_emplace(info->ifi_index, now);
    const bool changed = fresh || known->second != now;
    known->second = now;
    return changed && (now.flags & IFF_UP);
}

int ChangeFeed::OnMessage(const nlmsghdr *message, void *data)
{
    auto *feed = static_cast<ChangeFeed *>(data);
    feed->found_ |= feed->relevant(message);
    return MNL_CB_OK;
}

bool ChangeFeed::relevant(const nlmsghdr *message)
{
    switch (message->nlmsg_type) {
    case RTM_NEWLINK:
    case RTM_DELLINK:
        return linkCameUp(message);
    case RTM_NEWADDR:
        return mnl_nlmsg_get_payload_len(message) >= sizeof(ifaddrmsg) &&
               static_cast<const ifaddrmsg *>(mnl_nlmsg_get_payload(message))->ifa_family == AF_INET;
    case RTM_DELROUTE: {
        if (mnl_nlmsg_get_payload_len(message) < sizeof(rtmsg))
            return false;
        const auto *route = static_cast<const rtmsg *>(mnl_nlmsg_get_payload(message));
        std::uint32_t table = route->rtm_table;
        mnl_attr_parse(message, sizeof(rtmsg), TableAttribute, &table);
        return route->rtm_family == AF_INET && table == RT_TABLE_MAIN;
    }
    default:
        return false;
    }
}

Outcome ChangeFeed::drain(News &news)
{
    std::vector<char> buffer(65536);
    for (;;) {
        sockaddr_nl sender{};
        iovec part{buffer.data(), buffer.size()};
        msghdr header{&sender, sizeof sender, &part, 1, nullptr, 0, 0};
        const ssize_t length = recvmsg(fd(), &header, 0);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                break;
            if (errno != ENOBUFS)
                return FromErrno(errno);
            news.lost = true;
            continue;
        }
        // Only the kernel's own word counts; a cut message is news of unknown content.
        if (header.msg_namelen != sizeof sender || sender.nl_pid != 0)
            continue;
        if (header.msg_flags & MSG_TRUNC) {
            news.lost = true;
            continue;
        }
        mnl_cb_run(buffer.data(), length, 0, 0, OnMessage, this);
        news.relevant |= found_;
        found_ = false;
    }
    return {};
}

} // namespace routetool
