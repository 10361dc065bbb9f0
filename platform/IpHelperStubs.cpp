// Placeholders until the IP Helper stand-ins and the live source land.
#include "NetworkSource.h"

#include <cstdio>

DWORD GetAdaptersInfo(IP_ADAPTER_INFO *, ULONG *) { return ERROR_NOT_SUPPORTED; }
DWORD GetAdaptersAddresses(ULONG, ULONG, void *, IP_ADAPTER_ADDRESSES *, ULONG *) { return ERROR_NOT_SUPPORTED; }
DWORD GetIfTable(MIB_IFTABLE *, ULONG *, BOOL) { return ERROR_NOT_SUPPORTED; }
DWORD GetIfEntry(MIB_IFROW *) { return ERROR_NOT_SUPPORTED; }
DWORD GetIpAddrTable(MIB_IPADDRTABLE *, ULONG *, BOOL) { return ERROR_NOT_SUPPORTED; }
DWORD GetNetworkParams(FIXED_INFO *, ULONG *) { return ERROR_NOT_SUPPORTED; }
DWORD GetIpForwardTable(MIB_IPFORWARDTABLE *, ULONG *, BOOL) { return ERROR_NOT_SUPPORTED; }
const char *inet_ntoa(in_addr_value in)
{
    thread_local char text[16];
    auto *b = reinterpret_cast<const unsigned char *>(&in.S_addr);
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}
