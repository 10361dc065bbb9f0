// The IP configuration summary: DNS server, address, mask, host and domain.
#include "netinfo/IpConfiguration.h"

#include "widgets/Dialogs.h"
#include "netinfo/Queries.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStringList>


void ReadIpAddressTable(InterfaceAddresses &Info)
{
    const QueryAnswer answer = QueryIpAddrTable();
    // Emptied before the check, so a failed query leaves no addresses of an earlier call behind.
    Info.clear();
    if (!answer.ok())
        return;
    // RowsIn limits the count to what the block can hold, which keeps row[i] inside it.
    const std::size_t rows = RowsIn<MIB_IPADDRTABLE>(answer);
    Info.reserve(rows);
    const MIB_IPADDRROW *row = answer.first<MIB_IPADDRTABLE>()->table;
    for (std::size_t i = 0; i < rows; ++i)
        Info.emplace_back(row[i].dwAddr, row[i].dwMask);
}

std::string TextOfAddress(std::uint32_t Address)
{
    // inet_ntoa hands out a per-thread buffer that its next call overwrites; the returned string
    // takes a copy.
    return inet_ntoa({Address});
}

void ShowIpConfiguration(QLabel *Summary)
{
    std::string dns, ip, mask, host, domain;
    InterfaceAddresses info;
    ReadIpAddressTable(info);
    if (!info.empty()) {
        // The first row in the table's own order is shown, since the query asks for no sorting;
        // with no rows both texts stay empty.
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
        // The code is printed as eight hexadecimal digits, so 8 reads 00000008. Host, domain and
        // DNS server then show as unknown, while the address lines keep their values.
        ShowMessage(QCoreApplication::translate("NetworkInfo", "Call to GetNetworkParams failed. Return Value: %1\n")
                        .arg(unsigned(answer.code), 8, 16, QLatin1Char('0')));
    }
    QStringList lines;
    for (const std::string *text : {&dns, &ip, &mask, &host, &domain})
        lines << (text->empty() ? QCoreApplication::translate("NetworkInfo", "unknown") : QString::fromStdString(*text));
    Summary->setText(lines.join(QLatin1Char('\n')));
}
