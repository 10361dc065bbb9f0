#pragma once
// Tells when the store, either of its files, may have changed. inotify on
// the store's directory, which holds both, so that the rename replacing a
// file is seen; while the directory does
// not exist yet, on the nearest ancestor that does, until it appears.
#include "Descriptor.h"
#include "Outcome.h"

#include <string>

namespace routetool {

class StoreWatch {
public:
    explicit StoreWatch(const std::string &storePath);

    Outcome open();
    int fd() const { return fd_.get(); }
    // Reads what is queued, without waiting; true when either file may differ.
    bool drain();

private:
    // Watches the store's directory, or the nearest ancestor that exists.
    void arm();

    std::string directory_;
    std::string name_;
    std::string ipName_;  // the second file's
    Descriptor fd_;
    int watch_ = -1;
    std::string watched_;  // the directory `watch_` is on
    std::string awaited_;  // below `watched_`, the next part of the way to the store's directory
};

} // namespace routetool
