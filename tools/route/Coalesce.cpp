/*
 * Events postpone the pass up to a cap; a retry never does.
 */
#include "Coalesce.h"

#include <algorithm>

namespace routetool {

void Coalescer::note(Clock::time_point now)
{
    if (!first_)
        first_ = now;
    // By default, events at 0 and 900 ms give min(1100, 1000).
    due_ = std::min(now + quiet_, *first_ + longest_);
}

void Coalescer::retryAt(Clock::time_point at)
{
    due_ = due_ ? std::min(*due_, at) : at;
}

} // namespace routetool
