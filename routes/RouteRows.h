#pragma once
// The active route list's rows as the list keeps them: destination, mask and
// gateway as stored, the interface index as the key of its name, and the
// metric and TOS that place a route in the kernel's order. The metric and the
// index also tell a row's route apart when it is deleted (RowRoute.h).
#include "platform/NetworkSource.h"
#include "widgets/ListView.h"

#include <QVariant>

#include <arpa/inet.h>

#include <bit>
#include <tuple>

inline ListRow ListRowOf(const net::RouteRow &route)
{
    ListRow row;
    row.cells[0] = route.destination;
    row.cells[1] = route.mask;
    row.cells[2] = route.nextHop;
    row.cells[3] = route.ifIndex;
    row.extra = route.metric;
    row.extra2 = route.tos;
    return row;
}

// The order `ip -4 route show` lists routes in: by destination, then longer
// prefix, higher TOS, lower metric.
inline auto KernelKey(const ListRow &row)
{
    return std::tuple(ntohl(row.cells[0]), -std::popcount(row.cells[1]), -int(row.extra2), row.extra);
}

inline bool KernelLess(const ListRow &a, const ListRow &b)
{
    return KernelKey(a) < KernelKey(b);
}
