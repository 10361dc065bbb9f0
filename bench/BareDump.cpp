// The floor for reading the route table: one rtnetlink dump of the main IPv4
// table, or with `all` of both families and every table, the messages
// counted and nothing formatted. Prints the count.
#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

int Count(const nlmsghdr *, void *data)
{
    ++*static_cast<long *>(data);
    return MNL_CB_OK;
}

} // namespace

int main(int argc, char **argv)
{
    const bool all = argc > 1 && std::strcmp(argv[1], "all") == 0;
    mnl_socket *socket = mnl_socket_open(NETLINK_ROUTE);
    if (!socket || mnl_socket_bind(socket, 0, MNL_SOCKET_AUTOPID) < 0)
        return 1;
    int on = 1;
    mnl_socket_setsockopt(socket, NETLINK_GET_STRICT_CHK, &on, sizeof on);

    char request[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *nlh = mnl_nlmsg_put_header(request);
    nlh->nlmsg_type = RTM_GETROUTE;
    nlh->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    nlh->nlmsg_seq = unsigned(time(nullptr));
    auto *rtm = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(nlh, sizeof(rtmsg)));
    if (!all) {
        rtm->rtm_family = AF_INET;
        rtm->rtm_table = RT_TABLE_MAIN;
        mnl_attr_put_u32(nlh, RTA_TABLE, RT_TABLE_MAIN);
    }
    if (mnl_socket_sendto(socket, nlh, nlh->nlmsg_len) < 0)
        return 1;

    // The kernel fills up to 32 KiB per read when the reader offers that much.
    std::vector<char> buffer(32768);
    const unsigned portId = mnl_socket_get_portid(socket);
    long messages = 0;
    int result = MNL_CB_OK;
    while (result > MNL_CB_STOP) {
        const ssize_t got = mnl_socket_recvfrom(socket, buffer.data(), buffer.size());
        if (got <= 0)
            return 1;
        result = mnl_cb_run(buffer.data(), size_t(got), nlh->nlmsg_seq, portId, Count, &messages);
    }
    mnl_socket_close(socket);
    if (result < 0)
        return 1;
    std::printf("messages %ld\n", messages);
    return 0;
}
