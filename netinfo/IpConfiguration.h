#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct InterfaceAddress {
    std::uint32_t Address;
    std::uint32_t Mask;
    std::uint32_t Broadcast;
    InterfaceAddress(std::uint32_t address, std::uint32_t mask)
        : Address(address), Mask(mask), Broadcast((mask & address) | ~mask) {}
};
using InterfaceAddresses = std::vector<InterfaceAddress>;

void ReadIpAddressTable(InterfaceAddresses &Info);
// The four bytes of an address as stored, first byte first, in dotted decimal.
std::string TextOfAddress(std::uint32_t Address);
class QLabel;
// Builds the five lines of the IP configuration summary into the label.
void ShowIpConfiguration(QLabel *Summary);
