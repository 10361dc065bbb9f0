#include "platform/netlink/NetlinkSocket.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace netlink {

namespace {

// The kernel sends at most 32 KiB per dump part; the rest is margin.
constexpr std::size_t kBuffer = 64 * 1024;
// An interrupted dump is made again while the table keeps changing, this often at most.
constexpr int kDumpAttempts = 10;

struct Exchange {
    DumpReceiver *receiver = nullptr;
    Status status;
};

int OnData(const nlmsghdr *message, void *data)
{
    if (auto *receiver = static_cast<Exchange *>(data)->receiver)
        receiver->take(message);
    return MNL_CB_OK;
}

int ErrorAttribute(const nlattr *attribute, void *data)
{
    if (mnl_attr_get_type(attribute) == NLMSGERR_ATTR_MSG && mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) == 0)
        static_cast<Status *>(data)->message = mnl_attr_get_str(attribute);
    return MNL_CB_OK;
}

// NLMSG_ERROR carries both the plain acknowledgement (error 0) and a refusal,
// followed by the extended acknowledgement attributes when the kernel sent any.
int OnError(const nlmsghdr *message, void *data)
{
    Status &status = static_cast<Exchange *>(data)->status;
    if (mnl_nlmsg_get_payload_len(message) < sizeof(nlmsgerr)) {
        status.error = EBADMSG;
        return MNL_CB_STOP;
    }
    const auto *error = static_cast<const nlmsgerr *>(mnl_nlmsg_get_payload(message));
    status.error = -error->error;
    if (error->error != 0 && (message->nlmsg_flags & NLM_F_ACK_TLVS)) {
        unsigned offset = sizeof(nlmsgerr);
        if (!(message->nlmsg_flags & NLM_F_CAPPED))
            offset += error->msg.nlmsg_len - sizeof(nlmsghdr);
        if (offset < mnl_nlmsg_get_payload_len(message))
            mnl_attr_parse(message, offset, ErrorAttribute, &status);
    }
    return MNL_CB_STOP;
}

// The end of a dump; it may carry the error that cut the dump short.
int OnDone(const nlmsghdr *message, void *data)
{
    if (mnl_nlmsg_get_payload_len(message) >= sizeof(int)) {
        int error;
        std::memcpy(&error, mnl_nlmsg_get_payload(message), sizeof error);
        if (error < 0)
            static_cast<Exchange *>(data)->status.error = -error;
    }
    return MNL_CB_STOP;
}

// Whether the end of the exchange numbered `sequence` is among these replies.
bool HoldsEnd(const char *buffer, int length, unsigned sequence)
{
    for (auto *message = reinterpret_cast<const nlmsghdr *>(buffer); mnl_nlmsg_ok(message, length);
         message = mnl_nlmsg_next(message, &length)) {
        if (message->nlmsg_seq == sequence && (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR))
            return true;
    }
    return false;
}

// Hands the replies of one datagram to the exchange: data to its receiver,
// the end and errors to its status. mnl_cb_run2's result.
int RunReplies(const char *buffer, std::size_t length, unsigned sequence, unsigned portId, Exchange &exchange)
{
    // libmnl takes the table as writable; it only reads it.
    static auto control = [] {
        std::array<mnl_cb_t, NLMSG_MIN_TYPE> table{};
        table[NLMSG_ERROR] = OnError;
        table[NLMSG_DONE] = OnDone;
        return table;
    }();
    return mnl_cb_run2(buffer, length, sequence, portId, OnData, &exchange, control.data(), NLMSG_MIN_TYPE);
}

int OnNotification(const nlmsghdr *message, void *data)
{
    static_cast<NotificationReceiver *>(data)->take(message);
    return MNL_CB_OK;
}

// One datagram from the kernel; other senders are skipped by the caller.
struct Datagram {
    ssize_t length = -1;
    bool truncated = false;
    bool fromKernel = false;
};

