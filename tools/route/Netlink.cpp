#include "Netlink.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace routetool {

namespace {

// What one request gathered from the kernel's replies.
struct Replies {
    std::vector<Route> *routes = nullptr;
    int error = 0;
    std::string message;
};

int ErrorAttribute(const nlattr *attribute, void *data)
{
    if (mnl_attr_get_type(attribute) == NLMSGERR_ATTR_MSG &&
        mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) == 0)
        static_cast<Replies *>(data)->message = mnl_attr_get_str(attribute);
    return MNL_CB_OK;
}

// NLMSG_ERROR carries both the plain acknowledgement (error 0) and a refusal,
// followed by the extended acknowledgement attributes when the kernel sent any.
int OnError(const nlmsghdr *message, void *data)
{
    auto *replies = static_cast<Replies *>(data);
    if (mnl_nlmsg_get_payload_len(message) < sizeof(nlmsgerr)) {
        replies->error = EBADMSG;
        return MNL_CB_ERROR;
    }
    const auto *error = static_cast<const nlmsgerr *>(mnl_nlmsg_get_payload(message));
    replies->error = -error->error;
    if (error->error != 0 && (message->nlmsg_flags & NLM_F_ACK_TLVS)) {
        unsigned offset = sizeof(nlmsgerr);
        if (!(message->nlmsg_flags & NLM_F_CAPPED))
            offset += error->msg.nlmsg_len - sizeof(nlmsghdr);
        if (offset < mnl_nlmsg_get_payload_len(message))
            mnl_attr_parse(message, offset, ErrorAttribute, replies);
    }
    return MNL_CB_STOP;
}

// The end of a dump; it may carry the error that cut the dump short.
int OnDone(const nlmsghdr *message, void *data)
{
    if (mnl_nlmsg_get_payload_len(message) >= sizeof(int)) {
        int error;
        std::memcpy(&error, mnl_nlmsg_get_payload(message), sizeof error);
        if (error < 0) {
            static_cast<Replies *>(data)->error = -error;
            return MNL_CB_ERROR;
        }
    }
    return MNL_CB_STOP;
}

int RouteAttribute(const nlattr *attribute, void *data)
{
    const auto **table = static_cast<const nlattr **>(data);
    const int type = mnl_attr_get_type(attribute);
    if (mnl_attr_type_valid(attribute, RTA_MAX) < 0)
        return MNL_CB_OK;
    switch (type) {
    case RTA_DST:
    case RTA_GATEWAY:
    case RTA_OIF:
    case RTA_PRIORITY:
    case RTA_TABLE:
        if (mnl_attr_validate(attribute, MNL_TYPE_U32) < 0)
            return MNL_CB_OK;
        table[type] = attribute;
        break;
    default:
        break;
    }
    return MNL_CB_OK;
}

std::uint32_t U32(const nlattr *attribute)
{
    return attribute ? mnl_attr_get_u32(attribute) : 0;
}

std::uint32_t Address(const nlattr *attribute)
{
    return attribute ? ntohl(mnl_attr_get_u32(attribute)) : 0;
}

int OnRoute(const nlmsghdr *message, void *data)
{
    auto *replies = static_cast<Replies *>(data);
    if (message->nlmsg_type != RTM_NEWROUTE || !replies->routes)
        return MNL_CB_OK;
    if (mnl_nlmsg_get_payload_len(message) < sizeof(rtmsg))
        return MNL_CB_OK;
    const auto *header = static_cast<const rtmsg *>(mnl_nlmsg_get_payload(message));
    const nlattr *table[RTA_MAX + 1] = {};
    if (header->rtm_family != AF_INET)
        return MNL_CB_OK;
    mnl_attr_parse(message, sizeof(rtmsg), RouteAttribute, table);
    const std::uint32_t tableId = table[RTA_TABLE] ? U32(table[RTA_TABLE]) : header->rtm_table;
    if (tableId != RT_TABLE_MAIN)
        return MNL_CB_OK;
    Route route;
    route.destination = Address(table[RTA_DST]);
    route.prefixLength = header->rtm_dst_len;
    route.gateway = Address(table[RTA_GATEWAY]);
    route.ifIndex = U32(table[RTA_OIF]);
    route.priority = U32(table[RTA_PRIORITY]);
    route.tos = header->rtm_tos;
    route.protocol = header->rtm_protocol;
    route.type = header->rtm_type;
    replies->routes->push_back(route);
    return MNL_CB_OK;
}

