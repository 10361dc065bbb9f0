// The four adapter look-ups. Each reads its adapter list through the usual
// query sequence; what it derives from the list is kept per network state.
#include "netinfo/AdapterLookups.h"

#include "widgets/Dialogs.h"
#include "netinfo/Kept.h"
#include "netinfo/Queries.h"

#include <QCoreApplication>
#include <QString>

#include <cstring>
#include <unordered_map>

namespace {

// From the adapter-address list: the last record wins on either key.
struct NameTables {
    std::unordered_map<std::uint32_t, std::string> nameOf;
    std::unordered_map<std::string, std::uint32_t> indexOf;
};

// From the adapter-info list: the first record wins on either key.
struct GatewayTables {
    bool read = false;
    std::unordered_map<std::uint32_t, std::string> gatewayOf;
    std::unordered_map<std::string, std::uint32_t> indexOf;
};

std::string TextOfName(const WCHAR *name)
{
    return name ? QString::fromUtf16(name).toStdString() : std::string();
}

const NameTables &Names()
{
    static Kept<NameTables> kept;
    return kept.get({net::Call::AdaptersAddresses6, net::Call::AdaptersAddresses4}, [] {
        NameTables tables;
        const QueryAnswer answer = QueryAdapterAddresses();
        if (!answer.ok())
            return tables;
        for (auto *record = answer.first<IP_ADAPTER_ADDRESSES>(); record; record = record->Next) {
            std::string name = TextOfName(record->FriendlyName);
            tables.indexOf.insert_or_assign(name, record->IfIndex);
            tables.nameOf.insert_or_assign(record->IfIndex, std::move(name));
        }
        return tables;
    });
}

const GatewayTables &Gateways()
{
    static Kept<GatewayTables> kept;
    const GatewayTables &tables = kept.get({net::Call::AdaptersInfo}, [] {
        GatewayTables tables;
        const QueryAnswer answer = QueryAdaptersInfo();
        if (!answer.ok())
            return tables;
        tables.read = true;
        for (auto *record = answer.first<IP_ADAPTER_INFO>(); record; record = record->Next) {
            const char *text = record->GatewayList.IpAddress.String;
            std::string gateway(text, strnlen(text, sizeof record->GatewayList.IpAddress.String));
            tables.indexOf.try_emplace(gateway, record->Index);
            tables.gatewayOf.try_emplace(record->Index, std::move(gateway));
        }
        return tables;
    });
    // Each call that finds the query failing says so, kept or not.
    if (!tables.read)
        ShowMessage(QCoreApplication::translate("NetworkInfo", "Call to GetAdaptersInfo failed.\n"));
    return tables;
}

// 1 when interface 1 exists and reads as it should, else 0.
std::uint32_t LoopbackIndex()
{
    static Kept<std::uint32_t> kept;
    return kept.get({net::Call::IfTable, net::Call::IfEntry}, []() -> std::uint32_t {
        MIB_IFROW row;
        return ReadLoopbackRow(row) ? row.dwIndex : 0;
    });
}

} // namespace

std::string FriendlyNameOfIndex(std::uint32_t Index)
{
    const NameTables &tables = Names();
    const auto found = tables.nameOf.find(Index);
    return found == tables.nameOf.end() ? std::string() : found->second;
}

std::uint32_t IndexOfFriendlyName(const std::string &Name)
{
    const NameTables &tables = Names();
    const auto found = tables.indexOf.find(Name);
    return found == tables.indexOf.end() ? 1 : found->second;
}

std::string GatewayOfIndex(std::uint32_t Index)
{
    const GatewayTables &tables = Gateways();
    const auto found = tables.gatewayOf.find(Index);
    return found == tables.gatewayOf.end() ? std::string("127.0.0.1") : found->second;
}

std::uint32_t IndexOfGateway(const std::string &Gateway)
{
    const GatewayTables &tables = Gateways();
    const auto found = tables.indexOf.find(Gateway);
    if (found != tables.indexOf.end())
        return found->second;
    return Gateway == "127.0.0.1" ? LoopbackIndex() : 0;
}
