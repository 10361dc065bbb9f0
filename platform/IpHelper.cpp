// The IP Helper stand-ins: each call lays out its records in the caller's
// block from the current NetworkSource, or says how big the block must be.
#include "platform/NetworkSource.h"
#include "platform/model/Route.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>

namespace {

constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NOT_FOUND = 1168;

constexpr std::size_t kAlign = alignof(std::max_align_t);

// Rounds up to a multiple of kAlign: with 16, 40 becomes 48 and 48 stays 48.
std::size_t Aligned(std::size_t size)
{
    return (size + kAlign - 1) / kAlign * kAlign;
}

// A forced code replaces the answer; a forced "too small" still says the size.
bool Forced(net::Call call, ULONG *size, std::size_t needed, DWORD &answer)
{
    // Callers test this before their own no-data and room checks, so a forced code wins over both;
    // the block is not written, even for a forced success.
    const std::optional<DWORD> forced = net::CurrentSource().forcedAnswer(call);
    if (!forced)
        return false;
    answer = *forced;
    // GetIfEntry passes no size pointer, and a size beyond ULONG is left unreported rather than
    // cut short.
    if (size && (answer == ERROR_BUFFER_OVERFLOW || answer == ERROR_INSUFFICIENT_BUFFER)
        && needed <= std::numeric_limits<ULONG>::max())
        *size = ULONG(needed);
    return true;
}

// The buffer contract: 0 when the block holds `needed` bytes, else `tooSmall`
// with the size needed written back.
DWORD CheckRoom(const void *block, ULONG *size, std::size_t needed, DWORD tooSmall)
{
    // Checked first, because the size written back below is narrowed to ULONG and would otherwise
    // come out too small.
    if (needed > std::numeric_limits<ULONG>::max())
        return ERROR_NOT_ENOUGH_MEMORY;
    // A null block is the size probe, whatever *size holds; on success *size keeps the caller's
    // value.
    if (!block || *size < needed) {
        *size = ULONG(needed);
        return tooSmall;
    }
    return NO_ERROR;
}

// Copies text into a fixed field, cut to fit, always zero-terminated.
template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text)
{
    // One byte is held back for the zero: a field of 16 takes at most 15 bytes of text.
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// The same cut for byte fields, whose size comes as an argument; capacity must be at least 1, or
// capacity - 1 wraps to a huge value.
void CopyText(BYTE *field, std::size_t capacity, std::string_view text)
{
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

void AddressText(IP_ADDRESS_STRING &field, DWORD address)
{
    // Copied at once, since the next inet_ntoa call on this thread overwrites the text.
    CopyText(field.String, inet_ntoa({address}));
}

// UTF-8 to UTF-16 units; a malformed byte becomes U+FFFD. With no output it
// only counts, so the size probe and the fill agree.
std::size_t ToUtf16(std::string_view text, WCHAR *out)
{
    std::size_t count = 0;
    auto put = [&](char32_t unit) {
        if (out)
            out[count] = WCHAR(unit);
        ++count;
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the number of continuation bytes: 0xC3 >> 5 is 6, so
        // one follows. A byte such as 0x82 matches no pattern and gives -1.
        const int extra = lead < 0x80 ? 0 : lead >> 5 == 0x6 ? 1 : lead >> 4 == 0xE ? 2 : lead >> 3 == 0x1E ? 3 : -1;
        // The last continuation byte must lie inside the text; this also keeps the loop below from
        // reading past it.
        bool valid = extra >= 0 && i + std::size_t(extra) < text.size();
        // Not a lead byte: no bits to take, and no shift by a negative count.
        char32_t code = !valid ? 0 : extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; valid && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: for C3 A9, 3 << 6 | 0x29 is 0xE9.
            code = code << 6 | (next & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // Turns away overlong forms, values above U+10FFFF and surrogates: C0 80 decodes to 0,
        // below the 0x80 that a two-byte form must reach. valid is tested first, so kLeast is
        // never indexed with -1.
        valid = valid && code >= kLeast[extra] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            put(0xFFFD);
            // Only one byte is skipped, so the bytes after it are examined afresh; a text cut off
            // after E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        i += std::size_t(extra) + 1;
        if (code >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
    }
    return count;
}

// The first match in snapshot order stands for the adapter; null means it has no address row. The
// pointer leads into the snapshot and lasts no longer than it.
const net::AddressRow *FirstAddressOf(const net::Snapshot &state, DWORD index)
{
    for (const net::AddressRow &row : state.addresses)
        if (row.index == index)
            return &row;
    return nullptr;
}

bool Listed(const net::Adapter &adapter, ULONG family)
{
    return family == AF_INET_FAMILY || adapter.hasIpv6;
}

// The address as a number, first stored byte most significant, for sorting.
DWORD HostOrder(DWORD address)
{
    unsigned char b[4];
    std::memcpy(b, &address, sizeof b);
    return DWORD(b[0]) << 24 | DWORD(b[1]) << 16 | DWORD(b[2]) << 8 | b[3];
}

} // namespace

// Fills one fixed-size record per non-loopback adapter, linked through Next inside the caller's
// block, so the list is usable only while that block stays where it is.
DWORD GetAdaptersInfo(IP_ADAPTER_INFO *AdapterInfo, ULONG *SizePointer)
{
    if (!SizePointer)
        return ERROR_INVALID_PARAMETER;
    const net::Snapshot &state = net::CurrentSource().current();
    // The original platform's adapter-info list leaves the loopback interface out.
    const auto listed = [](const net::Adapter &adapter) { return !adapter.loopback; };
    // Must use the same test as the filling loop, or the block size and the Next links would not
    // match the records written.
    const std::size_t records = std::ranges::count_if(state.adapters, listed);
    const std::size_t needed = records * sizeof(IP_ADAPTER_INFO);
    DWORD answer;
    if (Forced(net::Call::AdaptersInfo, SizePointer, needed, answer))
        return answer;
    if (records == 0)
        return ERROR_NO_DATA;
    if (DWORD room = CheckRoom(AdapterInfo, SizePointer, needed, ERROR_BUFFER_OVERFLOW))
        return room;
    IP_ADAPTER_INFO *record = AdapterInfo;
    std::size_t done = 0;
    for (const net::Adapter &adapter : state.adapters) {
        if (!listed(adapter))
            continue;
        std::memset(record, 0, sizeof *record);
        // done counts this record too: with two records the first links to the second and the
        // second gets null.
        record->Next = ++done < records ? record + 1 : nullptr;
        record->ComboIndex = adapter.index;
        CopyText(record->AdapterName, adapter.name);
        CopyText(record->Description, adapter.description);
        record->Index = adapter.index;
        const net::AddressRow *address = FirstAddressOf(state, adapter.index);
        AddressText(record->IpAddressList.IpAddress, address ? address->address : 0);
        AddressText(record->IpAddressList.IpMask, address ? address->mask : 0);
        CopyText(record->GatewayList.IpAddress.String, adapter.gateway);
        CopyText(record->GatewayList.IpMask.String, "255.255.255.255");
        ++record;
    }
    return NO_ERROR;
}

// Lays out one block in three parts and points the records into it. The second and third arguments
// are ignored.
DWORD GetAdaptersAddresses(ULONG Family, ULONG, void *, IP_ADAPTER_ADDRESSES *AdapterAddresses,
                           ULONG *SizePointer)
{
    if (!SizePointer || (Family != AF_INET_FAMILY && Family != AF_INET6_FAMILY))
        return ERROR_INVALID_PARAMETER;
    const net::Snapshot &state = net::CurrentSource().current();
    // Records first, then the UTF-16 texts, then the single-byte names.
    std::size_t records = 0, units = 0, bytes = 0;
    // A measuring pass. It has to apply the same filter and conversions as the filling pass, since
    // the texts there are written without further bounds checks.
    for (const net::Adapter &adapter : state.adapters) {
        if (!Listed(adapter, Family))
            continue;
        ++records;
        // The 2 covers the closing zeros of both texts: the name eth0 with an empty description
        // needs 6 units.
        units += ToUtf16(adapter.name, nullptr) + ToUtf16(adapter.description, nullptr) + 2;
        bytes += adapter.name.size() + 1;
    }
    // WCHAR text needs alignment, so its start is rounded up; the names come last because single
    // bytes can begin anywhere.
    const std::size_t textStart = Aligned(records * sizeof(IP_ADAPTER_ADDRESSES));
    const std::size_t nameStart = textStart + units * sizeof(WCHAR);
    const std::size_t needed = nameStart + bytes;
    DWORD answer;
    const net::Call call = Family == AF_INET6_FAMILY ? net::Call::AdaptersAddresses6 : net::Call::AdaptersAddresses4;
    if (Forced(call, SizePointer, needed, answer))
        return answer;
    if (records == 0)
        return ERROR_NO_DATA;
    if (DWORD room = CheckRoom(AdapterAddresses, SizePointer, needed, ERROR_BUFFER_OVERFLOW))
        return room;
    auto *base = reinterpret_cast<unsigned char *>(AdapterAddresses);
    auto *text = reinterpret_cast<WCHAR *>(base + textStart);
    auto *name = reinterpret_cast<char *>(base + nameStart);
    IP_ADAPTER_ADDRESSES *record = AdapterAddresses;
    std::size_t done = 0;
    for (const net::Adapter &adapter : state.adapters) {
        if (!Listed(adapter, Family))
            continue;
        std::memset(record, 0, sizeof *record);
        record->Next = ++done < records ? record + 1 : nullptr;
        record->IfIndex = adapter.index;
        record->AdapterName = name;
        std::memcpy(name, adapter.name.c_str(), adapter.name.size() + 1);
        name += adapter.name.size() + 1;
        record->FriendlyName = text;
        // ToUtf16 returns the units written, which leaves text at the place of the closing zero.
        text += ToUtf16(adapter.name, text);
        *text++ = 0;
        record->Description = text;
        text += ToUtf16(adapter.description, text);
        *text++ = 0;
        ++record;
    }
    return NO_ERROR;
}

namespace {

void FillIfRow(MIB_IFROW &row, const net::InterfaceRow &from)
{
    std::memset(&row, 0, sizeof row);
    row.dwIndex = from.index;
    CopyText(row.bDescr, sizeof row.bDescr, from.description);
    row.dwDescrLen = DWORD(std::min(from.description.size(), sizeof row.bDescr - 1));
}

} // namespace

DWORD GetIfTable(MIB_IFTABLE *IfTable, ULONG *Size, BOOL Order)
{
    if (!Size)
        return ERROR_INVALID_PARAMETER;
    const net::Snapshot &state = net::CurrentSource().current();
    // Taking the larger value asks for a whole MIB_IFTABLE even with no interfaces.
    const std::size_t needed =
        std::max(sizeof(MIB_IFTABLE), offsetof(MIB_IFTABLE, table) + state.interfaces.size() * sizeof(MIB_IFROW));
    DWORD answer;
    if (Forced(net::Call::IfTable, Size, needed, answer))
        return answer;
    if (DWORD room = CheckRoom(IfTable, Size, needed, ERROR_INSUFFICIENT_BUFFER))
        return room;
    IfTable->dwNumEntries = DWORD(state.interfaces.size());
    for (std::size_t i = 0; i < state.interfaces.size(); ++i)
        FillIfRow(IfTable->table[i], state.interfaces[i]);
    if (Order)
        std::sort(IfTable->table, IfTable->table + IfTable->dwNumEntries,
                  [](const MIB_IFROW &a, const MIB_IFROW &b) { return a.dwIndex < b.dwIndex; });
    return NO_ERROR;
}

DWORD GetIfEntry(MIB_IFROW *IfRow)
{
    if (!IfRow)
        return ERROR_INVALID_PARAMETER;
    const net::Snapshot &state = net::CurrentSource().current();
    DWORD answer;
    if (Forced(net::Call::IfEntry, nullptr, 0, answer))
        return answer;
    for (const net::InterfaceRow &row : state.interfaces) {
        // The index is compared before FillIfRow clears the caller's row, which carries the
        // question as well as the answer.
        if (row.index == IfRow->dwIndex) {
            FillIfRow(*IfRow, row);
            return NO_ERROR;
        }
    }
    return ERROR_NOT_FOUND;
}

DWORD GetIpAddrTable(MIB_IPADDRTABLE *IpAddrTable, ULONG *Size, BOOL Order)
{
    if (!Size)
        return ERROR_INVALID_PARAMETER;
    const net::Snapshot &state = net::CurrentSource().current();
    const std::size_t needed = std::max(sizeof(MIB_IPADDRTABLE),
                                        offsetof(MIB_IPADDRTABLE, table) + state.addresses.size() * sizeof(MIB_IPADDRROW));
    DWORD answer;
    if (Forced(net::Call::IpAddrTable, Size, needed, answer))
        return answer;
    if (DWORD room = CheckRoom(IpAddrTable, Size, needed, ERROR_INSUFFICIENT_BUFFER))
        return room;
    IpAddrTable->dwNumEntries = DWORD(state.addresses.size());
    for (std::size_t i = 0; i < state.addresses.size(); ++i) {
        const net::AddressRow &from = state.addresses[i];
        MIB_IPADDRROW &row = IpAddrTable->table[i];
        row.dwAddr = from.address;
        row.dwIndex = from.index;
        row.dwMask = from.mask;
        row.dwBCastAddr = 1;
        row.dwReasmSize = 65535;
    }
    if (Order)
        std::sort(IpAddrTable->table, IpAddrTable->table + IpAddrTable->dwNumEntries,
                  [](const MIB_IPADDRROW &a, const MIB_IPADDRROW &b) { return HostOrder(a.dwAddr) < HostOrder(b.dwAddr); });
    return NO_ERROR;
}

DWORD GetNetworkParams(FIXED_INFO *FixedInfo, ULONG *OutBufLen)
{
    if (!OutBufLen)
        return ERROR_INVALID_PARAMETER;
    const net::NetworkParams &params = net::CurrentSource().current().params;
    // The first server sits in the record; the others follow it in the block.
    const std::size_t extra = params.dnsServers.empty() ? 0 : params.dnsServers.size() - 1;
    // Three servers need two IP_ADDR_STRING records behind the FIXED_INFO; none or one needs no
    // extra.
    const std::size_t needed = sizeof(FIXED_INFO) + extra * sizeof(IP_ADDR_STRING);
    DWORD answer;
    if (Forced(net::Call::NetworkParams, OutBufLen, needed, answer))
        return answer;
    if (DWORD room = CheckRoom(FixedInfo, OutBufLen, needed, ERROR_BUFFER_OVERFLOW))
        return room;
    // Clearing the extra records too leaves a null Next in the last server, which ends the list.
    std::memset(FixedInfo, 0, needed);
    CopyText(FixedInfo->HostName, params.hostName);
    CopyText(FixedInfo->DomainName, params.domainName);
    auto *more = reinterpret_cast<IP_ADDR_STRING *>(FixedInfo + 1);
    IP_ADDR_STRING *server = &FixedInfo->DnsServerList;
    for (std::size_t i = 0; i < params.dnsServers.size(); ++i) {
        CopyText(server->IpAddress.String, params.dnsServers[i]);
        CopyText(server->IpMask.String, "255.255.255.255");
        // The last server claims no further record, so more stays within the counted extras. The
        // chained assignment links the new record and then moves on to it.
        if (i + 1 < params.dnsServers.size())
            server = server->Next = more++;
    }
    // Points into the caller's own block, so copying the block elsewhere leaves this pointer and
    // the Next links aimed at the old one.
    FixedInfo->CurrentDnsServer = params.dnsServers.empty() ? nullptr : &FixedInfo->DnsServerList;
    FixedInfo->NodeType = 1;
    FixedInfo->EnableDns = params.dnsServers.empty() ? 0 : 1;
    return NO_ERROR;
}

DWORD GetIpForwardTable(MIB_IPFORWARDTABLE *IpForwardTable, ULONG *Size, BOOL Order)
{
    if (!Size)
        return ERROR_INVALID_PARAMETER;
    const std::vector<net::Ipv4Route> &routes = net::CurrentSource().current().routes;
    const std::size_t needed = std::max(sizeof(MIB_IPFORWARDTABLE),
                                        offsetof(MIB_IPFORWARDTABLE, table) + routes.size() * sizeof(MIB_IPFORWARDROW));
    DWORD answer;
    if (Forced(net::Call::IpForwardTable, Size, needed, answer))
        return answer;
    if (DWORD room = CheckRoom(IpForwardTable, Size, needed, ERROR_INSUFFICIENT_BUFFER))
        return room;
    IpForwardTable->dwNumEntries = DWORD(routes.size());
    MIB_IPFORWARDROW *row = IpForwardTable->table;
    for (const net::Ipv4Route &from : routes) {
        row->dwForwardDest = from.destination;
        row->dwForwardMask = from.mask;
        row->dwForwardPolicy = 0;
        row->dwForwardNextHop = from.gateway;
        row->dwForwardIfIndex = from.ifIndex;
        row->dwForwardType = from.gateway ? 4 : 3; // remote through a gateway, or on-link
        row->dwForwardProto = 3;                   // set by management
        row->dwForwardAge = 0;
        row->dwForwardNextHopAS = 0;
        row->dwForwardMetric1 = from.metric;
        row->dwForwardMetric2 = row->dwForwardMetric3 = row->dwForwardMetric4 = row->dwForwardMetric5 = DWORD(-1);
        ++row;
    }
    if (Order)
        std::sort(IpForwardTable->table, IpForwardTable->table + IpForwardTable->dwNumEntries,
                  [](const MIB_IPFORWARDROW &a, const MIB_IPFORWARDROW &b) {
                      return std::tuple(HostOrder(a.dwForwardDest), HostOrder(a.dwForwardMask), HostOrder(a.dwForwardNextHop))
                          < std::tuple(HostOrder(b.dwForwardDest), HostOrder(b.dwForwardMask), HostOrder(b.dwForwardNextHop));
                  });
    return NO_ERROR;
}

const char *inet_ntoa(in_addr_value in)
{
    thread_local char text[16];
    const std::string dotted = net::AddressText(net::Address::FromBytes(net::Family::V4, &in.S_addr));
    std::memcpy(text, dotted.c_str(), dotted.size() + 1);
    return text;
}
