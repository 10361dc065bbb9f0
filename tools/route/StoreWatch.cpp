/*
 * Tells when the store or its second file may have changed, using one inotify watch on their
 * directory or, while that is missing, on the nearest ancestor that can be watched. open() must
 * come first; arm() picks the directory and records the name it waits for, and drain() reads the
 * queued events and arms again when the watched place went away or the awaited one appeared.
 */
#include "StoreWatch.h"

#include "Store.h"

#include "platform/IpRouteStore.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace routetool {

namespace {

// IN_ATTRIB too: a file the trust checks refused is used again once its
// owner or mode is put right.
constexpr std::uint32_t StoreEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
constexpr std::uint32_t SelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

StoreWatch::StoreWatch(const std::string &storePath)
    : directory_(DirectoryOf(storePath)), name_(NameOf(storePath)),
      ipName_(NameOf(routestore::IpStorePathOf(storePath)))
{
}

Outcome StoreWatch::open()
{
    fd_.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (fd_.get() < 0)
        return FromErrno(errno);
    arm();
    return {};
}

void StoreWatch::arm()
{
    if (watch_ >= 0)
        inotify_rm_watch(fd(), watch_);
    watch_ = -1;
    std::string directory = directory_;
    std::string below;
    // With "/a/b/s" as the store and only "/a" there, the watch on "/a/b" fails, so "/a" is
    // watched and awaited_ becomes "b"; awaited_ stays empty when no climb was needed.
    for (;;) {
        const std::uint32_t events = below.empty() ? StoreEvents : IN_CREATE | IN_MOVED_TO;
        watch_ = inotify_add_watch(fd(), directory.c_str(), events | SelfEvents | IN_ONLYDIR);
        if (watch_ >= 0 || directory == "/" || directory == ".")
            break;
        below = NameOf(directory);
        directory = DirectoryOf(directory);
    }
    watched_ = directory;
    awaited_ = below;
}

bool StoreWatch::drain()
{
    alignas(inotify_event) char buffer[16384];
    bool changed = false;
    bool rearm = false;
    for (;;) {
        const ssize_t length = ::read(fd(), buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const std::string name = event.len ? std::string(buffer + at + sizeof event) : std::string();
            at += sizeof event + event.len;
            if (event.mask & IN_Q_OVERFLOW) {
                // Events were lost, so assume both that the store changed and that the watch must
                // be placed anew.
                changed = rearm = true;
                continue;
            }
            if (event.wd != watch_)
                continue;  // from a watch already given up
            if (awaited_.empty())
                changed |= name == name_ || name == ipName_ || (event.mask & (SelfEvents | IN_IGNORED));
            // The watched directory went away, or the awaited one came: either way another
            // directory may now be the nearest.
            rearm |= (event.mask & (SelfEvents | IN_IGNORED)) || (!awaited_.empty() && name == awaited_);
        }
    }
    if (rearm) {
        arm();
        // Arrived at the store's directory: the store may be there already.
        changed |= awaited_.empty();
    }
    return changed;
}

} // namespace routetool
