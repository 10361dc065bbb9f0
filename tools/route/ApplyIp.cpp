#include "ApplyIp.h"

#include "ApplySettle.h"
#include "AskedRoute.h"
#include "platform/RouteToolText.h"

#include <linux/rtnetlink.h>
#include <net/if.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <unordered_map>

namespace routetool {

namespace {

using routestore::IpStoredRoute;

// Taken keys looked up one by one before their table is listed for the rest.
constexpr std::size_t PicksAtMost = 64;

// A route in the table is the stored one when it has its key, type and next
// hop, whoever added it; a line without an interface is satisfied on any.
bool Satisfies(const net::Route &listed, const net::Route &wanted)
{
    return listed.type == wanted.type && listed.tos == 0 && KeyOf(listed) == KeyOf(wanted) &&
           listed.gateway() == wanted.gateway() && (wanted.ifIndex() == 0 || listed.ifIndex() == wanted.ifIndex());
}

struct Asking {
    std::vector<std::size_t> at;
    std::vector<net::Route> routes;
    void push(std::size_t index, const net::Route &route) { at.push_back(index), routes.push_back(route); }
};

class IpPass {
public:
    IpPass(ApplyPass &pass, const ApplyOptions &options) : pass_(pass), options_(options) {}

    Outcome run(std::vector<IpStoredRoute> &routes)
    {
        attempts().reserve(routes.size());
        for (IpStoredRoute &route : routes)
            attempts().push_back({std::string(), std::move(route), StoredAttempt::Failed, {}, {}});
        if (attempts().empty())
            return {};
        if (const int error = socket_.open())
            return FromErrno(error);
        Asking taken;
        for (bool added = true; added;) {
            Outcome asked = round(taken, added);
            if (!asked || pass_.interrupted)
                return asked;
        }
        return resolve(taken);
    }

private:
    // The failed routes: IPv4 ones checked, then the missing ones and the
    // IPv6 ones added. Keys taken by other routes go to `taken`.
    Outcome round(Asking &taken, bool &added)
    {
        added = false;
        Asking checking;
        Asking adding;
        for (std::size_t at = 0; at < attempts().size(); ++at) {
            IpAttempt &attempt = attempts()[at];
            if (attempt.state != StoredAttempt::Failed)
                continue;
            std::uint32_t ifIndex = 0;
            if (!attempt.route.ifName.empty() && (ifIndex = interfaceIndex(attempt.route.ifName)) == 0) {
                attempt.outcome = {ENODEV, routetext::Fill(routetext::NoInterface, {Printable(attempt.route.ifName)})};
                continue;
            }
            const net::Route route = KernelRoute(attempt.route, ifIndex);
            (route.family() == net::Family::V4 ? checking : adding).push(at, route);
        }
        std::vector<Outcome> answers;
        if (Outcome asked = offer(checking, Offer::Check, answers); !asked || pass_.interrupted)
            return asked;
        for (std::size_t n = 0; n < answers.size(); ++n) {
            if (answers[n].error == EEXIST)
                settle(checking.at[n], StoredAttempt::Present, {});
            else if (answers[n].error == ENOENT)
                adding.push(checking.at[n], checking.routes[n]);
            else
                settle(checking.at[n], StoredAttempt::Failed, std::move(answers[n]));
        }
        if (Outcome asked = offer(adding, Offer::Add, answers); !asked || pass_.interrupted)
            return asked;
        for (std::size_t n = 0; n < answers.size(); ++n) {
            if (answers[n]) {
                settle(adding.at[n], StoredAttempt::Added, {});
                added = true;
            } else if (answers[n].error == EEXIST) {
                settle(adding.at[n], StoredAttempt::Held, {});
                taken.push(adding.at[n], adding.routes[n]);
            } else {
                settle(adding.at[n], StoredAttempt::Failed, std::move(answers[n]));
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

    // Who holds each taken key: what the last pass found, while no
    // notification named the key; else the kernel's pick; else a listing of
    // the key's table. The stored route itself, or another route.
    Outcome resolve(const Asking &taken)
    {
        RoutesByKey ownHolders;
        RoutesByKey &holders = options_.ipHolders ? *options_.ipHolders : ownHolders;
        RouteKeys takenKeys;
        std::map<std::pair<net::Family, std::uint32_t>, RouteKeys> unknown;  // by family and table
        std::size_t unknowns = 0;
        for (const net::Route &route : taken.routes) {
            const RouteKey key = KeyOf(route);
            takenKeys.insert(key);
            if (!holders.contains(key) && unknown[{route.family(), route.table}].insert(key).second)
                ++unknowns;
        }
        for (auto &[table, keys] : unknown) {
            // The kernel picks from the main table only, as far as its rules go.
            const bool pick = table.second == net::MainTable && unknowns <= PicksAtMost;
            for (auto key = keys.begin(); pick && key != keys.end();) {
                if (std::optional<net::Route> holder = PickedHolder(socket_, *key)) {
                    holders[*key] = {*holder};
                    key = keys.erase(key);
                } else {
                    ++key;
                }
            }
            if (!socket_.isOpen()) {
                if (const int error = socket_.open())
                    return FromErrno(error);
            }
            if (keys.empty())
                continue;
            if (Outcome listed = ListHolders(socket_, table.first, table.second, keys, holders); !listed)
                return listed;
        }
        std::erase_if(holders, [&](const auto &entry) { return !takenKeys.contains(entry.first); });
        for (std::size_t n = 0; n < taken.at.size(); ++n) {
            const RouteKey key = KeyOf(taken.routes[n]);
            const auto found = holders.find(key);
            if (found == holders.end() || found->second.empty()) {
                // Gone since the add was refused; its removal makes the next pass.
                settle(taken.at[n], StoredAttempt::Failed, FromErrno(EEXIST));
                holders.erase(key);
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

    std::vector<IpAttempt> &attempts() { return pass_.ipAttempts; }

    ApplyPass &pass_;
    const ApplyOptions &options_;
    netlink::Socket socket_;
    std::unordered_map<std::string, std::uint32_t> interfaces_;
};

} // namespace

net::Route KernelRoute(const IpStoredRoute &stored, std::uint32_t ifIndex)
{
    net::Route route;
    route.destination = stored.destination;
    route.metric = KernelMetric(stored);
    route.table = stored.table;
    route.protocol = stored.protocol;
    route.type = stored.type;
    route.source = stored.source;
    route.scope = RT_SCOPE_UNIVERSE;
    if (stored.type == net::RouteType::Unicast) {
        net::NextHop hop;
        if (!stored.gateway.unspecified())
            hop.gateway = stored.gateway;
        hop.ifIndex = ifIndex;
        route.hops.push_back(hop);
        if (hop.gateway.none())
            route.scope = RT_SCOPE_LINK;
        if (stored.onLink)
            route.flags |= RTNH_F_ONLINK;
    }
    return route;
}

RouteKey KeyOf(const IpStoredRoute &route)
{
    return {route.destination, 0, KernelMetric(route), route.table};
}

Outcome SettleIpAttempts(ApplyPass &pass, std::vector<IpStoredRoute> &routes, const ApplyOptions &options)
{
    return IpPass(pass, options).run(routes);
}

} // namespace routetool
