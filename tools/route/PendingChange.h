#pragma once
// A change of the table and the store under way. CHANGE and DELETE write it
// beside the store before they ask the kernel, and remove it once the store
// files say what the table does; each file is replaced atomically, but the
// pair and the table are not. A command killed in between leaves it
// behind, and the next run that locks the store settles it before anything
// else: when the table shows the change begun, the change is finished (the
// routes it takes away go, both files get their lines); when the table shows
// it not begun, it is dropped, as the files are only written after the
// kernel. So a route is never in neither file, and an old line never stays
// to be added back beside the new route.
#include "AskedRoute.h"
#include "Netlink.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace routetool {

enum class StoreFile { First, Second };
inline constexpr std::array<StoreFile, 2> BothFiles = {StoreFile::First, StoreFile::Second};

inline std::size_t IndexOf(StoreFile file)
{
    return file == StoreFile::First ? 0 : 1;
}

struct PendingChange {
    std::vector<IpStoredRoute> takes;  // routes the change removes from the table
    std::optional<IpStoredRoute> puts;  // the route it puts in
    // Lines that leave each file, as written there.
    std::array<std::vector<std::string>, 2> unstores;
    // The line the new route is stored as, and its file: in the place of the
    // first line that leaves that file, else at its end; not again when the
    // file holds it.
    std::optional<std::pair<StoreFile, std::string>> stores;

    bool changesStore() const { return stores || !unstores[0].empty() || !unstores[1].empty(); }
    bool changes(StoreFile file) const
    {
        return !unstores[IndexOf(file)].empty() || (stores && stores->first == file);
    }
    bool operator==(const PendingChange &) const = default;
};

// A listed route as the record names it: a route of another type than
// unicast on no interface of its own (IPv6 puts it on lo).
IpStoredRoute RecordedRoute(const net::Route &listed);

// The record beside the first store file: "<first>.pending".
inline constexpr char PendingSuffix[] = ".pending";

// The record as written: a note, then one line per item.
std::string PendingText(const PendingChange &change);
// Nothing when the text is not such a record.
std::optional<PendingChange> ParsePending(std::string_view text);

// Makes the store's part of the change in the lines of both files. Made
// again on lines it was made in, it changes nothing.
void EditLines(const PendingChange &change, std::array<std::vector<std::string>, 2> &lines);

// How far the table got with a change.
struct PendingState {
    // The kernel took a route away or put the new one in, or the change asks
    // nothing of it: the store is to follow.
    bool begun = false;
    // Routes the change takes away that are still there (not those in the
    // new route's place), as listed.
    std::vector<net::Route> left;
};
Outcome Examine(const PendingChange &change, RouteRequests &kernel, PendingState &state);

} // namespace routetool
