#include "ApplyIp.h"

#include "ApplySettle.h"
#include "AskedRoute.h"
#include "platform/RouteToolText.h"

#include <linux/rtnetlink.h>
#include <net/if.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <endian.h>
#include <map>
#include <span>
#include <tuple>
#include <unordered_map>

namespace routetool {

namespace {

using routestore::IpStoredRoute;

// Routes whose requests are made at once: they are made again from their
// lines, so that a pass never holds a request for every route of the file.
constexpr std::size_t OfferAtOnce = 256;

// What a route of the table must have to be the stored one (KernelRoute's
// key, type and first next hop); ifIndex 0: any interface.
struct Wanted {
    net::Prefix destination;
    net::Address gateway;
    net::RouteType type = net::RouteType::Unicast;
    std::uint32_t metric = 0;
    std::uint32_t table = net::MainTable;
    std::uint32_t ifIndex = 0;
};

Wanted WantedOf(const IpStoredRoute &stored, std::uint32_t ifIndex)
{
    const bool unicast = stored.type == net::RouteType::Unicast;
    return {stored.destination, unicast && !stored.gateway.unspecified() ? stored.gateway : net::Address{},
            stored.type, KernelMetric(stored), stored.table, unicast ? ifIndex : 0};
}

bool Matches(const net::Route &listed, const Wanted &wanted)
{
    return listed.type == wanted.type && listed.tos == 0 && listed.destination == wanted.destination &&
           listed.metric == wanted.metric && listed.table == wanted.table && listed.gateway() == wanted.gateway &&
           (wanted.ifIndex == 0 || listed.ifIndex() == wanted.ifIndex);
}

// A stored route as a listing of its table is compared with it. Sorted by
// family and table, so that each table's routes are one run, then by key,
// so that the routes of a key are found by a binary search.
struct Placed {
    Wanted wanted;
    std::uint32_t at = 0;     // the route's number in the file
    bool comparable = true;   // false: it names an interface that is not there, which asking says
};

// A destination and metric as values that compare as they do, cheaply: a
// large file's routes are sorted and looked up by them.
auto KeyOrder(const net::Prefix &destination, std::uint32_t metric)
{
    std::uint64_t high;
    std::uint64_t low;
    std::memcpy(&high, destination.address.bytes.data(), sizeof high);
    std::memcpy(&low, destination.address.bytes.data() + sizeof high, sizeof low);
    return std::tuple(be64toh(high), be64toh(low), std::uint64_t(destination.length) << 32 | metric);
}

auto KeyOrder(const Placed &placed)
{
    return KeyOrder(placed.wanted.destination, placed.wanted.metric);
}

auto GroupOf(const Placed &placed)
{
    return std::pair(placed.wanted.destination.address.family, placed.wanted.table);
}

bool Before(const Placed &a, const Placed &b)
{
    return std::tuple(GroupOf(a), KeyOrder(a), a.at) < std::tuple(GroupOf(b), KeyOrder(b), b.at);
}

// A route line of the file: where it is, and its family.
struct RouteLine {
    std::uint32_t at = 0;
    std::uint32_t length = 0;
    bool v4 = false;
};

class IpPass {
public:
    IpPass(ApplyPass &pass, const ApplyOptions &options) : pass_(pass), options_(options) {}

