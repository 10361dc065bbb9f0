// Times the live source over the kernel table of the namespace it runs in:
//   live_dump_bench REPS
// prints the first dump, REPS full dumps (what every change cost when the
// table was read again), REPS single route changes applied from their
// notification, bursts of 1000 changes applied at once, and the cost of one
// answer while nothing changed. Only this process's CPU time is counted: the
// `ip` that makes the changes is another process.
#include "platform/LiveSource.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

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
        net::LiveSource fresh;
        std::printf("full_dump_ms %.1f\n", MillisecondsOf([&] { fresh.current(); }));
    }
    const auto dumps = source.dumpCount();
    // A change in the main table is applied from its notification. Rows stay
    // in kernel order, so a route at the end of the table moves no rows and
    // one at its start moves them all.
    for (const char *where : {"end", "start"}) {
        const std::string prefix = where == std::string("end") ? "198.18.255.0/24" : "9.0.0.0/24";
        for (int i = 0; i < reps; ++i) {
            const std::string change = i % 2 ? "ip route del " + prefix : "ip route add " + prefix + " dev lo";
            if (std::system(change.c_str()) != 0)
                return 1;
            std::printf("single_change_%s_ms %.3f\n", where, MillisecondsOf([&] { source.update(); }));
        }
    }
    // Bursts of 1000 changes (adds and deletes) read and applied at once.
    const char *batch = "/tmp/live-dump-bench-batch";
    for (int i = 0; i < reps; ++i) {
        FILE *file = std::fopen(batch, "w");
        if (!file)
            return 1;
        for (int k = 0; k < 500; ++k)
            std::fprintf(file, "route %s 198.19.%d.%d/32 dev lo\n", i % 2 ? "del" : "add", k / 250, k % 250);
        for (int k = 0; k < 500; ++k)
            std::fprintf(file, "route %s 198.19.%d.%d/32 dev lo\n", i % 2 ? "add" : "del", 10 + k / 250, k % 250);
        std::fclose(file);
        if (i == 0) {
            // The second half deletes what is not there yet: add it first.
            std::system("awk '/^route del/ { $2 = \"add\"; print }' /tmp/live-dump-bench-batch > /tmp/live-dump-bench-seed;"
                        "ip -batch /tmp/live-dump-bench-seed");
            source.update();
        }
        if (std::system((std::string("ip -batch ") + batch).c_str()) != 0)
            return 1;
        std::printf("burst_1000_ms %.1f\n", MillisecondsOf([&] { source.update(); }));
    }
    std::remove(batch);
    std::remove("/tmp/live-dump-bench-seed");
    std::printf("dumps_during_changes %llu\n", source.dumpCount() - dumps);
    std::printf("applied %llu\n", source.appliedCount());
    constexpr int kQuiet = 1000000;
    const auto quietDumps = source.dumpCount();
    double quiet = MillisecondsOf([&] {
        for (int i = 0; i < kQuiet; ++i)
            source.current();
    });
    std::printf("quiet_answer_ns %.0f\n", quiet * 1e6 / kQuiet);
    std::printf("quiet_dumps %llu\n", source.dumpCount() - quietDumps);
    return 0;
}
