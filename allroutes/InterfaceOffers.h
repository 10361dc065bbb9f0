#pragma once
// The machine's interfaces as the route dialog offers them: by name, each
// with the gateways its routes go through and the networks it reaches
// directly.
#include "platform/NetworkSource.h"

#include <string>
#include <vector>

namespace allroutes {

struct InterfaceOffer {
    std::uint32_t index = 0;
    std::string name;
    // The gateways of the routes through it, in any table: those of its
    // default routes first, IPv4 ones before IPv6 ones, each once.
    std::vector<net::Address> gateways;
    // The prefixes of its routes without a gateway, in any table, and of its
    // IPv4 addresses: where a gateway must be for the kernel to take it
    // without onlink.
    std::vector<net::Prefix> networks;
};

// From the adapters, their default gateways and every route of both families.
std::vector<InterfaceOffer> InterfaceOffers(const net::Snapshot &state);
// The name of the interface with this index; empty when there is none.
std::string OfferedName(const std::vector<InterfaceOffer> &offers, std::uint32_t index);
// The same from the adapters alone, without going through the routes.
std::string OfferedName(const net::Snapshot &state, std::uint32_t index);

} // namespace allroutes
