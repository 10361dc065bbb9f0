/*
 * Turns a snapshot of adapters, routes and addresses into one list of interfaces with the gateways
 * and directly reached networks to suggest for each. InterfaceOffers lists the named adapters
 * first, then gives that list to an OfferFiller, which finds the entry for an index and appends to
 * it. The order of filling is the order of preference: adapter gateways, default routes, all
 * routes, then address subnets. A gateway already present is skipped, so the earliest source
 * decides its place.
 */
#include "allroutes/InterfaceOffers.h"

#include <arpa/inet.h>

#include <algorithm>
#include <unordered_map>

namespace allroutes {

namespace {

// The offers by interface index, filled from the routes.
class OfferFiller {
public:
    // The vector must outlive the filler and must not grow meanwhile: places_ holds positions in
    // it and last_ points straight at an element.
    explicit OfferFiller(std::vector<InterfaceOffer> &offers) : offers_(offers)
    {
        // emplace leaves an existing key alone, so with a repeated index the first entry is the
        // one that gets filled.
        for (std::size_t at = 0; at < offers_.size(); ++at)
            places_.emplace(offers_[at].index, at);
    }

    void gateway(std::uint32_t index, const net::Address &gateway)
    {
        InterfaceOffer *offer = find(index);
        if (!offer || gateway.unspecified())
            return;
        if (std::find(offer->gateways.begin(), offer->gateways.end(), gateway) == offer->gateways.end())
            offer->gateways.push_back(gateway);
    }

    void network(std::uint32_t index, const net::Prefix &network)
    {
        InterfaceOffer *offer = find(index);
        // A run of one prefix (one per table) is common; other repeats are rare
        // and harmless, and a large table is not sorted for them.
        if (offer && (offer->networks.empty() || offer->networks.back() != network))
            offer->networks.push_back(network);
    }

private:
    // Routes come in runs through one interface: the last one found is asked first.
    InterfaceOffer *find(std::uint32_t index)
    {
        // A failed search leaves last_ as it was, so it is either null or a valid entry.
        if (last_ && last_->index == index)
            return last_;
        const auto found = places_.find(index);
        if (found == places_.end())
            return nullptr;
        last_ = &offers_[found->second];
        return last_;
    }

    std::vector<InterfaceOffer> &offers_;
    std::unordered_map<std::uint32_t, std::size_t> places_;
    InterfaceOffer *last_ = nullptr;
};

net::Address V4(std::uint32_t networkOrder)
{
    return net::Address::FromBytes(net::Family::V4, &networkOrder);
}

// Each route's next hops: a gateway is offered, a hop without one is a network.
void Fill(OfferFiller &filler, const net::Snapshot &state, bool defaultsOnly)
{
    for (const net::Ipv4Route &row : state.routes) {
        const bool isDefault = row.destination == 0 && row.mask == 0;
        if (defaultsOnly && !isDefault)
            continue;
        if (row.gateway != 0) {
            filler.gateway(row.ifIndex, V4(row.gateway));
        } else if (!defaultsOnly) {
            const auto length = net::PrefixLength(ntohl(row.mask));
            filler.network(row.ifIndex, {V4(row.destination), static_cast<std::uint8_t>(length.value_or(32))});
        }
    }
    for (const net::Route &route : state.otherRoutes) {
        if (route.type != net::RouteType::Unicast || (defaultsOnly && route.destination.length != 0))
            continue;
        for (const net::NextHop &hop : route.hops) {
            if (!hop.gateway.unspecified())
                filler.gateway(hop.ifIndex, hop.gateway);
            else if (!defaultsOnly)
                filler.network(hop.ifIndex, route.destination);
        }
    }
}

} // namespace

std::vector<InterfaceOffer> InterfaceOffers(const net::Snapshot &state)
{
    std::vector<InterfaceOffer> offers;
    for (const net::Adapter &adapter : state.adapters) {
        // An index not listed yet gives an empty name, which can't equal the adapter's, since
        // unnamed adapters are already ruled out.
        if (adapter.name.empty() || OfferedName(offers, adapter.index) == adapter.name)
            continue;
        offers.push_back({adapter.index, adapter.name, {}, {}});
    }
    OfferFiller filler(offers);
    for (const net::Adapter &adapter : state.adapters) {
        if (const auto gateway = net::ParseAddress(adapter.gateway))
            filler.gateway(adapter.index, *gateway);
    }
    // Default routes go first so that their gateways lead. The second pass meets them again: their
    // gateways are dropped as repeats, and a default without a gateway is added as a network only
    // then.
    Fill(filler, state, true);
    Fill(filler, state, false);
    // An address's subnet, in case its route is not listed (yet).
    for (const net::AddressRow &row : state.addresses) {
        const auto length = net::PrefixLength(ntohl(row.mask));
        if (length)
            filler.network(row.index, {V4(row.address & row.mask), static_cast<std::uint8_t>(*length)});
    }
    for (InterfaceOffer &offer : offers) {
        // The sort must be stable: within a family it keeps the order of preference built above.
        std::stable_sort(offer.gateways.begin(), offer.gateways.end(),
                         [](const net::Address &a, const net::Address &b) { return a.family < b.family; });
    }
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

std::string OfferedName(const net::Snapshot &state, std::uint32_t index)
{
    for (const net::Adapter &adapter : state.adapters) {
        if (adapter.index == index && !adapter.name.empty())
            return adapter.name;
    }
    return {};
}

} // namespace allroutes
