// PRINT: the main IPv4 table in its columns, then IPv6 and every table the
// store names as route lines, then both store files.
#include "ActionParts.h"
#include "Apply.h"
#include "StoreFiles.h"

#include "platform/RouteToolText.h"

#include <cstdio>
#include <set>

namespace routetool {

namespace {

const std::string Rule(75, '=');

std::string Column(std::string text, std::size_t width)
{
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

void PrintUnreadable(unsigned unreadable)
{
    if (unreadable)
        std::printf("  (%u routes the kernel sent could not be read)\n", unreadable);
}

void PrintMainIpv4(const std::vector<net::Route> &routes, unsigned unreadable)
{
    // The headings take 19, 17, 17, 16 and 7 columns; the rows below must use the same widths in
    // the same order to stay under them.
    std::printf("%s\nActive Routes:\n%s%s%s%s%s\n", Rule.c_str(), Column("Network Destination", 19).c_str(),
                Column("Netmask", 17).c_str(), Column("Gateway", 17).c_str(), Column("Interface", 16).c_str(),
                Column("Metric", 7).c_str());
    for (const net::Route &route : routes) {
        std::printf("%s%s%s%s%s\n", Column(net::AddressText(route.destination.address), 19).c_str(),
                    Column(routestore::MaskText(route.destination.length), 17).c_str(),
                    Column(route.gateway().none() ? "On-link" : net::AddressText(route.gateway()), 17).c_str(),
                    Column(InterfaceName(route.ifIndex()), 16).c_str(), Column(std::to_string(route.metric), 7).c_str());
    }
    PrintUnreadable(unreadable);
}

// The routes of the families in one table, a line each.
Outcome PrintTable(RouteSocket &socket, const std::string &title, std::uint32_t table,
                   std::initializer_list<net::Family> families)
{
    std::printf("%s\n%s:\n", Rule.c_str(), title.c_str());
    // Kept over all the families, so that None is printed once and only when no family had a
    // route, readable or not.
    bool any = false;
    for (const net::Family family : families) {
        std::vector<net::Route> routes;
        unsigned unreadable = 0;
        // Ends at the first family that fails, with the title and any earlier family already
        // printed; the caller turns the outcome into the error.
        if (Outcome listed = socket.list(family, table, routes, &unreadable); !listed)
            return listed;
        for (const net::Route &route : routes)
            std::printf("  %s\n", RouteWords(route).c_str());
        PrintUnreadable(unreadable);
        any = any || !routes.empty() || unreadable;
    }
    if (!any)
        std::printf("  None\n");
    return {};
}

void PrintFirstFile(std::vector<std::string> lines)
{
    // Notes go before the empty test, so a file that holds nothing else shows None. The lines are
    // the function's own copy, and the caller's keep their notes.
    std::erase_if(lines, [](const std::string &line) { return routestore::IsStoreNote(line); });
    std::printf("%s\nPersistent Routes:\n", Rule.c_str());
    if (lines.empty())
        std::printf("  None\n");
    else
        std::printf("%s%s%s%s%s\n", Column("Network Address", 19).c_str(), Column("Netmask", 17).c_str(),
                    Column("Gateway Address", 17).c_str(), Column("Metric", 7).c_str(), Column("Interface", 16).c_str());
    for (const std::string &line : lines) {
        // A line that cannot be parsed is still shown, without columns, so that the user sees what
        // the file holds apart from its notes.
        const auto stored = ParseStoreLine(line);
        if (!stored) {
            std::printf("  (kept as written) %s\n", Printable(line).c_str());
            continue;
        }
        std::printf("%s%s%s%s%s\n", Column(net::AddressText(stored->destination.address), 19).c_str(),
                    Column(routestore::MaskText(stored->destination.length), 17).c_str(),
                    Column(net::AddressText(stored->gateway), 17).c_str(),
                    Column(std::to_string(stored->metric), 7).c_str(),
                    Column(Printable(stored->ifName), 16).c_str());
    }
}

void PrintSecondFile(const std::string &path, std::vector<std::string> lines)
{
    std::erase_if(lines, [](const std::string &line) { return routestore::IsStoreNote(line); });
    std::printf("%s\nPersistent Routes in %s:\n", Rule.c_str(), Printable(path).c_str());
    if (lines.empty())
        std::printf("  None\n");
    for (const std::string &line : lines) {
        // With the metric the kernel gives it, also when the line has none.
        if (const auto stored = StoredRouteOf(StoreFile::Second, line))
            std::printf("  %s\n", Printable(routestore::IpStoreLine(*stored)).c_str());
        else
            std::printf("  (kept as written) %s\n", Printable(line).c_str());
    }
}

// The tables other than main that the second file's routes are in, in order.
std::set<std::uint32_t> TablesNamed(const std::vector<std::string> &lines)
{
    // The set sorts and drops repeats: lines in tables 100, 20, 100 and main give 20, 100, so
    // Print lists each table once. Unreadable lines name no table here; PrintSecondFile shows them
    // as written.
    std::set<std::uint32_t> tables;
    for (const std::string &line : lines) {
        if (const auto stored = routestore::ParseIpStoreLine(line); stored && stored->table != net::MainTable)
            tables.insert(stored->table);
    }
    return tables;
}

} // namespace

// The IPv4 table is printed before the store is read, so a failure with the files still leaves it
// on the screen.
ActionResult Print(const Store &store)
{
    RouteSocket socket;
    std::vector<net::Route> routes;
    unsigned unreadable = 0;
    Outcome listed = socket.open();
    if (listed)
        listed = socket.list(routes, &unreadable);
    if (!listed)
        return Fail(routetext::Fill(routetext::ListFailed, {listed.text}));
    PrintMainIpv4(routes, unreadable);
    StoreFiles files(store);
    std::array<std::vector<std::string>, 2> lines;
    if (Outcome read = files.read(lines); !read)
        return Fail(routetext::Fill(routetext::StoredListFailed, {read.text}));
    // From here a failed listing stops the later ones, as each is made only while listed holds
    // success, and the test after the loop then returns before either file is printed.
    listed = PrintTable(socket, "Active IPv6 Routes", net::MainTable, {net::Family::V6});
    for (const std::uint32_t table : TablesNamed(lines[1])) {
        if (listed)
            listed = PrintTable(socket, "Active Routes in Table " + std::to_string(table), table,
                                {net::Family::V4, net::Family::V6});
    }
    if (!listed)
        return Fail(routetext::Fill(routetext::ListFailed, {listed.text}));
    // A file the trust checks refuse is left out, and the other shown.
    if (!files.refused(StoreFile::First))
        PrintFirstFile(lines[0]);
    if (!files.refused(StoreFile::Second))
        PrintSecondFile(files.store(StoreFile::Second).path(), lines[1]);
    std::printf("%s\n", Rule.c_str());
    // Pushes the buffered output out now, so that an error written to another stream after the
    // return cannot come out ahead of it.
    std::fflush(stdout);
    ActionResult result;
    // A refused file makes the whole command fail, even when the other one was shown. With both
    // refused, the result carries the second file's text.
    for (const StoreFile file : BothFiles) {
        if (const Outcome *refused = files.refused(file))
            result = Fail(routetext::Fill(routetext::StoredListFailed, {refused->text}));
    }
    return result;
}

} // namespace routetool
