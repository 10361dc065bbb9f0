#pragma once
// The routes of both families in every table, as `ip -j route show table all`
// lists them, each as one line in iproute2's words and a fixed order:
//   [TYPE ]DST[ via GATEWAY][ dev DEV][ metric N][ table T][ proto P][ src ADDRESS][ onlink]
// with "default" as 0.0.0.0/0 or ::/0, a host without its /32 or /128, the
// main table and unicast left out, and the rest of what ip says passed over.
#include "ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

inline std::string IpRouteLine(const QJsonObject &route, bool v6)
{
    const auto field = [&](const char *key) { return route[QLatin1String(key)].toVariant().toString().toStdString(); };
    std::string line;
    if (const std::string type = field("type"); !type.empty() && type != "unicast")
        line += type + " ";
    const std::string destination = field("dst");
    line += destination == "default" ? (v6 ? "::/0" : "0.0.0.0/0") : destination;
    const auto add = [&](const char *word, const char *key) {
        if (const std::string value = field(key); !value.empty())
            line += std::string(" ") + word + " " + value;
    };
    add("via", "gateway");
    add("dev", "dev");
    add("metric", "metric");
    add("table", "table");
    add("proto", "protocol");
    add("src", "prefsrc");
    if (route[QLatin1String("flags")].toArray().contains(QLatin1String("onlink")))
        line += " onlink";
    return line;
}

// Every route but the local table's and the kernel's own (proto kernel), which
// come and go with the links' addresses.
inline std::set<std::string> IpRoutes()
{
    std::set<std::string> routes;
    for (const bool v6 : {false, true}) {
        const ToolRun run =
            RunProgram(QStringLiteral("ip"), {"-j", v6 ? "-6" : "-4", "route", "show", "table", "all"});
        for (const QJsonValue value : QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array()) {
            const QJsonObject route = value.toObject();
            if (route[QLatin1String("table")].toString() == QLatin1String("local") ||
                route[QLatin1String("protocol")].toString() == QLatin1String("kernel"))
                continue;
            routes.insert(IpRouteLine(route, v6));
        }
    }
    return routes;
}

inline std::set<std::string> Without(const std::set<std::string> &routes, const std::set<std::string> &gone)
{
    std::set<std::string> left;
    std::ranges::set_difference(routes, gone, std::inserter(left, left.end()));
    return left;
}
