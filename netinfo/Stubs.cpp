// Placeholders until the network information operations land.
#include "netinfo/AdapterLookups.h"
#include "netinfo/InterfaceList.h"
#include "netinfo/IpConfiguration.h"

// Takes no arguments, so it is a separate overload from the one with a list and a combo box.
void RefreshInterfaces() {}
void ShowIpConfiguration() {}
std::string FriendlyNameOfIndex(std::uint32_t) { return {}; }
// Gives 1 for any name, the index that ReadLoopbackRow reads.
std::uint32_t IndexOfFriendlyName(const std::string &) { return 1; }
std::string GatewayOfIndex(std::uint32_t) { return "127.0.0.1"; }
std::uint32_t IndexOfGateway(const std::string &) { return 0; }