Datagram Receive(int fd, std::vector<char> &buffer, int flags)
{
    sockaddr_nl sender{};
    iovec part{buffer.data(), buffer.size()};
    msghdr header{};
    header.msg_name = &sender;
    header.msg_namelen = sizeof sender;
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    Datagram got;
    got.length = recvmsg(fd, &header, flags);
    got.truncated = (header.msg_flags & MSG_TRUNC) != 0;
    got.fromKernel = header.msg_namelen == sizeof sender && sender.nl_pid == 0;
    return got;
}

// Takes the replies of a dump on a thread of its own, in the order handed
// to it, while the dump's thread waits for the kernel's next datagram.
class ReadAhead {
public:
    ReadAhead(unsigned sequence, unsigned portId, Exchange &exchange)
        : sequence_(sequence), portId_(portId), exchange_(exchange), worker_([this] { run(); })
    {
    }
    ~ReadAhead() { finish(); }

    // Queues a datagram; returns an empty buffer to receive the next one into.
    std::vector<char> hand(std::vector<char> full, std::size_t length)
    {
        std::unique_lock lock(mutex_);
        // Few datagrams wait: the kernel writes slower than they are read.
        room_.wait(lock, [this] { return queued_.size() < kQueued; });
        queued_.push_back({std::move(full), length});
        ready_.notify_one();
        if (spare_.empty())
            return std::vector<char>(kBuffer);
        std::vector<char> buffer = std::move(spare_.back());
        spare_.pop_back();
        return buffer;
    }
    // A reply that was not to this request: reading on is pointless.
    bool failed() const { return failed_; }
    // Waits until every queued datagram is taken; mnl_cb_run2's last result
    // and the errno it left.
    std::pair<int, int> finish()
    {
        if (worker_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                done_ = true;
            }
            ready_.notify_one();
            worker_.join();
        }
        return {result_, error_};
    }

private:
    static constexpr std::size_t kQueued = 16;
    struct Datagram {
        std::vector<char> buffer;
        std::size_t length;
    };

    void run()
    {
        for (;;) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return done_ || !queued_.empty(); });
            if (queued_.empty())
                return;
            Datagram next = std::move(queued_.front());
            queued_.pop_front();
            room_.notify_one();
            lock.unlock();
            // After the end, an interruption or a stranger's reply, the rest is only read.
            if (result_ > MNL_CB_STOP) {
                result_ = RunReplies(next.buffer.data(), next.length, sequence_, portId_, exchange_);
                if (result_ < 0) {
                    error_ = errno;
                    failed_ = error_ != EINTR;
                }
            }
            lock.lock();
            spare_.push_back(std::move(next.buffer));
        }
    }

    const unsigned sequence_;
    const unsigned portId_;
    Exchange &exchange_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<Datagram> queued_;
    std::vector<std::vector<char>> spare_;
    bool done_ = false;
    int result_ = MNL_CB_OK;
    int error_ = 0;
    std::atomic<bool> failed_{false};
    std::thread worker_; // last: it starts once the rest is made
};

} // namespace

Socket::Socket() = default;

Socket::~Socket()
{
    close();
}

void Socket::close()
{
    if (socket_)
        mnl_socket_close(socket_);
    socket_ = nullptr;
}

int Socket::fd() const
{
    return socket_ ? mnl_socket_get_fd(socket_) : -1;
}

Status Socket::setUp(int flags)
{
    close();
    socket_ = mnl_socket_open2(NETLINK_ROUTE, flags);
    if (!socket_)
        return {errno, {}};
    buffer_.resize(kBuffer);
    return {};
}

int Socket::open()
{
    if (Status opened = setUp(SOCK_CLOEXEC); !opened)
        return opened.error;
    // Older kernels lack these: route dumps are then filtered by the caller,
    // and a refusal has only its errno text.
    int on = 1;
    mnl_socket_setsockopt(socket_, NETLINK_EXT_ACK, &on, sizeof on);
    mnl_socket_setsockopt(socket_, NETLINK_CAP_ACK, &on, sizeof on);
    mnl_socket_setsockopt(socket_, NETLINK_GET_STRICT_CHK, &on, sizeof on);
    if (mnl_socket_bind(socket_, 0, MNL_SOCKET_AUTOPID) < 0) {
        const int error = errno;
        close();
        return error;
    }
    portId_ = mnl_socket_get_portid(socket_);
    sequence_ = static_cast<unsigned>(std::time(nullptr));
    return 0;
}