    Outcome run(const std::string &path)
    {
        read(path);
        if (lines_.empty())
            return {};
        if (const int error = socket_.open())
            return FromErrno(error);
        if (lines_.size() >= ListFrom) {
            if (Outcome listed = list(); !listed)
                return listed;
        }
        makeAttempts();
        std::vector<std::uint32_t> taken;
        for (bool added = true; added;) {
            Outcome asked = round(taken, added);
            if (!asked || pass_.interrupted)
                return asked;
        }
        return resolve(taken);
    }

private:
    // The route lines of the file, each route's key (to the pass) and, for a
    // large file, what a listing compares it with; a sentence for each line
    // that is neither a route nor a note.
    void read(const std::string &path)
    {
        const std::string_view text = pass_.ipText;
        if (text.empty())
            return;
        std::size_t most = 1;
        for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
            ++most;
        const bool large = most >= ListFrom;
        lines_.reserve(most);
        pass_.keys.reserve(pass_.keys.size() + most);
        if (large)
            placed_.reserve(most);
        std::string_view rest = text;
        for (std::size_t number = 1; !rest.empty(); ++number) {
            const std::size_t newline = rest.find('\n');
            const std::string_view line = rest.substr(0, newline);
            rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
            if (const auto route = routestore::ParseIpStoreLine(line)) {
                const auto at = static_cast<std::uint32_t>(line.data() - text.data());
                if (large)
                    place(*route, static_cast<std::uint32_t>(lines_.size()));
                lines_.push_back({at, static_cast<std::uint32_t>(line.size()),
                                  route->destination.address.family == net::Family::V4});
                pass_.keys.push_back(KeyOf(*route));
            } else if (const std::string problem = routestore::IpStoreLineProblem(line); !problem.empty()) {
                pass_.unread.push_back(
                    routetext::Fill(routetext::StoredLineUnread, {std::to_string(number), path, Unread(line, problem)}));
            }
        }
        if (lines_.size() < ListFrom)
            placed_ = {};
    }

    void place(const IpStoredRoute &route, std::uint32_t at)
    {
        std::uint32_t ifIndex = 0;
        const bool comparable = route.ifName.empty() || (ifIndex = interfaceIndex(route.ifName)) != 0;
        placed_.push_back({WantedOf(route, ifIndex), at, comparable});
    }

    // Lists each table the file has routes in, one at a time, and finds the
    // routes it holds and the keys other routes hold. A table much larger
    // than its stored routes is left unlisted: they are asked about.
    Outcome list()
    {
        present_.assign(lines_.size(), false);
        std::ranges::sort(placed_, Before);
        for (auto from = placed_.begin(); from != placed_.end();) {
            const auto to = std::find_if(from, placed_.end(), [&](const Placed &p) { return GroupOf(p) != GroupOf(*from); });
            if (Outcome listed = listTable({from, to}); !listed)
                return listed;
            from = to;
        }
        placed_ = {};
        return {};
    }

    Outcome listTable(std::span<const Placed> stored)
    {
        const auto restart = [&] {
            for (const Placed &route : stored) {
                present_[route.at] = false;
                held_.erase(route.at);
            }
        };
        // Each listed route is looked up as read; only one that holds a
        // stored route's key without being that route is named.
        const auto use = [&](const net::Route &route) {
            if (route.tos != 0)
                return;  // another key: no stored route has one
            const auto [from, to] = std::ranges::equal_range(stored, KeyOrder(route.destination, route.metric), {},
                                                             [](const Placed &p) { return KeyOrder(p); });
            for (const Placed &wanted : std::ranges::subrange(from, to)) {
                if (!wanted.comparable)
                    continue;
                if (Matches(route, wanted.wanted))
                    present_[wanted.at] = true;
                else if (!held_.contains(wanted.at))
                    held_.emplace(wanted.at, HolderText(route));
            }
        };
        const net::Family family = stored.front().wanted.destination.address.family;
        const std::size_t most = std::min(std::max(ListPerStored * stored.size(), ListFrom), ListAtMost);
        const Outcome listed = ListTable(socket_, family, stored.front().wanted.table, restart, use, most);
        // Too large a table, or one the kernel has not made yet (which holds none).
        if (listed.error == ECANCELED || listed.error == ENOENT) {
            restart();
            if (!socket_.isOpen()) {
                if (const int error = socket_.open())
                    return FromErrno(error);
            }
            return {};
        }
        return listed;
    }

