#pragma once
// The kernel's view of the network, read over rtnetlink and kept current by
// change notifications.
#include "NetworkSource.h"

#include <memory>
#include <string>

namespace net {

class LiveSource : public NetworkSource {
public:
    struct Files {
        std::string resolvConf = "/etc/resolv.conf";
        std::string resolvedUpstream = "/run/systemd/resolve/resolv.conf";
    };

    LiveSource();
    explicit LiveSource(Files files);
    ~LiveSource() override;

    // Re-reads the kernel tables only when a notification said they changed.
    const Snapshot &current() override;
    // A failure code while the kernel's tables cannot be read (no socket,
    // a failed dump): the call then fails as the system's own would.
    std::optional<DWORD> forcedAnswer(Call call) const override;
    // Kernel dumps made so far: what an answer cost.
    unsigned long long dumpCount() const;
    // Kernel messages left out because they could not be read.
    unsigned long long unreadableCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace net
