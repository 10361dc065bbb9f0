#pragma once
// The kernel's notifications that may let a stored route in again: a link
// coming up, an IPv4 address added, a main-table IPv4 route removed.
#include "Outcome.h"

#include <string>
#include <unordered_map>

struct mnl_socket;
struct nlmsghdr;

namespace routetool {

class ChangeFeed {
public:
    ChangeFeed() = default;
    ~ChangeFeed();
    ChangeFeed(const ChangeFeed &) = delete;
    ChangeFeed &operator=(const ChangeFeed &) = delete;

    Outcome open();
    int fd() const;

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
    static int OnMessage(const nlmsghdr *message, void *data);
    bool relevant(const nlmsghdr *message);
    bool linkCameUp(const nlmsghdr *message);

    mnl_socket *socket_ = nullptr;
    std::unordered_map<int, Link> links_;
    bool found_ = false;
};

} // namespace routetool
