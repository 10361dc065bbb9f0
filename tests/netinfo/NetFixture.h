#pragma once
// Helpers that fill the fixture network for the network information tests.
#include "support/FormFixture.h"

#include "platform/NetworkSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

// A dotted-decimal address as the tables hold it: first octet first in memory.
inline DWORD Ip(const char *text)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d);
    const unsigned char bytes[4] = {static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                                    static_cast<unsigned char>(c), static_cast<unsigned char>(d)};
    DWORD value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

class NetTest : public ::testing::Test {
protected:
    NetTest() { UseFixtureNetwork(); }

    net::Snapshot &state() { return Fixture().state; }

    void addAdapter(DWORD index, const std::string &name, const std::string &description = "veth",
                    const std::string &gateway = "0.0.0.0", bool hasIpv6 = true)
    {
        net::Adapter adapter;
        adapter.index = index;
        adapter.name = name;
        adapter.description = description;
        adapter.gateway = gateway;
        adapter.hasIpv6 = hasIpv6;
        state().adapters.push_back(adapter);
        Fixture().changed();
    }
    // The loopback link as the live source has it: interface 1, "lo",
    // listed by the adapter-address query only.
    void addLoopback()
    {
        addAdapter(1, "lo", "Loopback");
        state().adapters.back().loopback = true;
        addInterface(1, "Loopback");
    }
    void addInterface(DWORD index, const std::string &description)
    {
        state().interfaces.push_back({index, description});
        Fixture().changed();
    }
    void addAddress(const char *address, const char *mask, DWORD index)
    {
        state().addresses.push_back({Ip(address), Ip(mask), index});
        Fixture().changed();
    }
    void force(net::Call call, DWORD code) { Fixture().forced[call] = code; }
};