int Socket::listen(unsigned groups, int receiveBuffer)
{
    if (Status opened = setUp(SOCK_NONBLOCK | SOCK_CLOEXEC); !opened)
        return opened.error;
    // Past the system's limit where the process may; otherwise as much as it allows.
    const int fd = mnl_socket_get_fd(socket_);
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBuffer, sizeof receiveBuffer) < 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (mnl_socket_bind(socket_, groups, MNL_SOCKET_AUTOPID) < 0) {
        const int error = errno;
        close();
        return error;
    }
    portId_ = mnl_socket_get_portid(socket_);
    return 0;
}

long Socket::receiveReply(std::vector<char> &buffer)
{
    for (;;) {
        const Datagram got = Receive(mnl_socket_get_fd(socket_), buffer, 0);
        if (got.length < 0 && errno == EINTR)
            continue;
        if (got.length < 0 || got.truncated) {
            // Replies are left unread: a later exchange could not trust this socket.
            const int error = got.length < 0 ? errno : EMSGSIZE;
            close();
            return -error;
        }
        if (got.fromKernel)
            return got.length;
    }
}

Status Socket::exchange(nlmsghdr *request, DumpReceiver *receiver)
{
    request->nlmsg_seq = ++sequence_;
    if (mnl_socket_sendto(socket_, request, request->nlmsg_len) < 0)
        return {errno, {}};
    Exchange exchange{receiver, {}};
    bool interrupted = false;
    for (;;) {
        const long length = receiveReply(buffer_);
        if (length < 0)
            return {int(-length), {}};
        if (interrupted) {
            // Read to the end of the dump so the socket stays in step, then say so.
            if (HoldsEnd(buffer_.data(), int(length), sequence_))
                return {EINTR, {}};
            continue;
        }
        const int result = RunReplies(buffer_.data(), size_t(length), sequence_, portId_, exchange);
        if (result == MNL_CB_STOP)
            return exchange.status;
        if (result >= 0 && receiver && receiver->enough()) {
            close(); // the kernel drops the rest of the dump with the socket
            return {ECANCELED, {}};
        }
        if (result < 0) {
            if (errno == EINTR) {
                interrupted = true;
                if (HoldsEnd(buffer_.data(), int(length), sequence_))
                    return {EINTR, {}};
                continue;
            }
            // Not a reply to this request (ESRCH, EPROTO).
            const int error = errno;
            close();
            return {error, {}};
        }
    }
}

// As exchange(), with the replies taken on a thread of their own: the
// kernel writes the next part of the dump while this one is read. Reads to
// the end of the dump unless a reply was not to this request.
Status Socket::exchangeAhead(nlmsghdr *request, DumpReceiver &receiver)
{
    request->nlmsg_seq = ++sequence_;
    if (mnl_socket_sendto(socket_, request, request->nlmsg_len) < 0)
        return {errno, {}};
    Exchange exchange{&receiver, {}};
    ReadAhead reader(sequence_, portId_, exchange);
    std::vector<char> buffer(kBuffer);
    for (;;) {
        const long length = receiveReply(buffer);
        if (length < 0)
            return {int(-length), {}};
        const bool end = HoldsEnd(buffer.data(), int(length), sequence_);
        buffer = reader.hand(std::move(buffer), std::size_t(length));
        if (end || reader.failed())
            break;
    }
    const auto [result, error] = reader.finish();
    if (result == MNL_CB_STOP)
        return exchange.status;
    if (result < 0 && error == EINTR)
        return {EINTR, {}};
    // Not a reply to this request (ESRCH, EPROTO), or the end never came.
    close();
    return {result < 0 ? error : EBADMSG, {}};
}

Status Socket::dump(nlmsghdr *request, DumpReceiver &receiver)
{
    if (!socket_)
        return {ENOTCONN, {}};
    request->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    Status status;
    for (int attempt = 0; attempt < kDumpAttempts && socket_; ++attempt) {
        receiver.start();
        status = receiver.takesOnAnyThread() ? exchangeAhead(request, receiver) : exchange(request, &receiver);
        if (status.error != EINTR)
            break;
    }
    return status;
}

