#pragma once
// The update check: once, on a thread of its own, it downloads the published
// version file and, when that version is higher, sends the window the notice.
#include "update/WindowLink.h"

#include <chrono>
#include <future>
#include <memory>
#include <stop_token>
#include <thread>

class QObject;

// One version check, reporting to `Window`. Every failure ends it quietly;
// once a stop is requested it reports nothing more.
void CheckForUpdate(std::stop_token Stop, WindowLink &Window);

// Whether a notice's text is the one the check sends when the published
// version is higher: that exact text, letter case included.
bool IsUpdateNotice(const char *Text);

// The running check, owned by the window it reports to.
class UpdateCheck {
public:
    // Starts the check; the notice reaches `Window` as a call of `OnNotice`
    // on its thread. The HTTP client must have been set up.
    UpdateCheck(QObject *Window, WindowLink::NoticeHandler OnNotice);
    // Cuts the window off and leaves a check that still runs to end by itself.
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck &) = delete;
    UpdateCheck &operator=(const UpdateCheck &) = delete;

    bool Running() const;
    // Waits at most `Limit` for the check to end; true when it has.
    bool WaitFor(std::chrono::milliseconds Limit);
    // Ready once the check's thread has ended, whether or not this object
    // still exists.
    std::shared_future<void> Ended() const { return ended_; }

private:
    std::shared_ptr<WindowLink> link_;
    std::shared_future<void> ended_;
    std::jthread thread_;
};
