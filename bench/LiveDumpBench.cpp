// Times the live source over the kernel table of the namespace it runs in:
//   live_dump_bench REPS
// prints the first dump, REPS re-dumps after a route change, and the cost of
// one answer while nothing changed.
#include "LiveSource.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
double CpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Wall time; the process's own CPU time (user and kernel) goes to stdout beside it,
// since on a busy machine the wall time mostly measures the wait for a core.
double MillisecondsOf(const std::function<void()> &work)
{
    const double cpu = CpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("cpu_ms %.1f\n", CpuMilliseconds() - cpu);
    return wall;
}
} // namespace

int main(int argc, char **argv)
{
    int reps = argc > 1 ? std::atoi(argv[1]) : 5;
    net::LiveSource source;
    std::printf("first_dump_ms %.1f\n", MillisecondsOf([&] { source.current(); }));
    std::printf("routes %zu\n", source.current().routes.size());
    for (int i = 0; i < reps; ++i) {
        // A change in the main table makes the next answer dump the routes again.
        const char *change = i % 2 ? "ip route del 198.18.255.0/24" : "ip route add 198.18.255.0/24 dev lo";
        if (std::system(change) != 0)
            return 1;
        std::printf("redump_ms %.1f\n", MillisecondsOf([&] { source.current(); }));
    }
    constexpr int kQuiet = 1000000;
    auto dumps = source.dumpCount();
    double quiet = MillisecondsOf([&] {
        for (int i = 0; i < kQuiet; ++i)
            source.current();
    });
    std::printf("quiet_answer_ns %.0f\n", quiet * 1e6 / kQuiet);
    std::printf("quiet_dumps %llu\n", source.dumpCount() - dumps);
    return 0;
}
