#pragma once
// The kernel's notifications that may let a stored route in again: a link
// coming up, an IPv4 address added, a main-table IPv4 route removed.
#include "Outcome.h"

#include "NetlinkSocket.h"

#include <string>
#include <unordered_map>

namespace routetool {

class ChangeFeed : private netlink::NotificationReceiver {
public:
    Outcome open();
    int fd() const { return socket_.fd(); }

    struct News {
        bool relevant = false;  // something that may let a stored route in
        bool lost = false;      // the kernel dropped notifications (ENOBUFS)
    };
    // Reads all that is queued, without waiting.
    Outcome drain(News &news);

private:
    // A link's state as far as routes care: up, carrier, name.
    struct Link {
        unsigned flags = 0;
        std::string name;
        bool operator==(const Link &) const = default;
    };
    void take(const nlmsghdr *message) override;
    bool relevant(const nlmsghdr *message);

    netlink::Socket socket_;
    std::unordered_map<std::uint32_t, Link> links_;
    bool found_ = false;
};

} // namespace routetool
