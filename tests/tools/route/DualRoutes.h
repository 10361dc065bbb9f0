#pragma once
// A namespace with the twin links v0 and d0 in both families, for the forms
// that name a route by PREFIX; and the second store file beside the first.
#include "IpRoutes.h"
#include "TwinLinks.h"

inline const std::string SecondStorePath = std::string(TRELLITH_ROUTE_STORE) + ".ip";

inline std::string SecondStoreText()
{
    return ReadAll(SecondStorePath);
}

inline void WriteSecondStore(const std::string &text)
{
    WriteAll(SecondStorePath, text);
}

// The tool run on a line with "{v0}" and "{d0}" standing for the links' indexes.
inline ToolRun RunLine(const std::string &line)
{
    return RunTool(QString::fromStdString(WithTwinIndexes(line)).split(' '));
}

class DualRoutes : public NamespaceTest {
protected:
    void SetUp() override
    {
        NamespaceTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(AddTwinLinks());
        ASSERT_TRUE(AddTwinIpv6());
        start = IpRoutes();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        RemoveTwinLinks();
        // Routes without a link stay behind in every table.
        for (const char *family : {"-4", "-6"}) {
            for (const char *protocol : {"static", "150"})
                Ip({family, "route", "flush", "table", "all", "proto", protocol});
        }
    }
    // What ip listed once the links were up.
    std::set<std::string> start;
};
