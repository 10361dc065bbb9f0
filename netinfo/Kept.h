#pragma once
// A value derived from IP Helper answers, kept while the network state it was
// read from stays the same. The look-ups run once per row of lists with up to
// a million rows; reading and walking the adapter lists for each row would
// cost far more than the rows themselves.
#include "platform/NetworkSource.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

template <typename Value>
class Kept {
public:
    // The value for the current state, built by `build` when the state
    // changed since the last build. A forced answer is not part of the state,
    // so while any of `calls` has one, the value is built afresh each time.
    template <typename Build>
    const Value &get(std::initializer_list<net::Call> calls, Build build)
    {
        net::NetworkSource &source = net::CurrentSource();
        // Read before building: a change during the build makes the next call rebuild.
        const unsigned long long generation = source.current().generation;
        const bool forced = std::any_of(calls.begin(), calls.end(),
                                        [&](net::Call call) { return source.forcedAnswer(call).has_value(); });
        if (forced) {
            fresh_ = build();
            return *fresh_;
        }
        if (!value_ || source_ != &source || generation_ != generation) {
            value_ = build();
            source_ = &source;
            generation_ = generation;
        }
        return *value_;
    }

private:
    std::optional<Value> value_;
    std::optional<Value> fresh_;
    const net::NetworkSource *source_ = nullptr;
    unsigned long long generation_ = 0;
};
