/*
 * Keeps routes in binary form under their row ids and turns them into text each time a cell is
 * read. Rows given as texts live in the base class, so each accessor first asks route() which kind
 * it has. Interface names are held once per index, so renaming one changes the cells of all its
 * routes without touching the routes.
 */
#include "routes/RouteRowModel.h"

namespace {

std::string Dotted(std::uint32_t address)
{
    // The value already holds its bytes in network order, so they are passed on as they lie in
    // memory: bytes 10, 0, 0, 1 give 10.0.0.1.
    return net::AddressText(net::Address::FromBytes(net::Family::V4, &address));
}

} // namespace

RouteRowModel::RouteRowModel(QStringList headers, QObject *parent) : RowListModel(std::move(headers), parent)
{
}

std::string RouteRowModel::cell(RowId id, int column) const
{
    const net::Ipv4Route *row = route(id);
    if (!row)
        return RowListModel::cell(id, column);
    switch (column) {
    case 0:
        return Dotted(row->destination);
    case 1:
        return Dotted(row->mask);
    case 2:
        return Dotted(row->gateway);
    case 3:
        return name(row->ifIndex);
    default:
        return {};
    }
}

std::optional<std::uint32_t> RouteRowModel::address(RowId id, int column) const
{
    const net::Ipv4Route *row = route(id);
    if (!row)
        return std::nullopt;
    switch (column) {
    case 0:
        return row->destination;
    case 1:
        return row->mask;
    case 2:
        return row->gateway;
    default:
        return std::nullopt;
    }
}

void RouteRowModel::appendRoute(const net::Ipv4Route &route)
{
    const RowId id = newId();
    // The route is stored before its id joins the list, so a cell read for the new row finds it.
    Store(routes_, id, route);
    appendId(id);
}

void RouteRowModel::applyBatch(const std::vector<RowId> &removed, const std::vector<net::Ipv4Route> &added,
                               const Less &sourceLess, const Less &shownLess)
{
    std::vector<RowId> ids;
    ids.reserve(added.size());
    for (const net::Ipv4Route &route : added) {
        // The ids are taken in the order of `added`, and each route is stored before placeBatch,
        // whose orders read the routes through these ids.
        ids.push_back(newId());
        Store(routes_, ids.back(), route);
    }
    placeBatch(removed, ids, sourceLess, shownLess);
}

void RouteRowModel::setName(std::uint32_t ifIndex, std::string text)
{
    // A first name is stored without a repaint, even when it is empty, and hasName is true from
    // then on. Only a later, different text repaints the column.
    auto [it, added] = names_.try_emplace(ifIndex);
    if (!added && it->second == text)
        return;
    it->second = std::move(text);
    if (!added)
        columnChanged(3);
}

std::string RouteRowModel::name(std::uint32_t ifIndex) const
{
    const auto found = names_.find(ifIndex);
    return found == names_.end() ? std::string() : found->second;
}

std::vector<std::uint32_t> RouteRowModel::nameKeys() const
{
    std::vector<std::uint32_t> keys;
    for (const auto &[key, text] : names_)
        keys.push_back(key);
    return keys;
}

std::optional<std::uint32_t> RouteRowModel::nameKey(RowId id) const
{
    const net::Ipv4Route *row = route(id);
    return row ? std::optional<std::uint32_t>(row->ifIndex) : std::nullopt;
}

void RouteRowModel::setShown(unsigned long long generation, bool kernelOrder)
{
    generation_ = generation;
    kernelOrder_ = kernelOrder;
}

void RouteRowModel::clearRows()
{
    // The names go with the routes, so a new filling has to set them again.
    routes_.clear();
    names_.clear();
}

RouteRowModel *RouteRows(const ListView *list)
{
    return list ? qobject_cast<RouteRowModel *>(list->Items()) : nullptr;
}