Status Socket::change(nlmsghdr *request)
{
    if (!socket_)
        return {ENOTCONN, {}};
    request->nlmsg_flags |= NLM_F_REQUEST | NLM_F_ACK;
    return exchange(request, nullptr);
}

Status Socket::ask(nlmsghdr *request, DumpReceiver &receiver)
{
    if (!socket_)
        return {ENOTCONN, {}};
    // The acknowledgement after the reply ends the exchange.
    request->nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
    receiver.start();
    return exchange(request, &receiver);
}

Status Socket::changeAll(char *requests, std::size_t length, std::vector<Status> &answers)
{
    if (!socket_)
        return {ENOTCONN, {}};
    answers.clear();
    const unsigned first = sequence_ + 1;
    int left = static_cast<int>(length);
    for (auto *message = reinterpret_cast<nlmsghdr *>(requests); mnl_nlmsg_ok(message, left);
         message = mnl_nlmsg_next(message, &left)) {
        message->nlmsg_flags |= NLM_F_REQUEST | NLM_F_ACK;
        message->nlmsg_seq = ++sequence_;
        answers.emplace_back();
    }
    if (mnl_socket_sendto(socket_, requests, length) < 0)
        return {errno, {}};
    // Each acknowledgement is a datagram of its own: many are read per call.
    constexpr std::size_t Slots = 64;
    constexpr std::size_t SlotSize = kBuffer / Slots;
    sockaddr_nl senders[Slots];
    iovec parts[Slots];
    mmsghdr headers[Slots];
    std::size_t answered = 0;
    while (answered < answers.size()) {
        for (std::size_t n = 0; n < Slots; ++n) {
            parts[n] = {buffer_.data() + n * SlotSize, SlotSize};
            headers[n] = {};
            headers[n].msg_hdr.msg_name = &senders[n];
            headers[n].msg_hdr.msg_namelen = sizeof senders[n];
            headers[n].msg_hdr.msg_iov = &parts[n];
            headers[n].msg_hdr.msg_iovlen = 1;
        }
        const int got = recvmmsg(mnl_socket_get_fd(socket_), headers, Slots, MSG_WAITFORONE, nullptr);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            close();
            return {error, {}};
        }
        for (int n = 0; n < got; ++n) {
            const msghdr &header = headers[n].msg_hdr;
            if (header.msg_flags & MSG_TRUNC) {
                close();
                return {EMSGSIZE, {}};
            }
            if (header.msg_namelen != sizeof senders[n] || senders[n].nl_pid != 0)
                continue;
            int rest = static_cast<int>(headers[n].msg_len);
            for (auto *message = static_cast<const nlmsghdr *>(parts[n].iov_base); mnl_nlmsg_ok(message, rest);
                 message = mnl_nlmsg_next(message, &rest)) {
                const unsigned index = message->nlmsg_seq - first;
                if (message->nlmsg_type != NLMSG_ERROR || message->nlmsg_pid != portId_ || index >= answers.size())
                    continue;
                Exchange exchange;
                OnError(message, &exchange);
                answers[index] = std::move(exchange.status);
                ++answered;
            }
        }
    }
    return {};
}

Status Socket::drain(NotificationReceiver &receiver)
{
    if (!socket_)
        return {ENOTCONN, {}};
    Status status;
    for (;;) {
        const Datagram got = Receive(mnl_socket_get_fd(socket_), buffer_, MSG_DONTWAIT);
        if (got.length < 0) {
            if (errno == EINTR)
                continue;
            if (errno == ENOBUFS) {
                status.error = ENOBUFS; // some were dropped; read on to empty the queue
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                status.error = errno;
            return status;
        }
        if (!got.fromKernel)
            continue;
        if (got.truncated) {
            status.error = ENOBUFS;
            continue;
        }
        // Sequence and port 0: notifications carry neither.
        mnl_cb_run2(buffer_.data(), size_t(got.length), 0, 0, OnNotification, &receiver, nullptr, 0);
    }
}

} // namespace netlink
