// Adapter descriptions from alias, link kind, driver and link type.
#include "platform/LiveSourceParts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <net/if_arp.h>

namespace {

// One link as the description code sees it, with an empty string for what is not known. The driver
// stands apart because it is passed beside the link, not as part of it.
struct DescriptionCase {
    const char *name;
    const char *alias;
    const char *kind;
    unsigned short type;
    const char *driver;
    const char *expected;
};

void PrintTo(const DescriptionCase &c, std::ostream *out)
{
    *out << c.name;
}

class Description : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(Description, Reads)
{
    const auto &c = GetParam();
    net::live::Link link;
    // The same name in each case, so it shows in the result only when nothing better is known.
    link.name = "eth7";
    link.alias = c.alias;
    link.kind = c.kind;
    link.type = c.type;
    EXPECT_EQ(net::live::DescriptionOf(link, c.driver), c.expected);
}

// An Ethernet link with no kind gets its driver and link type, "virtio_net Ethernet", while one of
// kind veth is just "veth". The names serve as test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Description,
    ::testing::Values(DescriptionCase{"alias_wins", "uplink to lab", "veth", ARPHRD_ETHER, "veth", "uplink to lab"},
                      DescriptionCase{"physical", "", "", ARPHRD_ETHER, "virtio_net", "virtio_net Ethernet"},
                      DescriptionCase{"veth", "", "veth", ARPHRD_ETHER, "veth", "veth"},
                      DescriptionCase{"bridge", "", "bridge", ARPHRD_ETHER, "bridge", "bridge"},
                      DescriptionCase{"loopback", "", "", ARPHRD_LOOPBACK, "", "Loopback"},
                      DescriptionCase{"unknown_type_with_driver", "", "", ARPHRD_NONE, "tun", "tun"},
                      DescriptionCase{"nothing_known", "", "", ARPHRD_NONE, "", "eth7"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
