// Readable adapter descriptions from the driver and the link kind.
#include "platform/LiveSourceParts.h"

// glibc's net/ headers before the kernel's, which step aside for them.
#include <net/if.h>
#include <net/if_arp.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace net::live {

namespace {
const char *TypeText(unsigned short type)
{
    switch (type) {
    case ARPHRD_ETHER: return "Ethernet";
    case ARPHRD_LOOPBACK: return "Loopback";
    case ARPHRD_PPP: return "PPP";
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_RADIOTAP: return "Wireless";
    case ARPHRD_INFINIBAND: return "InfiniBand";
    case ARPHRD_TUNNEL:
    case ARPHRD_IPGRE:
    case ARPHRD_SIT:
    case ARPHRD_TUNNEL6: return "Tunnel";
    default: return "";
    }
}
} // namespace

std::string DriverOf(const std::string &ifname)
{
    if (ifname.empty() || ifname.size() >= IFNAMSIZ)
        return {};
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    ifreq request{};
    std::memcpy(request.ifr_name, ifname.c_str(), ifname.size());
    request.ifr_data = reinterpret_cast<char *>(&info);
    int result = ioctl(fd, SIOCETHTOOL, &request);
    close(fd);
    if (result < 0)
        return {};
    return std::string(info.driver, strnlen(info.driver, sizeof info.driver));
}

// A virtual link is named by its kind (veth, bridge, vlan); a device by its
// driver and what kind of link it is (virtio_net Ethernet).
std::string DescriptionOf(const Link &link, const std::string &driver)
{
    if (!link.alias.empty())
        return link.alias;
    if (!link.kind.empty())
        return link.kind;
    std::string type = TypeText(link.type);
    if (driver.empty())
        return type.empty() ? link.name : type;
    return type.empty() ? driver : driver + " " + type;
}

} // namespace net::live