    // An attempt for each route line but those the table was seen to hold.
    void makeAttempts()
    {
        attempts().reserve(lines_.size() - std::ranges::count(present_, true));
        for (std::uint32_t at = 0; at < lines_.size(); ++at) {
            if (!present_.empty() && present_[at])
                continue;
            IpAttempt &attempt = attempts().emplace_back(lines_[at].at, lines_[at].length, StoredAttempt::Failed);
            v4_.push_back(lines_[at].v4);
            if (const auto held = held_.find(at); held != held_.end())
                hold(attempt, held->second);
        }
        lines_ = {};
        present_ = {};
        held_ = {};
    }

    // The failed routes: IPv4 ones checked, then the missing ones and the
    // IPv6 ones added. Keys taken by other routes go to `taken`.
    Outcome round(std::vector<std::uint32_t> &taken, bool &added)
    {
        added = false;
        std::vector<std::uint32_t> checking;
        std::vector<std::uint32_t> adding;
        for (std::uint32_t at = 0; at < attempts().size(); ++at) {
            if (attempts()[at].state == StoredAttempt::Failed)
                (v4_[at] ? checking : adding).push_back(at);
        }
        const auto checked = [&](std::uint32_t at, Outcome &answer) {
            if (answer.error == EEXIST)
                settle(at, StoredAttempt::Present);
            else if (answer.error == ENOENT)
                adding.push_back(at);
            else
                fail(at, std::move(answer));
        };
        if (Outcome asked = offer(checking, Offer::Check, checked); !asked || pass_.interrupted)
            return asked;
        const auto offered = [&](std::uint32_t at, Outcome &answer) {
            if (answer) {
                settle(at, StoredAttempt::Added);
                added = true;
            } else if (answer.error == EEXIST) {
                settle(at, StoredAttempt::Held);
                taken.push_back(at);
            } else {
                fail(at, std::move(answer));
            }
        };
        return offer(adding, Offer::Add, offered);
    }

    // Asks the kernel about these attempts' routes, a few hundred requests at
    // a time, and hands each answer to `answered`. A route on an interface
    // that is not there fails without asking.
    template <typename Answered>
    Outcome offer(const std::vector<std::uint32_t> &ats, Offer kind, const Answered &answered)
    {
        for (std::size_t from = 0; from < ats.size(); from += OfferAtOnce) {
            if (from > 0 && options_.interrupt && options_.interrupt()) {
                pass_.interrupted = true;
                return {};
            }
            requests_.clear();
            asked_.clear();
            for (const std::uint32_t at : std::span(ats).subspan(from, std::min(OfferAtOnce, ats.size() - from))) {
                const IpStoredRoute route = pass_.routeOf(attempts()[at]);
                std::uint32_t ifIndex = 0;
                if (!route.ifName.empty() && (ifIndex = interfaceIndex(route.ifName)) == 0) {
                    fail(at, {ENODEV, routetext::Fill(routetext::NoInterface, {Printable(route.ifName)})});
                    continue;
                }
                requests_.push_back(KernelRoute(route, ifIndex));
                asked_.push_back(at);
            }
            Outcome asked = OfferRoutes(socket_, requests_, kind, answers_, options_.interrupt);
            pass_.interrupted = asked && answers_.size() < requests_.size();
            if (!asked || pass_.interrupted)
                return asked;
            for (std::size_t n = 0; n < answers_.size(); ++n)
                answered(asked_[n], answers_[n]);
        }
        return {};
    }

