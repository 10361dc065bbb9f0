/*
 * Reserves a loopback port by binding a socket without listening on it, and keeps that socket open
 * so the port stays taken.
 */
#include "support/ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

int BindWithoutListening()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, so the kernel picks a free one and getsockname reads it back.
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("bind failed");
    }
    return ntohs(address.sin_port); // the socket stays open until the process ends
}

} // namespace

int ClosedLocalPort()
{
    // A static local binds once; later calls return the same port.
    static const int port = BindWithoutListening();
    return port;
}
