#pragma once
// Both store files as one: the first (DEST,MASK,GATEWAY,METRIC[,IFNAME])
// keeps the routes it can say exactly, the second ("<first>.ip") every other.
// A command that changes both takes the first file's lock, then the second's.
#include "AskedRoute.h"
#include "Store.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace routetool {

enum class StoreFile { First, Second };
inline constexpr std::array<StoreFile, 2> BothFiles = {StoreFile::First, StoreFile::Second};

// The file a route is stored in.
StoreFile FileOf(const IpStoredRoute &route);
// The route a line of that file holds; nothing for a note or a line of another form.
std::optional<IpStoredRoute> StoredRouteOf(StoreFile file, std::string_view line);
// The line a route is stored as, in the file FileOf names.
std::string StoredLine(const IpStoredRoute &route);

class StoreFiles {
public:
    explicit StoreFiles(const Store &first);
    const Store &store(StoreFile file) const { return slot(file).store; }

    // Both files' lines as they stand, without the locks.
    Outcome read(std::array<std::vector<std::string>, 2> &lines) const;
    // Takes the lock of each file asked for, the first before the second, and
    // reads it into lines().
    Outcome lock(bool first, bool second);
    bool locked(StoreFile file) const { return slot(file).held; }
    std::vector<std::string> &lines(StoreFile file) { return slot(file).lines; }
    // Writes each locked file whose lines changed, the first before the
    // second; when the second cannot be written the first is put back.
    Outcome write();
    // Puts back what lock() read in every file written since. False when a
    // file could not be put back.
    bool restore();

private:
    struct Slot {
        explicit Slot(Store file) : store(std::move(file)) {}
        Store store;
        LockedStore locked;
        bool held = false;
        bool written = false;
        std::vector<std::string> before;
        std::vector<std::string> lines;
    };
    Slot &slot(StoreFile file) { return slots_[file == StoreFile::First ? 0 : 1]; }
    const Slot &slot(StoreFile file) const { return slots_[file == StoreFile::First ? 0 : 1]; }

    std::array<Slot, 2> slots_;
};

} // namespace routetool
