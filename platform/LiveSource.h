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
    // Kernel dumps made so far: what an answer cost.
    unsigned long long dumpCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace net
