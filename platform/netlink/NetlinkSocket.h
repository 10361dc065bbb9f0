#pragma once
// A NETLINK_ROUTE socket: dump requests, acknowledged changes, and the
// notifications of the groups it listens to. Replies are checked for
// sequence and port by libmnl's mnl_cb_run2.
#include <cstdint>
#include <string>
#include <vector>

struct mnl_socket;
struct nlmsghdr;

namespace netlink {

// How an exchange ended: error 0 or an errno value, and the kernel's own
// words when it sent an extended acknowledgement.
struct Status {
    int error = 0;
    std::string message;
    explicit operator bool() const { return error == 0; }
};

// Takes the data messages of a dump. start() runs before every attempt, so a
// dump the kernel interrupted and that is made again keeps nothing from before.
class DumpReceiver {
public:
    virtual void start() = 0;
    virtual void take(const nlmsghdr *message) = 0;
    // True ends the dump early with ECANCELED; the socket closes itself.
    virtual bool enough() const { return false; }
    // True lets take() run on a thread of the socket's own, in order, while
    // the dump's caller waits for the kernel's next replies: a long dump is
    // then read as fast as the kernel writes it. Not with enough().
    virtual bool takesOnAnyThread() const { return false; }

protected:
    ~DumpReceiver() = default;
};

// Takes notifications as they are read.
class NotificationReceiver {
public:
    virtual void take(const nlmsghdr *message) = 0;

protected:
    ~NotificationReceiver() = default;
};

class Socket {
public:
    Socket();
    ~Socket();
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    // A socket for requests: strict-checked dumps and extended
    // acknowledgements where the kernel has them. Returns 0 or errno.
    int open();
    // A non-blocking socket that receives the notifications of `groups`
    // (RTMGRP_* bits), with room for `receiveBuffer` bytes of them.
    int listen(unsigned groups, int receiveBuffer);
    bool isOpen() const { return socket_ != nullptr; }
    void close();
    // For poll or a socket notifier; -1 when closed.
    int fd() const;

    // Sends the dump request (its flags and sequence are set here) and hands
    // every reply to `receiver`. A dump the kernel marks as interrupted by a
    // change is made again, a few times at most. After a failure that leaves
    // replies unread, the socket closes itself; open() again to go on.
    Status dump(nlmsghdr *request, DumpReceiver &receiver);
    // Sends a change request and waits for the kernel's acknowledgement.
    Status change(nlmsghdr *request);
    // Sends a request that is not a dump and hands its reply to `receiver`.
    Status ask(nlmsghdr *request, DumpReceiver &receiver);
    // Sends the change requests laid one after another in `requests` (their
    // flags and sequence are set here) in one datagram, and puts each one's
    // acknowledgement in `answers`, in order. The kernel drops
    // acknowledgements that find the receive buffer full, so keep a batch to
    // a hundred requests or so.
    Status changeAll(char *requests, std::size_t length, std::vector<Status> &answers);
    // Reads every queued notification without blocking. ENOBUFS when the
    // kernel dropped some for lack of room (or one was cut short): what was
    // read is incomplete, and a full dump is needed.
    Status drain(NotificationReceiver &receiver);

private:
    // The next datagram from the kernel into `buffer`: its length, or minus
    // the errno after closing the socket.
    long receiveReply(std::vector<char> &buffer);
    Status exchange(nlmsghdr *request, DumpReceiver *receiver);
    Status exchangeAhead(nlmsghdr *request, DumpReceiver &receiver);
    Status setUp(int flags);

    mnl_socket *socket_ = nullptr;
    unsigned portId_ = 0;
    unsigned sequence_ = 0;
    std::vector<char> buffer_;
};

} // namespace netlink
