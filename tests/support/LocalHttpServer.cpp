/*
 * Serves canned replies on loopback from background threads. One thread accepts connections and
 * starts workers, which read a request head, record it, pick a reply by path, wait while replies
 * are held, then answer and close. One mutex guards the replies, requests, client descriptors and
 * flags, and a condition variable wakes waiting workers on release or shutdown. The destructor
 * joins the threads before it closes the listening socket and the pipe.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace {

const char *Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a vanished peer into an
// error return; without it SIGPIPE could end the test program.
void SendAll(int fd, const std::string &data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += std::size_t(n);
    }
}

} // namespace

LocalHttpServer::LocalHttpServer()
{
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr *>(&address), length) != 0
        || listen(listenFd_, 16) != 0
        || getsockname(listenFd_, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || pipe2(wakeFds_, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot start the local HTTP server");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer()
{
    {
        // A worker may be blocked in recv or waiting for release: the shutdown ends the first,
        // stopping_ and the notification the second.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (int fd : clients_)
            shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    // The byte wakes the acceptor, which polls the pipe beside the listening socket with no time
    // limit.
    [[maybe_unused]] ssize_t n = write(wakeFds_[1], "x", 1);
    // The acceptor is joined first because it adds to workers_; after that the list no longer
    // changes.
    acceptor_.join();
    for (std::thread &worker : workers_)
        worker.join();
    close(listenFd_);
    close(wakeFds_[0]);
    close(wakeFds_[1]);
}

std::string LocalHttpServer::url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::reply(const std::string &path, const HttpReply &reply)
{
    std::lock_guard lock(mutex_);
    replies_[path] = reply;
}

void LocalHttpServer::hold()
{
    std::lock_guard lock(mutex_);
    held_ = true;
}

void LocalHttpServer::release()
{
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

std::vector<std::string> LocalHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void LocalHttpServer::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex_);
        // A connection can be accepted just as destruction begins. The destructor has then been
        // through clients_ already and would not shut this one down.
        if (stopping_) {
            close(fd);
            return;
        }
        clients_.push_back(fd);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

bool LocalHttpServer::readHead(int fd, std::string &head)
{
    char buffer[1024];
    // The blank line may be split between two reads, so the whole head is searched again.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        head.append(buffer, std::size_t(n));
    }
    return true;
}

void LocalHttpServer::serve(int fd)
{
    std::string head;
    if (readHead(fd, head)) {
        std::unique_lock lock(mutex_);
        // Recorded before the wait, so a test can see a request whose reply is still held.
        requests_.push_back(head);
        // In "GET /a HTTP/1.1" start is 4 and the next space is at 6, which gives /a.
        const std::size_t start = head.find(' ') + 1;
        const std::string path = head.substr(start, head.find(' ', start) - start);
        const auto found = replies_.find(path);
        // A copy, since the wait gives up the mutex and reply() may then change the entry.
        const HttpReply reply = found != replies_.end()
                                    ? found->second
                                    : HttpReply{404, "<html><body>Not Found</body></html>", {}, false, false};
        changed_.wait(lock, [&] { return stopping_ || (!held_ && !reply.neverAnswer); });
        if (!stopping_) {
            // Sending without the mutex keeps a slow client from blocking the other threads.
            lock.unlock();
            std::string response = "HTTP/1.0 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
            for (const std::string &header : reply.headers)
                response += header + "\r\n";
            // With no length given, the closed connection marks the end of the body.
            if (!reply.omitLength)
                response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            response += "\r\n";
            SendAll(fd, response + reply.body);
        }
    }
    std::lock_guard lock(mutex_);
    // Removed and closed under one lock; otherwise the destructor could shut down a descriptor
    // number already reused.
    clients_.erase(std::find(clients_.begin(), clients_.end(), fd));
    close(fd);
}
