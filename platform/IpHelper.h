/*
 * Gives the program fixed-width Windows-style types, status codes and records on Linux, where
 * `unsigned long` may be 64 bits wide. The records come in two shapes: chains linked through
 * `Next`, and tables that hold a row count followed by the rows. The table and list calls at the
 * end fill a buffer the caller owns, so a caller can ask for the size, allocate and call again.
 * What is listed may grow in between, so the second call can ask for more room too.
 */
#pragma once
// Linux stand-ins for the IP Helper records and calls the program makes.
// Every call answers from the current NetworkSource and keeps the buffer
// contract: 0 success, ERROR_BUFFER_OVERFLOW or ERROR_INSUFFICIENT_BUFFER with
// the size needed written back, any other code a failure.
#include <cstdint>

using BYTE = std::uint8_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = int;
using WCHAR = char16_t;

constexpr DWORD NO_ERROR = 0;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_NO_DATA = 232;

// Windows numbering: 2 is also AF_INET on Linux, but AF_INET6 there is 10, so 23 must not reach a
// Linux socket call.
constexpr ULONG AF_INET_FAMILY = 2;
constexpr ULONG AF_INET6_FAMILY = 23;

struct IP_ADDRESS_STRING {
    char String[16];
};

// The records below embed the first node rather than point to it, so the head's storage exists
// even when there is no address to list.
struct IP_ADDR_STRING {
    IP_ADDR_STRING *Next;
    IP_ADDRESS_STRING IpAddress;
    IP_ADDRESS_STRING IpMask;
    DWORD Context;
};

constexpr int MAX_ADAPTER_NAME_LENGTH = 256;
constexpr int MAX_ADAPTER_DESCRIPTION_LENGTH = 128;

struct IP_ADAPTER_INFO {
    IP_ADAPTER_INFO *Next;
    DWORD ComboIndex;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
    char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
    DWORD Index;
    IP_ADDR_STRING IpAddressList;
    IP_ADDR_STRING GatewayList;
};

struct IP_ADAPTER_ADDRESSES {
    IP_ADAPTER_ADDRESSES *Next;
    DWORD IfIndex;
    char *AdapterName;
    WCHAR *FriendlyName;
    WCHAR *Description;
};

constexpr int MAX_INTERFACE_NAME_LEN = 256;
constexpr int MAXLEN_IFDESCR = 256;
constexpr int MAXLEN_PHYSADDR = 8;

struct MIB_IFROW {
    WCHAR wszName[MAX_INTERFACE_NAME_LEN];
    DWORD dwIndex;
    DWORD dwType;
    DWORD dwMtu;
    DWORD dwSpeed;
    DWORD dwPhysAddrLen;
    BYTE bPhysAddr[MAXLEN_PHYSADDR];
    DWORD dwAdminStatus;
    DWORD dwOperStatus;
    DWORD dwDescrLen;
    BYTE bDescr[MAXLEN_IFDESCR];
};

// `table[1]` only marks where the rows start; `dwNumEntries` says how many there are. The buffer
// must be sized for them all: a row is 808 bytes, so two rows need 4 + 2 * 808 = 1620. The other
// tables below are laid out the same way.
struct MIB_IFTABLE {
    DWORD dwNumEntries;
    MIB_IFROW table[1];
};

struct MIB_IPADDRROW {
    DWORD dwAddr;
    DWORD dwIndex;
    DWORD dwMask;
    DWORD dwBCastAddr;
    DWORD dwReasmSize;
};

struct MIB_IPADDRTABLE {
    DWORD dwNumEntries;
    MIB_IPADDRROW table[1];
};

struct MIB_IPFORWARDROW {
    DWORD dwForwardDest;
    DWORD dwForwardMask;
    DWORD dwForwardPolicy;
    DWORD dwForwardNextHop;
    DWORD dwForwardIfIndex;
    DWORD dwForwardType;
    DWORD dwForwardProto;
    DWORD dwForwardAge;
    DWORD dwForwardNextHopAS;
    DWORD dwForwardMetric1;
    DWORD dwForwardMetric2;
    DWORD dwForwardMetric3;
    DWORD dwForwardMetric4;
    DWORD dwForwardMetric5;
};

struct MIB_IPFORWARDTABLE {
    DWORD dwNumEntries;
    MIB_IPFORWARDROW table[1];
};

constexpr int MAX_HOSTNAME_LEN = 128;
constexpr int MAX_DOMAIN_NAME_LEN = 128;
constexpr int MAX_SCOPE_ID_LEN = 256;

struct FIXED_INFO {
    char HostName[MAX_HOSTNAME_LEN + 4];
    char DomainName[MAX_DOMAIN_NAME_LEN + 4];
    IP_ADDR_STRING *CurrentDnsServer;
    IP_ADDR_STRING DnsServerList;
    UINT NodeType;
    char ScopeId[MAX_SCOPE_ID_LEN + 4];
    UINT EnableRouting;
    UINT EnableProxy;
    UINT EnableDns;
};

DWORD GetAdaptersInfo(IP_ADAPTER_INFO *AdapterInfo, ULONG *SizePointer);
DWORD GetAdaptersAddresses(ULONG Family, ULONG Flags, void *Reserved,
                           IP_ADAPTER_ADDRESSES *AdapterAddresses, ULONG *SizePointer);
DWORD GetIfTable(MIB_IFTABLE *IfTable, ULONG *Size, BOOL Order);
// Takes no size, unlike the table calls: the caller passes one whole row.
DWORD GetIfEntry(MIB_IFROW *IfRow);
DWORD GetIpAddrTable(MIB_IPADDRTABLE *IpAddrTable, ULONG *Size, BOOL Order);
DWORD GetNetworkParams(FIXED_INFO *FixedInfo, ULONG *OutBufLen);
DWORD GetIpForwardTable(MIB_IPFORWARDTABLE *IpForwardTable, ULONG *Size, BOOL Order);

struct in_addr_value {
    DWORD S_addr; // network byte order
};
// Dotted decimal of an address as stored, first stored byte first.
// Returns a pointer to a per-thread buffer: copy it at once.
const char *inet_ntoa(in_addr_value in);
