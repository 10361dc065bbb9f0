// The persistent route store: a stored line read back gives the same route,
// a route written as a line reads back the same, and lines written to a store
// file read back unchanged.
#include "Parse.h"
#include "Store.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace routetool;

namespace {

std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// A name the kernel accepts for a link (see dev_valid_name).
bool KernelAllows(std::string_view name)
{
    if (name.empty() || name.size() >= 16 || name == "." || name == "..")
        return false;
    for (const unsigned char c : name)
        if (c == 0 || c == '/' || c == ':' || c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0)
            return false;
    return true;
}

std::uint32_t Word(const std::uint8_t *bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// A route made of the input's first bytes: destination, prefix, gateway, metric, name.
void CheckRouteFromBytes(const std::uint8_t *data, std::size_t size)
{
    if (size < 11)
        return;
    StoredRoute route;
    const int length = data[4] % 33;
    route.destination = {net::Address::FromV4(Word(data) & net::MaskOfLength(length)), std::uint8_t(length)};
    route.gateway = net::Address::FromV4(Word(data + 5));
    route.metric = (std::uint32_t(data[9]) << 8 | data[10]) % 10000;
    const std::string_view rest(reinterpret_cast<const char *>(data + 11), std::min<std::size_t>(size - 11, 15));
    if (KernelAllows(rest))
        route.ifName = rest;
    const auto back = ParseStoreLine(StoreLine(route));
    if (!back || !(*back == route))
        std::abort();
}

// A private directory, removed at exit; never destroyed, so the exit handler can use it.
const std::string &StoreDirectory()
{
    static const std::string &directory = *[] {
        // A memory file system keeps the store's fsync calls cheap.
        auto *made = new std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm/trellith-fuzz-XXXXXX"
                                                                     : "/tmp/trellith-fuzz-XXXXXX");
        if (!mkdtemp(made->data()))
            std::abort();
        std::atexit([] {
            unlink((StoreDirectory() + "/persistent-routes").c_str());
            unlink((StoreDirectory() + "/persistent-routes.lock").c_str());
            rmdir(StoreDirectory().c_str());
        });
        return made;
    }();
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> lines = Lines({reinterpret_cast<const char *>(data), size});
    for (const std::string &line : lines) {
        const auto route = ParseStoreLine(line);
        // A line is a note, a route, or has a reason it is neither.
        if (routestore::StoreLineProblem(line).empty() != (route || routestore::IsStoreNote(line)))
            std::abort();
        if (!route)
            continue;
        const auto again = ParseStoreLine(StoreLine(*route));
        if (!again || !(*again == *route))
            std::abort();
    }
    CheckRouteFromBytes(data, size);

    const Store store(StoreDirectory() + "/persistent-routes");
    const Outcome written = store.update([&](std::vector<std::string> &current) {
        current = lines;
        return true;
    });
    std::vector<std::string> read;
    if (!written || !store.read(read) || read != lines)
        std::abort();
    return 0;
}
