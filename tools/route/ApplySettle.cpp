#include "ApplySettle.h"

#include "Parse.h"
#include "platform/RouteToolText.h"

#include <linux/rtnetlink.h>
#include <net/if.h>

#include <algorithm>
#include <cerrno>
#include <ranges>
#include <tuple>
#include <unordered_map>

namespace routetool {

namespace {

// A listed route is the stored one when it has its key and nexthop; a stored
// line without an interface (ifIndex 0) is satisfied on any.
bool Satisfies(const net::Route &listed, const net::Prefix &destination, const net::Address &gateway,
               std::uint32_t metric, std::uint32_t ifIndex)
{
    return listed.type == net::RouteType::Unicast && listed.tos == 0 && listed.destination == destination &&
           listed.gateway() == gateway && listed.metric == metric && (ifIndex == 0 || listed.ifIndex() == ifIndex);
}

bool Satisfies(const net::Route &listed, const net::Route &wanted)
{
    return Satisfies(listed, wanted.destination, wanted.gateway(), wanted.metric, wanted.ifIndex());
}

// A stored route by its key, then the rest of it: the stored routes of a key
// are found by a binary search, and a repeated line sits right after its
// first occurrence. Stored routes are IPv4; the addresses in host order, as
// they compare.
struct Ordered {
    std::uint32_t destination = 0;
    std::uint8_t length = 0;
    std::uint32_t metric = 0;
    std::uint32_t gateway = 0;
    std::uint32_t at = 0;  // the stored route, or its attempt
    auto key() const { return std::tuple(destination, length, metric); }
    auto route() const { return std::tuple(destination, length, metric, gateway); }
};

// Stored routes to ask the kernel about, with the attempts they settle.
struct Asking {
    std::vector<std::size_t> at;
    std::vector<net::Route> routes;
    void push(std::size_t index, const net::Route &route) { at.push_back(index), routes.push_back(route); }
};

// One pass over the attempts: which to ask about, what the kernel said.
class Pass {
public:
    Pass(ApplyPass &pass, const ApplyOptions &options) : pass_(pass), options_(options) {}

    Outcome run(std::vector<StoredRoute> &routes, std::vector<std::size_t> &kept)
    {
        if (const int error = socket_.open())
            return FromErrno(error);
        Listing listed;
        if (routes.size() >= ListFrom) {
            if (Outcome outcome = list(routes, listed); !outcome)
                return outcome;
        }
        makeAttempts(routes, listed, kept);
        markRepeats(attempts().size(), [&](std::size_t at) -> const StoredRoute & { return attempts()[at].route; });
        Asking taken;
        for (bool added = true; added;) {
            Outcome asked = round(taken, added);
            if (!asked || pass_.interrupted)
                return asked;
        }
        if (Outcome resolved = resolve(taken); !resolved)
            return resolved;
        settleRepeats();
        return {};
    }

private:
    // A line repeated in the store is settled by its first occurrence. Sorted
    // rather than hashed: one block for the whole store, no node per route.
    template <typename RouteAt>
    void markRepeats(std::size_t count, const RouteAt &routeAt)
    {
        order_.clear();
        order_.reserve(count);
        for (std::size_t at = 0; at < count; ++at) {
            const StoredRoute &route = routeAt(at);
            order_.push_back({route.destination.address.v4(), route.destination.length, route.metric,
                              route.gateway.v4(), static_cast<std::uint32_t>(at)});
        }
        std::ranges::sort(order_, [&](const Ordered &a, const Ordered &b) {
            if (a.route() != b.route())
                return a.route() < b.route();
            const int names = routeAt(a.at).ifName.compare(routeAt(b.at).ifName);
            return names != 0 ? names < 0 : a.at < b.at;
        });
        first_.assign(count, 0);
        for (std::size_t n = 0; n < order_.size(); ++n) {
            const std::uint32_t at = order_[n].at;
            const bool repeat = n > 0 && routeAt(order_[n - 1].at) == routeAt(at);
            first_[at] = repeat ? first_[order_[n - 1].at] : at;
        }
    }

    void settleRepeats()
    {
        for (std::size_t at = 0; at < attempts().size(); ++at) {
            if (first_[at] == at)
                continue;
            StoredAttempt &repeat = attempts()[at];
            const StoredAttempt &first = attempts()[first_[at]];
            repeat.state = first.state == StoredAttempt::Added ? StoredAttempt::Present : first.state;
            repeat.outcome = first.outcome;
            repeat.holder = first.holder;
        }
    }

    // What one listing of the table said of the stored routes.
    struct Listing {
        std::vector<bool> present;  // empty when the table was not listed
        std::unordered_map<std::size_t, std::string> holders;  // the first route listed with the key
    };

