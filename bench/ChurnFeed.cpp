// Feeds `ip -force -batch -` a steady stream of route changes:
//   churn_feed RATE SECONDS LOG > pipe
// One change every 1/RATE s for SECONDS: adds of host routes 11.x.y.z/32
// numbered from 0, each deleted again once 2 s of later ones were added, so
// the table neither grows nor shrinks after the first seconds. Before that,
// the slots a delete would take add routes in 12.0.0.0/8. LOG gets
// "NUMBER NANOSECONDS" for each add of an 11.x.y.z route as it is written,
// on the monotonic clock, for the window side to match.
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void PrintAddress(FILE *out, int first, long number)
{
    std::fprintf(out, "%d.%ld.%ld.%ld/32", first, number >> 16 & 255, number >> 8 & 255, number & 255);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: churn_feed RATE SECONDS LOG\n");
        return 2;
    }
    const long rate = std::atol(argv[1]);
    const long total = rate * std::atol(argv[2]);
    FILE *log = std::fopen(argv[3], "w");
    if (rate <= 0 || !log)
        return 2;
    const long lag = rate; // deletes follow adds by 2 s: half the changes are adds
    const long long step = 1000000000LL / rate;
    const long long start = Now();
    for (long change = 0; change < total; ++change) {
        const long long due = start + change * step;
        const timespec at{time_t(due / 1000000000LL), long(due % 1000000000LL)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        const long number = change / 2;
        if (change % 2 == 0) {
            std::fputs("route add ", stdout);
            PrintAddress(stdout, 11, number);
            std::fputs(" via 192.0.2.254 dev veth0\n", stdout);
            std::fflush(stdout);
            std::fprintf(log, "%ld %lld\n", number, Now());
        } else if (number >= lag) {
            std::fputs("route del ", stdout);
            PrintAddress(stdout, 11, number - lag);
            std::fputs("\n", stdout);
            std::fflush(stdout);
        } else {
            std::fputs("route add ", stdout);
            PrintAddress(stdout, 12, number);
            std::fputs(" dev veth0\n", stdout);
            std::fflush(stdout);
        }
    }
    std::fclose(log);
    return 0;
}
