#pragma once
// A main window over the fixture network with the persistent store in a
// private directory, for the route list tests.
#include "support/FormFixture.h"

#include "platform/NetworkSource.h"
#include "routes/RouteLists.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A dotted-decimal address as the forward table holds it: first octet first in memory.
inline DWORD Address(const char *text)
{
    unsigned char bytes[4] = {};
    unsigned a, b, c, d;
    if (std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) == 4) {
        bytes[0] = static_cast<unsigned char>(a);
        bytes[1] = static_cast<unsigned char>(b);
        bytes[2] = static_cast<unsigned char>(c);
        bytes[3] = static_cast<unsigned char>(d);
    }
    DWORD value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The texts of every row of a list, cells joined by "|".
inline std::vector<std::string> RowsOf(const ListView *list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list->Count(); ++row) {
        std::string text(list->Caption(row));
        for (int index = 0; index < 3; ++index)
            text.append("|").append(list->SubItem(row, index));
        rows.push_back(text);
    }
    return rows;
}

class RouteWindow : public ::testing::Test, public PrivateStoreWindow {
protected:
    RouteWindow() { UseFixtureNetwork(); }

    void addAdapter(DWORD index, const std::string &name, const std::string &gateway)
    {
        net::Adapter adapter;
        adapter.index = index;
        adapter.name = name;
        adapter.description = name;
        adapter.gateway = gateway;
        Fixture().state.adapters.push_back(adapter);
        Fixture().state.interfaces.push_back({index, name});
        Fixture().changed();
    }
    void addRoute(const char *destination, const char *mask, const char *nextHop, DWORD ifIndex)
    {
        Fixture().state.routes.push_back({Address(destination), Address(mask), Address(nextHop), ifIndex, 1});
        Fixture().changed();
    }
};
