/*
 * Small inline helpers that read the monotonic clock, time a callable, rank samples and print peak
 * memory; none keeps state between calls.
 */
#pragma once
// Clocks and figures the benchmark modes share.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// The monotonic clock, as churn_feed logs it.
inline long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Of 4 sorted values, share 0.5 gives index 2, the third smallest. Share 1.0 would point past
    // the end, so the cap makes it the maximum.
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

inline double MillisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline void PrintPeakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_kb %ld\n", usage.ru_maxrss);
}