    // Finds the stored routes the table holds, or whose key another route
    // holds, when the table is small enough to list; the rest are asked about.
    // Each listed route is looked up as read, and copied only when it holds a
    // stored route's key without being that route.
    Outcome list(const std::vector<StoredRoute> &routes, Listing &listed)
    {
        markRepeats(routes.size(), [&](std::size_t at) -> const StoredRoute & { return routes[at]; });
        const auto restart = [&] {
            listed.present.assign(routes.size(), false);
            listed.holders.clear();
        };
        const auto use = [&](const net::Route &route) {
            if (route.tos != 0)
                return;  // no stored route has one
            const auto key = std::tuple(route.destination.address.v4(), route.destination.length, route.metric);
            const auto [from, to] = std::ranges::equal_range(order_, key, {}, &Ordered::key);
            for (const Ordered &stored : std::ranges::subrange(from, to)) {
                const std::size_t at = stored.at;
                const StoredRoute &wanted = routes[at];
                std::uint32_t ifIndex = 0;
                if (first_[at] != at || !wantedIfIndex(wanted.ifName, ifIndex))
                    continue;
                if (Satisfies(route, wanted.destination, wanted.gateway.unspecified() ? net::Address{} : wanted.gateway,
                              wanted.metric, ifIndex))
                    listed.present[at] = true;
                else if (!listed.holders.contains(at))
                    listed.holders.emplace(at, HolderText(route));
            }
        };
        const Outcome outcome = ListRoutes(socket_, restart, use, std::min(ListPerStored * routes.size(), ListAtMost));
        if (outcome.error == ECANCELED) {
            listed = {};
            const int error = socket_.open();
            return error ? FromErrno(error) : Outcome{};
        }
        if (!outcome)
            return outcome;
        for (std::size_t at = 0; at < routes.size(); ++at)
            listed.present[at] = listed.present[first_[at]];
        return {};
    }

    // An attempt for each stored route but those the table was seen to hold.
    void makeAttempts(std::vector<StoredRoute> &routes, Listing &listed, std::vector<std::size_t> &kept)
    {
        const auto present = [&](std::size_t at) { return !listed.present.empty() && listed.present[at]; };
        attempts().reserve(routes.size() - std::ranges::count(listed.present, true));
        for (std::size_t at = 0; at < routes.size(); ++at) {
            if (present(at))
                continue;
            kept.push_back(at);
            StoredAttempt &attempt = attempts().emplace_back(std::string(), std::move(routes[at]), StoredAttempt::Failed);
            if (const auto held = listed.holders.find(at); held != listed.holders.end()) {
                attempt.state = StoredAttempt::Held;
                attempt.holder = std::move(held->second);
            }
        }
    }

    // The interface a stored route names, 0 for none; false when it names one
    // that is not there, which asking about it says.
    bool wantedIfIndex(const std::string &name, std::uint32_t &ifIndex)
    {
        ifIndex = name.empty() ? 0 : interfaceIndex(name);
        return name.empty() || ifIndex != 0;
    }

    // The failed routes, checked and then added where missing. `added` tells
    // whether another round may help; keys taken by other routes go to `taken`.
    Outcome round(Asking &taken, bool &added)
    {
        added = false;
        const Asking asking = failedRoutes();
        std::vector<Outcome> answers;
        if (Outcome asked = offer(asking, Offer::Check, answers); !asked || pass_.interrupted)
            return asked;
        Asking missing;
        for (std::size_t n = 0; n < answers.size(); ++n) {
            if (answers[n].error == EEXIST)
                settle(asking.at[n], StoredAttempt::Present, {});
            else if (answers[n].error == ENOENT)
                missing.push(asking.at[n], asking.routes[n]);
            else
                settle(asking.at[n], StoredAttempt::Failed, std::move(answers[n]));
        }
        if (Outcome asked = offer(missing, Offer::Add, answers); !asked || pass_.interrupted)
            return asked;
        for (std::size_t n = 0; n < answers.size(); ++n) {
            if (answers[n]) {
                settle(missing.at[n], StoredAttempt::Added, {});
                added = true;
            } else if (answers[n].error == EEXIST) {
                settle(missing.at[n], StoredAttempt::Held, {});
                taken.push(missing.at[n], missing.routes[n]);
            } else {
                settle(missing.at[n], StoredAttempt::Failed, std::move(answers[n]));
            }
        }
        return {};
    }

    Outcome offer(const Asking &asking, Offer kind, std::vector<Outcome> &answers)
    {
        Outcome asked = OfferRoutes(socket_, asking.routes, kind, answers, options_.interrupt);
        pass_.interrupted = asked && answers.size() < asking.routes.size();
        return asked;
    }

