#pragma once
// How the update check reaches the window from its own thread without
// touching it: message texts and the notice become calls queued onto the
// window's thread, and nothing reaches the window once it has let go.
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class QObject;

class WindowLink : public std::enable_shared_from_this<WindowLink> {
public:
    using NoticeHandler = std::function<void(const char *Text)>;

    // `OnNotice` runs on `Window`'s thread for each notice.
    WindowLink(QObject *Window, NoticeHandler OnNotice);

    // The window's thread shows the text later; the caller goes on at once.
    void ShowMessage(const QString &Text);
    // Has the window's thread run the notice handler with Text (a constant
    // the caller owns) and waits until it has, or until the call is dropped
    // unhandled because the window let go or was destroyed.
    void SendNotice(const char *Text);
    // Called on the window's thread before the window goes: nothing reaches
    // it from now on, queued calls included.
    void Cut();

private:
    // Queues Call onto the window's thread; false once the link is cut.
    bool Post(std::function<void()> Call);

    // Posting and cutting both hold the mutex, so nothing is posted to a
    // window on its way out.
    std::mutex mutex_;
    QObject *window_; // null once cut
    NoticeHandler onNotice_;
};
