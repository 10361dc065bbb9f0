// Netlink notifications of link, IPv4 address and IPv4 route changes.
#include "LiveSourceParts.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>

namespace net::live {

namespace {
// Room for a burst of changes between two answers; an overflow is still
// noticed (ENOBUFS) and answered with a full re-read.
constexpr int kSocketBuffer = 4 * 1024 * 1024;

bool MainTableRoute(const nlmsghdr *nlh)
{
    if (mnl_nlmsg_get_payload_len(nlh) < sizeof(rtmsg))
        return true; // cannot tell: assume it matters
    auto *rtm = static_cast<const rtmsg *>(mnl_nlmsg_get_payload(nlh));
    if (rtm->rtm_family != AF_INET)
        return false;
    // Tables above 255 are only named by RTA_TABLE, with rtm_table RT_TABLE_COMPAT.
    return rtm->rtm_table == RT_TABLE_MAIN || rtm->rtm_table == RT_TABLE_COMPAT;
}

void Note(const nlmsghdr *nlh, Watcher::Changes &changes)
{
    switch (nlh->nlmsg_type) {
    case RTM_NEWLINK:
    case RTM_DELLINK:
    case RTM_NEWADDR:
    case RTM_DELADDR:
        changes.links = true;
        break;
    case RTM_NEWROUTE:
    case RTM_DELROUTE:
        if (MainTableRoute(nlh))
            changes.routes = true;
        break;
    default:
        break;
    }
}
} // namespace

Watcher::Watcher() : buffer_(64 * 1024)
{
    sock_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (!sock_)
        return;
    if (mnl_socket_bind(sock_, RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE, MNL_SOCKET_AUTOPID) < 0) {
        mnl_socket_close(sock_);
        sock_ = nullptr;
        return;
    }
    int size = kSocketBuffer;
    setsockopt(mnl_socket_get_fd(sock_), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

Watcher::~Watcher()
{
    if (sock_)
        mnl_socket_close(sock_);
}

Watcher::Changes Watcher::drain()
{
    Changes changes;
    if (!sock_) {
        changes.links = changes.routes = true; // no way to know: always re-read
        return changes;
    }
    for (;;) {
        sockaddr_nl from{};
        socklen_t fromLength = sizeof from;
        ssize_t got = recvfrom(mnl_socket_get_fd(sock_), buffer_.data(), buffer_.size(), MSG_DONTWAIT | MSG_TRUNC,
                               reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                changes.links = changes.routes = true; // ENOBUFS: some were lost
            return changes;
        }
        if (from.nl_pid != 0)
            continue; // only the kernel speaks here
        if (static_cast<size_t>(got) > buffer_.size()) {
            changes.links = changes.routes = true; // truncated
            continue;
        }
        int left = static_cast<int>(got);
        for (auto *nlh = reinterpret_cast<const nlmsghdr *>(buffer_.data()); mnl_nlmsg_ok(nlh, left);
             nlh = mnl_nlmsg_next(nlh, &left))
            Note(nlh, changes);
        if (left != 0)
            changes.links = changes.routes = true;
    }
}

} // namespace net::live
