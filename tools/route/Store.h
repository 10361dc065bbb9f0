#pragma once
// The persistent route store: one route per line (RouteStore.h); lines of any
// other form are kept as they are. Only root, or the user running the tool,
// may own the store's directory, the store and its lock, and nobody else may
// write them: the tool refuses a store that anyone else could have swapped,
// and never follows a symbolic link at the store, the lock or the temporary file.
#include "Descriptor.h"
#include "Outcome.h"
#include "platform/RouteStore.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace routetool {

using routestore::ParseStoreLine;
using routestore::StoreLine;
using routestore::StoredRoute;

// The store path built in.
std::string DefaultStorePath();

// The directory a path's last part is in: "." without a '/', "/" for "/name".
std::string DirectoryOf(const std::string &path);
// A path's last part.
std::string NameOf(const std::string &path);

// The errors of a store the trust checks refuse and of a lock held too long:
// no lack of rights, so running again with more rights would not help.
inline constexpr int StoreRefused = ENOTRECOVERABLE;
inline constexpr int StoreBusy = ETIMEDOUT;

// How long a writer waits for another one to let go of the store.
inline constexpr std::chrono::seconds LockWait{5};

// The store under its lock, reached through its directory's descriptor.
// Every Outcome text names the path it is about.
class LockedStore {
public:
    // The lines as they stand; a missing store has none.
    Outcome read(std::vector<std::string> &lines) const;
    // Replaces the store with `lines` in one atomic step, so a reader or a
    // crash sees either the old store or the new one, whole.
    Outcome write(const std::vector<std::string> &lines) const;

    // A file of the tool's own beside the store, "<store><suffix>", under the
    // same lock and checks: read (`exists` false when missing), replaced in
    // one atomic step, removed.
    Outcome readBeside(const char *suffix, std::string &text, bool &exists) const;
    Outcome writeBeside(const char *suffix, const std::string &text) const;
    Outcome removeBeside(const char *suffix) const;

private:
    friend class Store;
    std::string path_;
    std::string name_;
    uid_t owner_ = 0;
    Descriptor directory_;
    Descriptor lock_;
};

class Store {
public:
    // Besides root, `owner` is the one user the directory and store may belong to.
    explicit Store(std::string path, uid_t owner = ::geteuid()) : path_(std::move(path)), owner_(owner) {}
    const std::string &path() const { return path_; }
    uid_t owner() const { return owner_; }

    // The lines as they stand, without the lock; a missing store has none.
    Outcome read(std::vector<std::string> &lines) const;

    // The lines as they stand, read holding the store's lock shared, which
    // `hold` keeps until it is dropped, so no writer changes the store
    // meanwhile; waits at most LockWait. Creates nothing: without a lock file
    // (or the right to open it) no writer is waited for and nothing is held.
    Outcome readShared(std::vector<std::string> &lines, Descriptor &hold) const;
    // The same, as the text of the store: a large store's lines are then not
    // each copied into a list before they are read.
    Outcome readShared(std::string &text, Descriptor &hold) const;

    // Whether "<store><suffix>" is there, as a file of any type.
    bool hasBeside(const char *suffix) const;

    // Makes a missing directory (0755) and takes the store's lock, waiting at
    // most LockWait for another writer.
    Outcome lock(LockedStore &locked) const;

    // Under the lock, hands the current lines to `change`; when it returns
    // true the edited lines replace the store.
    Outcome update(const std::function<bool(std::vector<std::string> &)> &change) const;

private:
    std::string path_;
    uid_t owner_;
};

} // namespace routetool
