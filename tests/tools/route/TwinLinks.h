#pragma once
// Two links on one subnet, v0 (192.168.77.2) and d0 (192.168.77.3), each a
// veth whose peer is up, so that the namespace has routes that differ only in
// their metric or their link: 192.168.77.0/24 is connected on both.
#include "ToolRun.h"

#include <QStringList>

#include <string>

inline const char *const kTwinLinks[] = {"v0", "d0"};

inline bool Ip(const QStringList &args)
{
    return RunProgram(QStringLiteral("ip"), args).exitCode == 0;
}

inline void RemoveTwinLinks()
{
    for (const char *link : kTwinLinks)
        RunProgram(QStringLiteral("ip"), {"link", "del", link});
}

// v0 first, so its connected route comes first in the table.
inline bool AddTwinLinks()
{
    RemoveTwinLinks();
    int host = 2;
    for (const char *name : kTwinLinks) {
        const QString link = QString::fromLatin1(name);
        const QString peer = link + "p";
        if (!Ip({"link", "add", link, "type", "veth", "peer", "name", peer}) ||
            !Ip({"addr", "add", QStringLiteral("192.168.77.%1/24").arg(host++), "dev", link}) ||
            !Ip({"link", "set", peer, "up"}) || !Ip({"link", "set", link, "up"}))
            return false;
    }
    return true;
}

// `line` with "{v0}" and "{d0}" standing for the links' indexes.
inline std::string WithTwinIndexes(std::string line)
{
    for (const char *link : kTwinLinks) {
        const std::string mark = "{" + std::string(link) + "}";
        for (std::size_t at; (at = line.find(mark)) != std::string::npos;)
            line.replace(at, mark.size(), std::to_string(if_nametoindex(link)));
    }
    return line;
}

// What `ip route show` prints for the two connected routes.
inline const std::string kConnectedV0 = "192.168.77.0/24 dev v0 proto kernel scope link src 192.168.77.2";
inline const std::string kConnectedD0 = "192.168.77.0/24 dev d0 proto kernel scope link src 192.168.77.3";

// IPv6 beside IPv4: 2001:db8:77::2/64 on v0 and 2001:db8:77::3/64 on d0,
// without duplicate address detection, so that they serve at once.
inline bool AddTwinIpv6()
{
    int host = 2;
    for (const char *name : kTwinLinks) {
        if (!Ip({"addr", "add", QStringLiteral("2001:db8:77::%1/64").arg(host++), "dev", QString::fromLatin1(name),
                 "nodad"}))
            return false;
    }
    return true;
}
