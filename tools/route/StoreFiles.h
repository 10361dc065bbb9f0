#pragma once
// Both store files as one: the first (DEST,MASK,GATEWAY,METRIC[,IFNAME])
// keeps the routes it can say exactly, the second ("<first>.ip") every other.
// A command that changes the store takes the first file's lock, then the
// second's; the record of a change under way (PendingChange.h) lives under
// the first one's.
//
// A second file the trust checks refuse (a link, not a regular file, another
// owner's, writable by others) is left out, and said once; the first is
// served all the same. A command that has to write the second file fails.
#include "AskedRoute.h"
#include "PendingChange.h"
#include "Store.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace routetool {

// The file a route is stored in.
StoreFile FileOf(const IpStoredRoute &route);
// The route a line of that file holds, with the metric the kernel gives it;
// nothing for a note or a line of another form.
std::optional<IpStoredRoute> StoredRouteOf(StoreFile file, std::string_view line);
// The line a route is stored as, in the file FileOf names.
std::string StoredLine(const IpStoredRoute &route);

// Whether a store refusal is the trust checks' about one file, after which
// the other file may still be used.
bool IsUntrusted(const Outcome &outcome);

class StoreFiles {
public:
    explicit StoreFiles(const Store &first);
    const Store &store(StoreFile file) const { return slot(file).store; }

    // Both files' lines as they stand, without the locks. A file the trust
    // checks refuse reads as none and is refused(), unless both are, for one
    // reason (their directory): that fails.
    Outcome read(std::array<std::vector<std::string>, 2> &lines);
    // Takes the lock of each file asked for, the first before the second,
    // and reads it into lines(). A change a killed command left is settled
    // first (finished or dropped), by what `kernel` lists, with both files
    // locked. The first file's refusal fails.
    Outcome lock(RouteRequests &kernel, bool first = true, bool second = true);
    bool locked(StoreFile file) const { return slot(file).held; }
    std::vector<std::string> &lines(StoreFile file) { return slot(file).lines; }
    // Why a file is left out, or null.
    const Outcome *refused(StoreFile file) const;
    // Says on stderr why each file left out is, once.
    void sayRefused();

    // Records the change before the kernel is asked (nothing when it leaves
    // the store as it is); end() removes the record.
    Outcome begin(const PendingChange &change);
    // Makes the store's part of the change in lines().
    void edit(const PendingChange &change);
    // Writes each locked file whose lines changed, one gaining a line before
    // one losing it; when one cannot be written, those written are put back.
    Outcome write();
    // Puts back what lock() read in every file written since. False when a
    // file could not be put back.
    bool restore();
    void end();

private:
    struct Slot {
        explicit Slot(Store file) : store(std::move(file)) {}
        Store store;
        LockedStore locked;
        bool held = false;
        bool written = false;
        std::optional<Outcome> refusal;
        bool said = false;
        std::vector<std::string> before;
        std::vector<std::string> lines;
    };
    Slot &slot(StoreFile file) { return slots_[IndexOf(file)]; }
    const Slot &slot(StoreFile file) const { return slots_[IndexOf(file)]; }
    Outcome settle(RouteRequests &kernel);

    std::array<Slot, 2> slots_;
    bool pending_ = false;  // a record of ours is on disk
};

} // namespace routetool