    Asking failedRoutes()
    {
        Asking asking;
        // Room for all at once: a route moved by a vector's growth is copied, next hops and all.
        asking.at.reserve(attempts().size());
        asking.routes.reserve(attempts().size());
        for (std::size_t at = 0; at < attempts().size(); ++at) {
            StoredAttempt &attempt = attempts()[at];
            if (attempt.state != StoredAttempt::Failed || first_[at] != at)
                continue;
            std::uint32_t ifIndex = 0;
            if (!attempt.route.ifName.empty() && (ifIndex = interfaceIndex(attempt.route.ifName)) == 0)
                attempt.outcome = {ENODEV, routetext::Fill(routetext::NoInterface, {Printable(attempt.route.ifName)})};
            else
                asking.push(at, KernelRoute(attempt.route, ifIndex));
        }
        return asking;
    }

    // Whether a route that holds the key is the stored one after all (on
    // another interface, or added by another program), else who holds it.
    Outcome resolve(const Asking &taken)
    {
        RoutesByKey ownHolders;
        RoutesByKey &holders = options_.holders ? *options_.holders : ownHolders;
        RouteKeys unknown;
        RouteKeys takenKeys;
        for (const net::Route &route : taken.routes) {
            takenKeys.insert(KeyOf(route));
            if (!holders.contains(KeyOf(route)))
                unknown.insert(KeyOf(route));
        }
        // The route the kernel picks for the destination is mostly the holder;
        // only where it is not is the table listed.
        for (auto key = unknown.begin(); key != unknown.end() && unknown.size() <= PicksAtMost;) {
            if (std::optional<net::Route> holder = PickedHolder(socket_, *key)) {
                holders[*key] = {*holder};
                key = unknown.erase(key);
            } else {
                ++key;
            }
        }
        if (!socket_.isOpen()) {
            if (const int error = socket_.open())
                return FromErrno(error);
        }
        if (!unknown.empty()) {
            if (Outcome listed = ListHolders(socket_, unknown, holders); !listed)
                return listed;
        }
        // Keys no longer taken are forgotten.
        std::erase_if(holders, [&](const auto &entry) { return !takenKeys.contains(entry.first); });
        for (std::size_t n = 0; n < taken.at.size(); ++n) {
            const auto found = holders.find(KeyOf(taken.routes[n]));
            if (found == holders.end() || found->second.empty()) {
                // Gone since the add was refused; its removal makes the next pass.
                settle(taken.at[n], StoredAttempt::Failed, FromErrno(EEXIST));
                holders.erase(KeyOf(taken.routes[n]));
            } else if (std::ranges::any_of(found->second, [&](const net::Route &r) { return Satisfies(r, taken.routes[n]); })) {
                settle(taken.at[n], StoredAttempt::Present, {});
            } else {
                attempts()[taken.at[n]].holder = HolderText(found->second.front());
            }
        }
        return {};
    }

    void settle(std::size_t at, StoredAttempt::State state, Outcome outcome)
    {
        if (outcome.text.empty() && outcome.error)
            outcome = FromErrno(outcome.error);
        attempts()[at].state = state;
        attempts()[at].outcome = std::move(outcome);
    }

    std::uint32_t interfaceIndex(const std::string &name)
    {
        const auto [known, fresh] = interfaces_.try_emplace(name, 0);
        if (fresh)
            known->second = if_nametoindex(name.c_str());
        return known->second;
    }

    std::vector<StoredAttempt> &attempts() { return pass_.attempts; }

    ApplyPass &pass_;
    const ApplyOptions &options_;
    netlink::Socket socket_;
    std::vector<Ordered> order_;
    std::vector<std::uint32_t> first_;  // for each attempt, the first with its route
    std::unordered_map<std::string, std::uint32_t> interfaces_;
};

} // namespace

std::string HolderText(const net::Route &route)
{
    if (!route.gateway().none())
        return "via " + net::AddressText(route.gateway());
    switch (route.type) {
    case net::RouteType::Unicast: {
        char name[IF_NAMESIZE];
        if (if_indextoname(route.ifIndex(), name))
            return "dev " + Printable(name);
        return "dev " + std::to_string(route.ifIndex());
    }
    case net::RouteType::Blackhole:
        return "blackhole";
    case net::RouteType::Unreachable:
        return "unreachable";
    case net::RouteType::Prohibit:
        return "prohibit";
    case net::RouteType::Throw:
        return "throw";
    default:
        return "type " + std::to_string(int(route.type));
    }
}

net::Route KernelRoute(const StoredRoute &stored, std::uint32_t ifIndex)
{
    return StaticRoute(stored.destination, stored.gateway, stored.metric, ifIndex);
}

Outcome SettleAttempts(ApplyPass &pass, std::vector<StoredRoute> &routes, std::vector<std::size_t> &kept,
                       const ApplyOptions &options)
{
    return Pass(pass, options).run(routes, kept);
}

} // namespace routetool
