#pragma once
// The machine's interfaces as the route dialog offers them: by name, each
// with the gateways its default routes go through.
#include "platform/NetworkSource.h"

#include <string>
#include <vector>

namespace allroutes {

struct InterfaceOffer {
    std::uint32_t index = 0;
    std::string name;
    std::vector<net::Address> gateways; // IPv4 ones first, each once
};

// From the adapters, their default gateways and the default routes of the
// main table (both families).
std::vector<InterfaceOffer> InterfaceOffers(const net::Snapshot &state);
// The name of the interface with this index; empty when there is none.
std::string OfferedName(const std::vector<InterfaceOffer> &offers, std::uint32_t index);

} // namespace allroutes
