#pragma once
// When to apply after a burst of events.
#include <chrono>
#include <optional>

namespace routetool {

// A link flap brings a dozen notifications; the pass runs once, `quiet` after
// the last of them, yet no later than `longest` after the first, so that
// events that never pause still get a pass now and then.
class Coalescer {
public:
    using Clock = std::chrono::steady_clock;

    explicit Coalescer(Clock::duration quiet = std::chrono::milliseconds(200),
                       Clock::duration longest = std::chrono::seconds(1))
        : quiet_(quiet), longest_(longest)
    {
    }

    // Something happened at `now`.
    void note(Clock::time_point now);
    // A pass is wanted at `at`, unless events want one sooner.
    void retryAt(Clock::time_point at);
    // When the next pass is due, or nothing when none is wanted.
    std::optional<Clock::time_point> due() const { return due_; }
    // The pass began: events from now on start a new burst.
    void passed() { first_.reset(), due_.reset(); }

private:
    Clock::duration quiet_;
    Clock::duration longest_;
    std::optional<Clock::time_point> first_;
    std::optional<Clock::time_point> due_;
};

} // namespace routetool
