// Whether a kernel route is one the store brings back, from either store
// file: what decides the -p of the line Undo runs after a Delete.
#include "allroutes/StoredRoutes.h"

#include "RouteSamples.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace storedtest {
namespace {

// A null file text means that file is not created, which differs from an empty one. The route
// carries only an interface index, so the name to compare with the line comes separately in
// ifName.
struct StoredCase {
    const char *name;
    const char *firstFile;
    const char *secondFile;
    samples::RouteSample route;
    const char *ifName;
    bool stored;
};

const StoredCase kStored[] = {
    {"same line", "10.20.0.0,255.255.0.0,192.0.2.20,100,eth0\n", nullptr, {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100},
     "eth0", true},
    {"line without metric or interface", "# note\n10.20.0.0,255.255.0.0,192.0.2.20,0\n", nullptr,
     {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100}, "eth0", true},
    {"other metric", "10.20.0.0,255.255.0.0,192.0.2.20,5\n", nullptr, {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100},
     "eth0", false},
    {"other gateway", "10.20.0.0,255.255.0.0,192.0.2.21,100\n", nullptr, {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100},
     "eth0", false},
    {"other interface", "10.20.0.0,255.255.0.0,192.0.2.20,100,eth1\n", nullptr,
     {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100}, "eth0", false},
    {"on-link line", "198.51.100.0,255.255.255.0,0.0.0.0,5,vx0\n", nullptr, {"198.51.100.0/24", {samples::Hop("", 4)}, 5}, "vx0",
     true},
    {"other table", "10.20.0.0,255.255.0.0,192.0.2.20,100\n", nullptr, {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100, 52},
     "eth0", false},
    {"no store", nullptr, nullptr, {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100}, "eth0", false},
    {"second file v6 in table 52", nullptr,
     "# kept\n2001:db8:5::/48 via 2001:db8:1::fe dev v0 metric 1024 table 52\n",
     {"2001:db8:5::/48", {samples::Hop("2001:db8:1::fe", 3)}, 1024, 52, 4}, "v0", true},
    {"second file words in another order", nullptr, "2001:db8:5::/48 table 52 metric 1024 via 2001:db8:1::fe\n",
     {"2001:db8:5::/48", {samples::Hop("2001:db8:1::fe", 3)}, 1024, 52, 4}, "v0", true},
    {"second file other metric", nullptr, "2001:db8:5::/48 via 2001:db8:1::fe dev v0 metric 7 table 52\n",
     {"2001:db8:5::/48", {samples::Hop("2001:db8:1::fe", 3)}, 1024, 52, 4}, "v0", false},
    {"second file other table", nullptr, "2001:db8:5::/48 via 2001:db8:1::fe dev v0 metric 1024\n",
     {"2001:db8:5::/48", {samples::Hop("2001:db8:1::fe", 3)}, 1024, 52, 4}, "v0", false},
    {"second file blackhole", "10.20.0.0,255.255.0.0,192.0.2.20,100\n", "203.0.113.0/24 metric 0 type blackhole\n",
     {"203.0.113.0/24", {}, 0, net::MainTable, 3, 0, net::RouteType::Blackhole}, "", true},
    {"second file unreachable is not the blackhole", nullptr, "203.0.113.0/24 metric 0 type unreachable\n",
     {"203.0.113.0/24", {}, 0, net::MainTable, 3, 0, net::RouteType::Blackhole}, "", false},
    {"a line of the other file's form is not read", nullptr, "10.20.0.0,255.255.0.0,192.0.2.20,100\n",
     {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100}, "eth0", false},
};

class Stored : public ::testing::TestWithParam<StoredCase> {};

} // namespace

TEST_P(Stored, ALineOfEitherFileSaysTheRoute)
{
    // Each case gets its own directory, removed with its files when the test ends, so no case sees
    // the lines of another.
    QTemporaryDir directory;
    // Only this path is handed to IsStored; the second file has to sit beside it under the same
    // name with .ip added.
    const std::string path = directory.filePath("persistent-routes").toStdString();
    if (GetParam().firstFile)
        WriteAll(path, GetParam().firstFile);
    if (GetParam().secondFile)
        WriteAll(path + ".ip", GetParam().secondFile);
    EXPECT_EQ(allroutes::IsStored(samples::MakeRoute(GetParam().route), GetParam().ifName, path), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, Stored, ::testing::ValuesIn(kStored), [](const auto &info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so "same line"
    // becomes "same_line". Names must still differ after this. The cast is needed because isalnum
    // is undefined for negative char values.
    for (char &c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

} // namespace storedtest
