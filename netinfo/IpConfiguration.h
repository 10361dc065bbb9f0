#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TAddress {
    std::uint32_t Address;
    std::uint32_t Mask;
    std::uint32_t Broadcast;
    TAddress(std::uint32_t address, std::uint32_t mask)
        : Address(address), Mask(mask), Broadcast((mask & address) | ~mask) {}
};
using Tip_info = std::vector<TAddress>;

void ReadIpAddressTable(Tip_info &Info);
// The four bytes of an address as stored, first byte first, in dotted decimal.
std::string TextOfAddress(std::uint32_t Address);
class QLabel;
// Builds the five lines of the IP configuration summary into the label.
void ShowIpConfiguration(QLabel *Summary);
