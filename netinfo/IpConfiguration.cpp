// The IP configuration summary: DNS server, address, mask, host and domain.
#include "netinfo/IpConfiguration.h"

#include "app/Dialogs.h"
#include "app/Unit1.h"
#include "netinfo/Queries.h"

#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

template <std::size_t N>
std::string TextOf(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Never reads past the block, whatever count it holds.
std::size_t RowsIn(const QueryAnswer &answer)
{
    const std::size_t header = offsetof(MIB_IPADDRTABLE, table);
    if (answer.size < header)
        return 0;
    return std::min<std::size_t>(answer.first<MIB_IPADDRTABLE>()->dwNumEntries,
                                 (answer.size - header) / sizeof(MIB_IPADDRROW));
}

} // namespace

void ReadIpAddressTable(Tip_info &Info)
{
    const QueryAnswer answer = QueryIpAddrTable();
    Info.clear();
    if (!answer.ok())
        return;
    const std::size_t rows = RowsIn(answer);
    Info.reserve(rows);
    const MIB_IPADDRROW *row = answer.first<MIB_IPADDRTABLE>()->table;
    for (std::size_t i = 0; i < rows; ++i)
        Info.emplace_back(row[i].dwAddr, row[i].dwMask);
}

std::string TextOfAddress(std::uint32_t Address)
{
    return inet_ntoa({Address});
}

void ShowIpConfiguration()
{
    std::string dns, ip, mask, host, domain;
    Tip_info info;
    ReadIpAddressTable(info);
    if (!info.empty()) {
        ip = TextOfAddress(info.front().Address);
        mask = TextOfAddress(info.front().Mask);
    }
    const QueryAnswer answer = QueryNetworkParams();
    if (answer.ok()) {
        const FIXED_INFO *params = answer.first<FIXED_INFO>();
        host = TextOf(params->HostName);
        domain = TextOf(params->DomainName);
        dns = TextOf(params->DnsServerList.IpAddress.String);
    } else {
        ShowMessage(QString::asprintf("Call to GetNetworkParams failed. Return Value: %08x\n", unsigned(answer.code)));
    }
    QStringList lines;
    for (const std::string *text : {&dns, &ip, &mask, &host, &domain})
        lines << (text->empty() ? QStringLiteral("unknown") : QString::fromStdString(*text));
    Form1->Label14->setText(lines.join(QLatin1Char('\n')));
}
