#include "allroutes/InterfaceOffers.h"

#include <algorithm>

namespace allroutes {

namespace {

void Offer(std::vector<InterfaceOffer> &offers, std::uint32_t index, const net::Address &gateway)
{
    if (gateway.unspecified())
        return;
    for (InterfaceOffer &offer : offers) {
        if (offer.index == index && std::find(offer.gateways.begin(), offer.gateways.end(), gateway) == offer.gateways.end())
            offer.gateways.push_back(gateway);
    }
}

} // namespace

std::vector<InterfaceOffer> InterfaceOffers(const net::Snapshot &state)
{
    std::vector<InterfaceOffer> offers;
    for (const net::Adapter &adapter : state.adapters) {
        if (adapter.name.empty() || OfferedName(offers, adapter.index) == adapter.name)
            continue;
        offers.push_back({adapter.index, adapter.name, {}});
        if (const auto gateway = net::ParseAddress(adapter.gateway))
            Offer(offers, adapter.index, *gateway);
    }
    for (const net::Ipv4Route &row : state.routes) {
        if (row.destination == 0 && row.mask == 0)
            Offer(offers, row.ifIndex, net::RouteOf(row).gateway());
    }
    for (const net::Route &route : state.otherRoutes) {
        if (route.destination.length == 0 && route.table == net::MainTable) {
            for (const net::NextHop &hop : route.hops)
                Offer(offers, hop.ifIndex, hop.gateway);
        }
    }
    for (InterfaceOffer &offer : offers)
        std::stable_sort(offer.gateways.begin(), offer.gateways.end(),
                         [](const net::Address &a, const net::Address &b) { return a.family < b.family; });
    return offers;
}

std::string OfferedName(const std::vector<InterfaceOffer> &offers, std::uint32_t index)
{
    for (const InterfaceOffer &offer : offers) {
        if (offer.index == index)
            return offer.name;
    }
    return {};
}

} // namespace allroutes
