#pragma once
// How the update thread reaches the main window without touching it: texts
// and the notice are posted to the window's thread, and the thread handle
// slot is reached through here only while the window exists.
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class QObject;
struct TThreadHandle;

class WindowLink {
public:
    WindowLink(QObject *Window, std::atomic<TThreadHandle *> *HandleSlot);

    // The window's thread shows the text later; the caller goes on at once.
    void ShowMessage(const QString &Text);
    // Sends WM_USER with Text (a constant the caller owns) and waits until
    // the window has handled it or is gone.
    void SendNotice(const char *Text);
    // The window has stored the thread's handle in its slot.
    void HandleStored();
    // Takes the handle out of the slot and closes it, if it is still there.
    // Waits until the handle has been stored (or the window is gone), so a
    // thread that ends at once cannot miss it.
    void CloseThreadHandle();
    // The window is being destroyed: nothing reaches it from now on.
    void WindowGone();

private:
    std::mutex mutex_;
    std::condition_variable stored_;
    bool handleStored_ = false;
    QObject *window_;
    std::atomic<TThreadHandle *> *handleSlot_;
};

// Makes Window the one the next update thread reaches; cut when it is destroyed.
void LinkUpdateWindow(QObject *Window, std::atomic<TThreadHandle *> *HandleSlot);
// The current window's link; null when there is no window.
std::shared_ptr<WindowLink> CurrentWindowLink();