    // Who holds each taken key: what the last pass found, while no
    // notification named the key; else the kernel's pick; else a listing of
    // the key's table. The stored route itself, or another route.
    Outcome resolve(const std::vector<std::uint32_t> &taken)
    {
        RoutesByKey ownHolders;
        RoutesByKey &holders = options_.ipHolders ? *options_.ipHolders : ownHolders;
        std::vector<IpStoredRoute> routes;  // of the taken keys, as `taken`
        routes.reserve(taken.size());
        RouteKeys takenKeys;
        std::map<std::pair<net::Family, std::uint32_t>, RouteKeys> unknown;  // by family and table
        std::size_t unknowns = 0;
        for (const std::uint32_t at : taken) {
            const IpStoredRoute &route = routes.emplace_back(pass_.routeOf(attempts()[at]));
            const RouteKey key = KeyOf(route);
            takenKeys.insert(key);
            if (!holders.contains(key) && unknown[{key.destination.address.family, key.table}].insert(key).second)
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
        for (std::size_t n = 0; n < taken.size(); ++n) {
            const IpStoredRoute &route = routes[n];
            const RouteKey key = KeyOf(route);
            const std::uint32_t ifIndex = route.ifName.empty() ? 0 : interfaceIndex(route.ifName);
            const auto found = holders.find(key);
            if (found == holders.end() || found->second.empty()) {
                // Gone since the add was refused; its removal makes the next pass.
                fail(taken[n], FromErrno(EEXIST));
                holders.erase(key);
            } else if (std::ranges::any_of(found->second, [&](const net::Route &r) { return Satisfies(r, route, ifIndex); })) {
                settle(taken[n], StoredAttempt::Present);
            } else {
                hold(attempts()[taken[n]], HolderText(found->second.front()));
            }
        }
        return {};
    }

    void settle(std::uint32_t at, StoredAttempt::State state) { attempts()[at].state = state; }

    // Failed, for a reason kept once however many routes it is given for.
    void fail(std::uint32_t at, Outcome outcome)
    {
        if (outcome.text.empty() && outcome.error)
            outcome = FromErrno(outcome.error);
        const auto [reason, fresh] =
            reasons_.try_emplace(std::pair(outcome.error, outcome.text), pass_.ipOutcomes.size());
        if (fresh)
            pass_.ipOutcomes.push_back(std::move(outcome));
        attempts()[at].state = StoredAttempt::Failed;
        attempts()[at].why = reason->second;
    }

    void hold(IpAttempt &attempt, const std::string &holder)
    {
        const auto [known, fresh] = holders_.try_emplace(holder, pass_.ipHolderTexts.size());
        if (fresh)
            pass_.ipHolderTexts.push_back(holder);
        attempt.state = StoredAttempt::Held;
        attempt.why = known->second;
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
    std::vector<RouteLine> lines_;
    std::vector<Placed> placed_;   // a large file's routes, for listings
    std::vector<bool> present_;    // by route number: a listing found it
    std::unordered_map<std::uint32_t, std::string> held_;  // by route number: the first route listed with its key
    std::vector<bool> v4_;         // by attempt
    std::vector<net::Route> requests_;
    std::vector<std::uint32_t> asked_;  // the attempt of each request
    std::vector<Outcome> answers_;
    std::map<std::pair<int, std::string>, std::uint32_t> reasons_;  // in pass_.ipOutcomes
    std::unordered_map<std::string, std::uint32_t> holders_;         // in pass_.ipHolderTexts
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

bool Satisfies(const net::Route &listed, const IpStoredRoute &stored, std::uint32_t ifIndex)
{
    return Matches(listed, WantedOf(stored, ifIndex));
}

Outcome SettleIpAttempts(ApplyPass &pass, const std::string &path, const ApplyOptions &options)
{
    return IpPass(pass, options).run(path);
}

IpStoredRoute ApplyPass::routeOf(const IpAttempt &attempt) const
{
    IpStoredRoute route = routestore::ParseIpStoreLine(lineOf(attempt)).value_or(IpStoredRoute{});
    route.metric = KernelMetric(route);  // named with the metric the kernel gives it
    return route;
}

const Outcome &ApplyPass::outcomeOf(const IpAttempt &attempt) const
{
    static const Outcome none;
    return attempt.state == StoredAttempt::Failed && attempt.why < ipOutcomes.size() ? ipOutcomes[attempt.why] : none;
}

const std::string &ApplyPass::holderOf(const IpAttempt &attempt) const
{
    static const std::string none;
    return attempt.state == StoredAttempt::Held && attempt.why < ipHolderTexts.size() ? ipHolderTexts[attempt.why]
                                                                                      : none;
}

} // namespace routetool
