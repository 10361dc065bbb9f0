#pragma once
// Where the IP Helper stand-ins get their answers: the live kernel, or a
// fixture a test fills in.
#include "platform/IpHelper.h"
#include "platform/model/Route.h"
#include "platform/model/Rule.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {

struct Adapter {
    DWORD index = 0;
    std::string name;        // friendly name, UTF-8 (eth0)
    std::string description; // alias, or driver and link kind
    std::string gateway;     // text of the first default gateway, "0.0.0.0" when none
    bool hasIpv6 = true;     // listed by the AF_INET6 adapter-address query
    bool loopback = false;   // listed by the adapter-address query only
};

struct InterfaceRow {        // one GetIfTable / GetIfEntry row
    DWORD index = 0;
    std::string description;
};

struct AddressRow {          // network byte order
    DWORD address = 0;
    DWORD mask = 0;
    DWORD index = 0;
};

// The active list's rows of a full table: a million of them in 24 MB.
static_assert(sizeof(Ipv4Route) == 24);

// One change of the forward table.
struct RouteChange {
    bool added = false;      // else removed
    Ipv4Route row;
};

// What changed after a generation; see NetworkSource::changesSince.
struct Changes {
    bool complete = false;   // false: more changed than is told here; read the whole snapshot again
    bool interfaces = false; // adapters, interface rows or addresses changed
    bool otherRoutes = false; // Snapshot::otherRoutes changed
    bool rules = false;      // Snapshot::rules changed
    // In the order they happened. A row whose protocol, scope or flags
    // changed is told as removed and added again.
    std::vector<RouteChange> routes;
    unsigned long long generation = 0; // the generation these changes lead to
};

struct NetworkParams {
    std::string hostName;
    std::string domainName;
    std::vector<std::string> dnsServers; // dotted decimal
};

enum class Call {
    AdaptersInfo,
    AdaptersAddresses4,
    AdaptersAddresses6,
    IfTable,
    IfEntry,
    IpAddrTable,
    NetworkParams,
    IpForwardTable,
};

// What one answer is built from. `generation` changes whenever anything
// in it may have changed, so callers can keep derived look-ups.
struct Snapshot {
    std::vector<Adapter> adapters;        // adapter-info and adapter-address order, loopback included
    std::vector<InterfaceRow> interfaces; // the interface table, loopback included
    std::vector<AddressRow> addresses;
    // IPv4 unicast routes of the main table, in kernel order: the active
    // route list. A multipath route is the row of its first next hop; a row
    // with more than it holds (several next hops, a preferred source) has
    // the Ipv4Route::Detailed flag.
    std::vector<Ipv4Route> routes;
    // Every other route: IPv6, other tables (local included), other types,
    // and the rows with the Detailed flag whole, each in its row's place.
    // IPv4 before IPv6, each in kernel order (see KernelLess). Every route
    // is so the rows without the Detailed flag and these.
    std::vector<Route> otherRoutes;
    // The policy rules: IPv4, then IPv6, each in the order the kernel tries
    // them (by priority), as `ip rule` lists them.
    std::vector<Rule> rules;
    NetworkParams params;
    unsigned long long generation = 0;
};

class NetworkSource {
public:
    virtual ~NetworkSource() = default;
    // The state to answer from; the live source brings itself up to date first.
    virtual const Snapshot &current() = 0;
    // A code the call must answer with instead of its normal answer, if any.
    virtual std::optional<DWORD> forcedAnswer(Call) const { return std::nullopt; }

    // Following the kernel without reading everything again. A window that
    // shows live state:
    //  - watches changeDescriptor() (readable when the kernel has news, for
    //    a QSocketNotifier) and calls update() when it is; update() reads and
    //    applies what the kernel sent, without blocking, and costs what the
    //    changes cost. current() does the same before it answers, so news can
    //    also be applied by any IP Helper call;
    //  - is told through the change hook each time changes were applied, by
    //    whichever call applied them. The hook runs inside that call: it may
    //    only take note (start a timer), never call back into the source;
    //  - then, at its own pace, asks changesSince(the generation it shows)
    //    and applies the route changes in order, or reads everything again
    //    when they are not complete.
    // Sources that cannot follow (a fixture) keep these defaults: no
    // descriptor, and changes that are never complete.
    virtual int changeDescriptor() { return -1; }
    virtual unsigned long long update() { return current().generation; }
    virtual void setChangeHook(std::function<void()>) {}
    virtual Changes changesSince(unsigned long long generation) const
    {
        Changes changes;
        changes.generation = generation;
        return changes;
    }

    // The routes of `table` to any of `destinations` (all of one family) as
    // they are at this moment: the live source asks the kernel again, as
    // current() may be a moment behind it; a fixture answers from its state.
    // 0, or an errno value when they could not be read.
    virtual int routesNow(std::uint32_t table, const std::vector<Prefix> &destinations, std::vector<Route> &routes);
};

// The kernel, read over rtnetlink.
std::unique_ptr<NetworkSource> MakeLiveSource();

// The source the IP Helper stand-ins answer from. Until one is set, the first
// use creates the live source. The caller keeps ownership of what it sets.
NetworkSource &CurrentSource();
void SetSource(NetworkSource *source);
// Creates the live source and reads the kernel's tables on a thread of their
// own, while the caller goes on (a window connecting to its display); the
// first CurrentSource() that needs the live source waits for it.
void ReadLiveSourceAhead();

} // namespace net
