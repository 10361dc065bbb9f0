/*
 * Translates between an interface index and its friendly name or gateway text.
 */
#pragma once
#include <cstdint>
#include <string>

std::string FriendlyNameOfIndex(std::uint32_t Index);
std::uint32_t IndexOfFriendlyName(const std::string &Name);
std::string GatewayOfIndex(std::uint32_t Index);
std::uint32_t IndexOfGateway(const std::string &Gateway);
