// iproute2's names of tables, protocols, scopes and types: the built-in ones,
// and those its files add or change.
#include "platform/RouteNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of its own under the test's temporary directory, gone afterwards.
class NamesFolder {
public:
    // The folder's place depends on `name` alone and the constructor empties it, so folders alive
    // at the same time need different names.
    explicit NamesFolder(const std::string &name) : path_(fs::temp_directory_path() / ("trellith-names-" + name))
    {
        // Clears what a run that ended before its destructor may have left, since an old file
        // there would add names the test did not write.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~NamesFolder() { fs::remove_all(path_); }
    void write(const std::string &file, const std::string &text) const
    {
        // Makes the subfolder for names such as "rt_tables.d/a.conf".
        fs::create_directories((path_ / file).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the names are read. Writing the same file again replaces its text.
        std::ofstream(path_ / file) << text;
    }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

TEST(RouteNames, BuiltInNamesAndNumbersWithout)
{
    // Default construction reads no folder, so these are the built-in names only. A number without
    // a name is given in decimal, as with table 52.
    const net::RouteNames names;
    const struct {
        std::uint32_t table;
        const char *name;
    } tables[] = {{0, "unspec"}, {253, "default"}, {254, "main"}, {255, "local"}, {52, "52"}, {100000, "100000"}};
    for (const auto &[table, name] : tables)
        EXPECT_EQ(names.table(table), name) << table;

    const struct {
        std::uint8_t protocol;
        const char *name;
    } protocols[] = {{0, "unspec"},  {1, "redirect"},   {2, "kernel"}, {3, "boot"},     {4, "static"},
                     {8, "gated"},   {9, "ra"},         {10, "mrt"},   {11, "zebra"},   {12, "bird"},
                     {13, "dnrouted"}, {14, "xorp"},    {15, "ntk"},   {16, "dhcp"},    {18, "keepalived"},
                     {42, "babel"},  {99, "openr"},     {186, "bgp"},  {187, "isis"},   {188, "ospf"},
                     {189, "rip"},   {192, "eigrp"},    {17, "17"},    {250, "250"}};
    // The cast makes a failure print a number, as a `std::uint8_t` would be streamed as a
    // character.
    for (const auto &[protocol, name] : protocols)
        EXPECT_EQ(names.protocol(protocol), name) << int(protocol);

    const struct {
        std::uint8_t scope;
        const char *name;
    } scopes[] = {{0, "global"}, {200, "site"}, {253, "link"}, {254, "host"}, {255, "nowhere"}, {100, "100"}};
    for (const auto &[scope, name] : scopes)
        EXPECT_EQ(names.scope(scope), name) << int(scope);

    const struct {
        int type;
        const char *name;
    } types[] = {{1, "unicast"},   {2, "local"},       {3, "broadcast"}, {4, "anycast"}, {5, "multicast"},
                 {6, "blackhole"}, {7, "unreachable"}, {8, "prohibit"},  {9, "throw"},   {12, "12"}};
    // The cast lets 12 through as well, to reach the same decimal fallback for types.
    for (const auto &[type, name] : types)
        EXPECT_EQ(net::RouteNames::type(net::RouteType(type)), name) << type;
}

TEST(RouteNames, FilesAddNamesAndALaterLineWins)
{
    NamesFolder shipped("shipped");
    // Numbers may be hexadecimal, so 0x65 names table 101, and a comment may follow the name.
    shipped.write("rt_tables", "# reserved\n255\tlocal\n254\tmain\n100 isp1\n0x65 isp2 # hex\n");
    shipped.write("rt_protos", "42 babel\n200 mine\n");
    shipped.write("rt_scopes", "0 global\n50 campus\n");
    NamesFolder local("local");
    local.write("rt_tables", "100 uplink\n");
    // Written before a.conf on purpose: "vpn-b" must win because b.conf sorts later by name, not
    // because of when it was created or how the directory happens to list it.
    local.write("rt_tables.d/b.conf", "300 vpn-b\n");
    local.write("rt_tables.d/a.conf", "300 vpn-a\n301 only-a\n");
    // Only files ending in .conf are read from the folder, so table 302 keeps its number.
    local.write("rt_tables.d/c.txt", "302 ignored\n");
    // 0x2a is 42, so this replaces "babel", which is both built in and given by the shipped file.
    local.write("rt_protos.d/x.conf", "201 other\n0x2a mesh\n");

    // Folders are read in the order given and later ones win, which turns table 100 from "isp1"
    // into "uplink". A folder that does not exist adds nothing and does not stop the reading.
    const net::RouteNames names = net::RouteNames::Read({shipped.path(), local.path(), "/nonexistent/iproute2"});
    const struct {
        std::uint32_t table;
        const char *name;
    } tables[] = {{100, "uplink"}, {101, "isp2"}, {300, "vpn-b"}, {301, "only-a"}, {302, "302"}, {254, "main"}};
    for (const auto &[table, name] : tables)
        EXPECT_EQ(names.table(table), name) << table;
    EXPECT_EQ(names.protocol(200), "mine");
    EXPECT_EQ(names.protocol(201), "other");
    EXPECT_EQ(names.protocol(42), "mesh");
    EXPECT_EQ(names.scope(50), "campus");
    // A scopes file adds to the built-in names instead of replacing them: 253 is in neither folder
    // and is still "link".
    EXPECT_EQ(names.scope(253), "link");
}

TEST(RouteNames, GarbageLinesArePassedOver)
{
    NamesFolder folder("garbage");
    // A line counts only if a whole number in range is followed by a name. "12abc" is not read as
    // 12, "77" has no name, and 99999999999 exceeds 32 bits. On a good line the name is the next
    // word, cut at a `#`, so "sixty" and "sixty-one" remain.
    folder.write("rt_tables", "this is not a line\n"
                              "12abc twelve\n"
                              "-5 negative\n"
                              "77\n"
                              "   \t \n"
                              "  # indented comment\n"
                              "0xzz hexless\n"
                              "99999999999 too-big\n"
                              "  60\tsixty  trailing words\n"
                              "61 sixty-one#comment\n");
    // 300 cut to a byte would be 44, so protocol 44 is checked below to have gained no name.
    folder.write("rt_protos", "300 too-big-for-a-byte\n250 fine\n");
    const net::RouteNames names = net::RouteNames::Read({folder.path()});
    EXPECT_EQ(names.table(12), "12");
    EXPECT_EQ(names.table(77), "77");
    EXPECT_EQ(names.table(60), "sixty");
    EXPECT_EQ(names.table(61), "sixty-one");
    EXPECT_FALSE(names.tableId("twelve"));
    EXPECT_FALSE(names.tableId("negative"));
    EXPECT_FALSE(names.tableId("hexless"));
    EXPECT_FALSE(names.tableId("too-big"));
    EXPECT_EQ(names.protocol(44), "44");
    EXPECT_FALSE(names.protocolId("too-big-for-a-byte"));
    EXPECT_EQ(names.protocol(250), "fine");
}

TEST(RouteNames, NamesAndNumbersReadBack)
{
    NamesFolder folder("back");
    folder.write("rt_tables", "52 vpn\n");
    folder.write("rt_protos", "201 mine\n");
    const net::RouteNames names = net::RouteNames::Read({folder.path()});
    // Both kinds of output must be readable: names such as "vpn" for 52, and plain decimals such
    // as "1000" where there is no name.
    for (std::uint32_t table : {0u, 52u, 253u, 254u, 255u, 1000u, 0xffffffffu})
        EXPECT_EQ(names.tableId(names.table(table)), table) << table;
    for (unsigned protocol : {0u, 2u, 4u, 16u, 42u, 99u, 186u, 201u, 255u})
        EXPECT_EQ(names.protocolId(names.protocol(std::uint8_t(protocol))), protocol) << protocol;

    // 0x34 is 3 * 16 + 4 = 52, the same table as "vpn" and "52". 4294967295 is the largest table
    // number and one more is refused, not wrapped to 0. A misspelt name or a number with trailing
    // letters gives no table.
    const struct {
        const char *text;
        std::optional<std::uint32_t> table;
    } tables[] = {{"main", 254}, {"vpn", 52}, {"0x34", 52}, {"52", 52}, {"4294967295", 0xffffffff},
                  {"4294967296", std::nullopt}, {"", std::nullopt}, {"mian", std::nullopt}, {"5x", std::nullopt}};
    for (const auto &[text, table] : tables)
        EXPECT_EQ(names.tableId(text), table) << text;
    EXPECT_EQ(names.protocolId("kernel"), 2);
    // One past the largest byte. Cut to eight bits it would be 0, which is the valid protocol
    // "unspec".
    EXPECT_EQ(names.protocolId("256"), std::nullopt);
    EXPECT_EQ(names.protocolId("bird"), 12);
}

} // namespace
