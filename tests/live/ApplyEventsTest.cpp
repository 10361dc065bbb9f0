// Route events applied as one batch change the table as the same events
// applied one at a time do, whatever mix of groups grows and shrinks.
#include "platform/LiveSourceParts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <random>

namespace {

using net::live::RouteEvent;

net::Ipv4Route Row(std::uint32_t n, DWORD metric)
{
    net::Ipv4Route row;
    row.destination = htonl(0x0A000000u | n << 8);
    row.mask = htonl(0xFFFFFF00u);
    row.gateway = htonl(0xC0000201u + n % 3);
    row.ifIndex = 2;
    row.metric = metric;
    return row;
}

TEST(ApplyEvents, ABatchEqualsItsEventsOneByOne)
{
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::vector<net::Ipv4Route> table;
        for (std::uint32_t n = 0; n < 300; n += 1 + random() % 3)
            table.push_back(Row(n, random() % 2));
        std::sort(table.begin(), table.end(), [](const auto &a, const auto &b) {
            return std::tuple(ntohl(a.destination), a.metric) < std::tuple(ntohl(b.destination), b.metric);
        });
        ASSERT_TRUE(net::live::InKernelOrder(table));
        std::vector<RouteEvent> events;
        const int count = 1 + int(random() % 40);
        for (int i = 0; i < count; ++i) {
            RouteEvent event;
            event.shown = true;
            const int kind = int(random() % 3);
            event.kind = kind == 0 ? RouteEvent::Kind::Remove : kind == 1 ? RouteEvent::Kind::Insert : RouteEvent::Kind::Append;
            event.row = Row(random() % 320, random() % 2);
            if (event.kind == RouteEvent::Kind::Remove && !table.empty() && random() % 2)
                event.row = table[random() % table.size()];
            events.push_back(event);
        }
        std::vector<net::Ipv4Route> batch = table;
        std::vector<net::RouteChange> batchLog;
        net::live::ApplyEvents(batch, events, batchLog);
        std::vector<net::Ipv4Route> single = table;
        std::vector<net::RouteChange> singleLog;
        for (const RouteEvent &event : events)
            net::live::ApplyEvents(single, {event}, singleLog);
        ASSERT_EQ(batch, single) << "round " << round;
        ASSERT_EQ(batchLog.size(), singleLog.size());
        ASSERT_TRUE(net::live::InKernelOrder(batch));
    }
}

} // namespace
