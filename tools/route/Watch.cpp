#include "Watch.h"

#include "Apply.h"
#include "ChangeFeed.h"
#include "Coalesce.h"
#include "Descriptor.h"
#include "Elevate.h"
#include "PassLog.h"
#include "StoreWatch.h"
#include "SystemdNotify.h"

#include "platform/RouteToolText.h"

#include <malloc.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace routetool {

namespace {

using Clock = Coalescer::Clock;

// A failed pass (store unreadable, kernel not answering) is tried again this much later.
constexpr auto RetryAfter = std::chrono::seconds(2);
// A first pass still running after this long says READY=1 and goes on, so a
// large store never outlasts a Type=notify unit's start timeout.
constexpr auto ReadyWithin = std::chrono::seconds(2);
// Stored routes from which a pass's memory is given back after it: that takes
// half a millisecond, as much as a small pass.
constexpr std::size_t GiveBackFrom = 1024;

void Log(const std::string &line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A pass's lines, written a block at a time: a pass over a large store can
// have a line for every stored route.
class LogBlock {
public:
    ~LogBlock() { write(); }
    void add(const std::string &line)
    {
        block_ += line;
        block_ += '\n';
        if (block_.size() >= 64 * 1024)
            write();
    }

private:
    void write()
    {
        std::fwrite(block_.data(), 1, block_.size(), stderr);
        block_.clear();
    }
    std::string block_;
};

int Fatal(const std::string &what, const Outcome &outcome)
{
    Log("The stored routes could not be watched: " + what + outcome.text);
    return 1;
}

// SIGTERM and SIGINT, blocked and read from a descriptor, so that a pass
// ends between two requests to the kernel, never inside one.
int StopSignals()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    if (sigprocmask(SIG_BLOCK, &stop, nullptr) < 0)
        return -1;
    return ::signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
}

class Watcher {
public:
    explicit Watcher(const Store &store) : store_(store), storeWatch_(store.path()) {}

    int run()
    {
        if (signals_.get() < 0 || timer_.get() < 0)
            return Fatal("", FromErrno(errno));
        // Watching starts before the first pass, so nothing between them is missed.
        if (Outcome opened = feed_.open(); !opened)
            return Fatal("", opened);
        if (Outcome opened = storeWatch_.open(); !opened)
            return Fatal("Cannot watch " + store_.path() + ": ", opened);
        if (!pass())
            return stopped();
        ready();
        return loop();
    }

private:
    int loop()
    {
        pollfd fds[] = {{signals_.get(), POLLIN, 0}, {feed_.fd(), POLLIN, 0}, {storeWatch_.fd(), POLLIN, 0},
                        {timer_.get(), POLLIN, 0}};
        for (;;) {
            if (::poll(fds, std::size(fds), -1) < 0) {
                if (errno == EINTR)
                    continue;
                return Fatal("", FromErrno(errno));
            }
            if (fds[0].revents)
                return stopped();
            if (fds[1].revents) {
                if (Outcome read = readFeed(); !read)
                    return Fatal("", read);
            }
            if (fds[2].revents && storeWatch_.drain())
                coalescer_.note(Clock::now());
            if (fds[3].revents) {
                std::uint64_t expirations;
                [[maybe_unused]] const ssize_t ignored = ::read(timer_.get(), &expirations, sizeof expirations);
                if (coalescer_.due() && *coalescer_.due() <= Clock::now() && !pass())
                    return stopped();
            }
            armTimer();
        }
    }

    Outcome readFeed()
    {
        ChangeFeed::News news;
        if (Outcome read = feed_.drain(news); !read)
            return read;
        // With notifications lost, any of them may have mattered. Said once
        // before the pass that follows, however often the kernel says it.
        if (news.lost && !lost_)
            Log("Route notifications were lost; applying the store again.");
        lost_ |= news.lost;
        if (news.relevant || news.lost)
            coalescer_.note(Clock::now());
        // Routes may have gone without a word: who holds a taken key is looked up again.
        if (news.links || news.lost) {
            holders_.clear();
            ipHolders_.clear();
        }
        for (const RouteKey &key : news.touched) {
            holders_.erase(key);
            ipHolders_.erase(key);
        }
        return {};
    }

    // The store is read again on every pass, so a DELETE that has rewritten
    // it is never undone. False when a stop signal ended the pass; what it
    // added stays, and the next start adds the rest.
    bool pass()
    {
        coalescer_.passed();
        lost_ = false;
        const Clock::time_point start = Clock::now();
        ApplyOptions options;
        options.holders = &holders_;
        options.ipHolders = &ipHolders_;
        options.interrupt = [&] {
            if (!ready_ && Clock::now() - start >= ReadyWithin)
                ready();
            return stopWaiting();
        };
        ApplyPass applied;
        Outcome outcome = ApplyStore(store_, applied, options);
        if (applied.interrupted)
            return false;
        if (!outcome)
            outcome.text = "The stored routes could not be restored: " + outcome.text;
        {
            LogBlock block;
            log_.say(outcome, applied, [&](const std::string &line) { block.add(line); });
        }
        const bool large = applied.keys.size() >= GiveBackFrom;
        if (!outcome)
            coalescer_.retryAt(Clock::now() + RetryAfter);
        else if (feed_.watchKeys(std::move(applied.keys)))
            coalescer_.note(Clock::now());
        // A large store's pass leaves memory the allocator would keep: given
        // back, so that between passes the watcher holds what it needs.
        applied = {};
        if (large)
            ::malloc_trim(0);
        return true;
    }

    bool stopWaiting() const
    {
        pollfd signal{signals_.get(), POLLIN, 0};
        return ::poll(&signal, 1, 0) == 1;
    }

    void ready()
    {
        if (!ready_)
            NotifySystemd("READY=1");
        ready_ = true;
    }

    static int stopped()
    {
        NotifySystemd("STOPPING=1");
        return 0;
    }

    void armTimer()
    {
        itimerspec when{};
        if (const auto due = coalescer_.due()) {
            const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(due->time_since_epoch());
            when.it_value.tv_sec = since.count() / 1000000000;
            when.it_value.tv_nsec = since.count() % 1000000000;
            if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
                when.it_value.tv_nsec = 1;  // zero would disarm
        }
        ::timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &when, nullptr);
    }

    const Store &store_;
    Descriptor signals_{StopSignals()};
    Descriptor timer_{::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)};
    ChangeFeed feed_;
    StoreWatch storeWatch_;
    Coalescer coalescer_;
    PassLog log_;
    RoutesByKey holders_;  // who held taken keys of stored routes, while no notification names them
    RoutesByKey ipHolders_;  // the same for the second file's routes
    bool lost_ = false;    // since the last pass
    bool ready_ = false;   // READY=1 said
};

} // namespace

int Watch(const Store &store)
{
    if (!HasNetAdmin()) {
        Log(routetext::Fill(routetext::WatchFailed, {routetext::Fill(routetext::ApplyIsForRoot, {"APPLY --watch"})}));
        return 1;
    }
    return Watcher(store).run();
}

} // namespace routetool
