// Whether a kernel route is one the store brings back: what decides the -p
// of the line Undo runs after a Delete.
#include "allroutes/StoredRoutes.h"

#include "RouteSamples.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace storedtest {
namespace {

struct StoredCase {
    const char *name;
    const char *firstFile;
    samples::RouteSample route;
    const char *ifName;
    bool stored;
};

const StoredCase kStored[] = {
    {"same line", "10.20.0.0,255.255.0.0,192.0.2.20,100,eth0\n", {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100},
     "eth0", true},
    {"line without metric or interface", "# note\n10.20.0.0,255.255.0.0,192.0.2.20,0\n",
     {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100}, "eth0", true},
    {"other metric", "10.20.0.0,255.255.0.0,192.0.2.20,5\n", {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100},
     "eth0", false},
    {"other gateway", "10.20.0.0,255.255.0.0,192.0.2.21,100\n", {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100},
     "eth0", false},
    {"other interface", "10.20.0.0,255.255.0.0,192.0.2.20,100,eth1\n",
     {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100}, "eth0", false},
    {"on-link line", "198.51.100.0,255.255.255.0,0.0.0.0,5,vx0\n", {"198.51.100.0/24", {samples::Hop("", 4)}, 5}, "vx0",
     true},
    {"other table", "10.20.0.0,255.255.0.0,192.0.2.20,100\n", {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100, 52},
     "eth0", false},
    {"no store", nullptr, {"10.20.0.0/16", {samples::Hop("192.0.2.20", 2)}, 100}, "eth0", false},
};

class Stored : public ::testing::TestWithParam<StoredCase> {};

} // namespace

TEST_P(Stored, TheFirstFilesLineSaysTheRoute)
{
    QTemporaryDir directory;
    const std::string path = directory.filePath("persistent-routes").toStdString();
    if (GetParam().firstFile)
        WriteAll(path, GetParam().firstFile);
    EXPECT_EQ(allroutes::IsStored(samples::MakeRoute(GetParam().route), GetParam().ifName, path), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(FirstFile, Stored, ::testing::ValuesIn(kStored), [](const auto &info) {
    std::string name = info.param.name;
    for (char &c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

} // namespace storedtest
