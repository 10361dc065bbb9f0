#pragma once
// A network source a test fills in, with answers it can force per call.
#include "platform/NetworkSource.h"

#include <map>

namespace net {

class FixtureSource : public NetworkSource {
public:
    Snapshot state;
    std::map<Call, DWORD> forced;

    const Snapshot &current() override { return state; }
    std::optional<DWORD> forcedAnswer(Call call) const override
    {
        const auto found = forced.find(call);
        return found == forced.end() ? std::nullopt : std::optional<DWORD>(found->second);
    }
    // Call after changing `state` so kept look-ups are rebuilt.
    void changed() { ++state.generation; }
};

} // namespace net
