#pragma once
// Where the IP Helper stand-ins get their answers: the live kernel, or a
// fixture a test fills in.
#include "IpHelper.h"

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

struct RouteRow {            // network byte order
    DWORD destination = 0;
    DWORD mask = 0;
    DWORD nextHop = 0;
    DWORD ifIndex = 0;
    DWORD metric = 0;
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
    std::vector<Adapter> adapters;        // adapter-info and adapter-address order
    std::vector<InterfaceRow> interfaces; // the interface table, loopback included
    std::vector<AddressRow> addresses;
    std::vector<RouteRow> routes;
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
};

// The kernel, read over rtnetlink.
std::unique_ptr<NetworkSource> MakeLiveSource();

// The source the IP Helper stand-ins answer from. Until one is set, the first
// use creates the live source. The caller keeps ownership of what it sets.
NetworkSource &CurrentSource();
void SetSource(NetworkSource *source);

} // namespace net
