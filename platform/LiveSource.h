#pragma once
// The kernel's view of the network, read over rtnetlink and kept current by
// change notifications.
#include "platform/NetworkSource.h"

#include <memory>
#include <string>

namespace net {

class LiveSource : public NetworkSource {
public:
    struct Files {
        std::string resolvConf = "/etc/resolv.conf";
        std::string resolvedUpstream = "/run/systemd/resolve/resolv.conf";
    };
    // Room for notifications between two reads; a burst beyond it is noticed
    // and answered with a full read.
    static constexpr int kNotificationBuffer = 4 * 1024 * 1024;

    LiveSource();
    explicit LiveSource(Files files, int notificationBuffer = kNotificationBuffer);
    ~LiveSource() override;

    // Applies what the kernel sent since the last call. The tables are dumped
    // at the first call, after lost notifications, after changes that drop
    // routes or change their flags without a notification of their own (a
    // link taken down or removed, or gaining or losing its carrier, an IPv4
    // address removed, a next-hop object changed), and after an IPv6 change
    // it cannot place: a multipath route gaining or losing a hop. The rules
    // are dumped at the first call and after any rule notification.
    const Snapshot &current() override;
    // A failure code while the kernel's tables cannot be read (no socket,
    // a failed dump): the call then fails as the system's own would.
    std::optional<DWORD> forcedAnswer(Call call) const override;

    // See NetworkSource. The descriptor is the notification socket's; it
    // changes only when the socket had to be opened again.
    int changeDescriptor() override;
    unsigned long long update() override;
    void setChangeHook(std::function<void()> hook) override;
    // Route changes since `generation`, for the last 65536 of them at most;
    // "removed" means one row equal to it goes. A full read after lost
    // notifications is told as the rows it changed. Changes of the other
    // routes and of the rules are told by a flag only: they are few, read
    // them again.
    Changes changesSince(unsigned long long generation) const override;
    // A dump of the table on a socket of its own.
    int routesNow(std::uint32_t table, const std::vector<Prefix> &destinations, std::vector<Route> &routes) override;

    // Kernel dumps made so far: what an answer cost.
    unsigned long long dumpCount() const;
    // Route notifications applied to the table instead of a dump.
    unsigned long long appliedCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace net
