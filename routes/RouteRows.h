#pragma once
// The active route list's rows as the list keeps them: destination, mask and
// gateway as stored, the interface index as the key of its name, and the
// metric and TOS that place a route in the kernel's order. The metric and the
// index also tell a row's route apart when it is deleted (RowRoute.h).
#include "platform/NetworkSource.h"
#include "widgets/ListView.h"

#include "platform/model/Route.h"

#include <QVariant>

inline ListRow ListRowOf(const net::Ipv4Route &route)
{
    ListRow row;
    row.cells[0] = route.destination;
    row.cells[1] = route.mask;
    row.cells[2] = route.gateway;
    row.cells[3] = route.ifIndex;
    row.extra = route.metric;
    row.extra2 = route.tos;
    return row;
}

inline net::Ipv4Route Ipv4RouteOf(const ListRow &row)
{
    return {row.cells[0], row.cells[1], row.cells[2], row.cells[3], row.extra, row.extra2};
}

// The order `ip -4 route show` lists routes in.
inline bool KernelLess(const ListRow &a, const ListRow &b)
{
    return net::KernelLess(Ipv4RouteOf(a), Ipv4RouteOf(b));
}