rtmsg *PutRouteHeader(nlmsghdr *message, int type, int flags)
{
    message->nlmsg_type = type;
    message->nlmsg_flags = NLM_F_REQUEST | flags;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = AF_INET;
    header->rtm_table = RT_TABLE_MAIN;
    return header;
}

} // namespace

RouteSocket::RouteSocket() = default;

RouteSocket::~RouteSocket()
{
    if (socket_)
        mnl_socket_close(socket_);
}

Outcome RouteSocket::open()
{
    socket_ = mnl_socket_open(NETLINK_ROUTE);
    if (!socket_)
        return FromErrno(errno);
    int on = 1;
    // Older kernels lack these; the errno text is then all we can show.
    mnl_socket_setsockopt(socket_, NETLINK_EXT_ACK, &on, sizeof on);
    mnl_socket_setsockopt(socket_, NETLINK_CAP_ACK, &on, sizeof on);
    if (mnl_socket_bind(socket_, 0, MNL_SOCKET_AUTOPID) < 0)
        return FromErrno(errno);
    portId_ = mnl_socket_get_portid(socket_);
    sequence_ = static_cast<unsigned>(std::time(nullptr));
    return {};
}

Outcome RouteSocket::request(nlmsghdr *message, std::vector<Route> *routes)
{
    message->nlmsg_seq = ++sequence_;
    if (mnl_socket_sendto(socket_, message, message->nlmsg_len) < 0)
        return FromErrno(errno);
    Replies replies;
    replies.routes = routes;
    mnl_cb_t control[NLMSG_MIN_TYPE] = {};
    control[NLMSG_ERROR] = OnError;
    control[NLMSG_DONE] = OnDone;
    std::vector<char> buffer(32768);  // large enough for any dump part the kernel sends
    for (;;) {
        sockaddr_nl sender{};
        iovec part{buffer.data(), buffer.size()};
        msghdr header{&sender, sizeof sender, &part, 1, nullptr, 0, 0};
        const ssize_t length = recvmsg(mnl_socket_get_fd(socket_), &header, 0);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            return FromErrno(errno);
        }
        if (header.msg_flags & MSG_TRUNC)
            return FromErrno(EMSGSIZE);
        // Only the kernel answers our requests.
        if (header.msg_namelen != sizeof sender || sender.nl_pid != 0)
            continue;
        // mnl_cb_run2 drops messages whose length, sequence or port do not match ours.
        const int result = mnl_cb_run2(buffer.data(), length, sequence_, portId_, OnRoute, &replies, control,
                                       NLMSG_MIN_TYPE);
        if (replies.error != 0)
            return FromErrno(replies.error, replies.message);
        if (result < 0)
            return FromErrno(errno);
        if (result == MNL_CB_STOP)
            return {};
    }
}

Outcome RouteSocket::add(const Route &route)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    rtmsg *header = PutRouteHeader(message, RTM_NEWROUTE, NLM_F_ACK | NLM_F_CREATE | NLM_F_EXCL);
    header->rtm_dst_len = route.prefixLength;
    header->rtm_protocol = RTPROT_STATIC;
    header->rtm_type = RTN_UNICAST;
    header->rtm_scope = route.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK;
    mnl_attr_put_u32(message, RTA_DST, htonl(route.destination));
    if (route.gateway)
        mnl_attr_put_u32(message, RTA_GATEWAY, htonl(route.gateway));
    if (route.ifIndex)
        mnl_attr_put_u32(message, RTA_OIF, route.ifIndex);
    if (route.priority)
        mnl_attr_put_u32(message, RTA_PRIORITY, route.priority);
    return request(message, nullptr);
}

// Every field the listing gave narrows the delete to this one route.
Outcome RouteSocket::remove(const Route &route)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    rtmsg *header = PutRouteHeader(message, RTM_DELROUTE, NLM_F_ACK);
    header->rtm_dst_len = route.prefixLength;
    header->rtm_tos = route.tos;
    header->rtm_protocol = route.protocol;
    header->rtm_type = route.type;
    header->rtm_scope = RT_SCOPE_NOWHERE;
    mnl_attr_put_u32(message, RTA_DST, htonl(route.destination));
    if (route.gateway)
        mnl_attr_put_u32(message, RTA_GATEWAY, htonl(route.gateway));
    if (route.ifIndex)
        mnl_attr_put_u32(message, RTA_OIF, route.ifIndex);
    mnl_attr_put_u32(message, RTA_PRIORITY, route.priority);
    return request(message, nullptr);
}

Outcome RouteSocket::list(std::vector<Route> &routes)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    PutRouteHeader(message, RTM_GETROUTE, NLM_F_DUMP);
    return request(message, &routes);
}

} // namespace routetool
