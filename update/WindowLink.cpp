#include "update/WindowLink.h"

#include "platform/Thread.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

#include <QCoreApplication>
#include <QObject>

#include <future>

namespace {

// The notice as a posted event. It is destroyed once handled, or unhandled
// when the window goes; either way the sender is released.
class NoticeEvent : public TMessageEvent {
public:
    NoticeEvent(const TMessage &message, std::promise<void> done)
        : TMessageEvent(message), done_(std::move(done)) {}
    ~NoticeEvent() override { done_.set_value(); }

private:
    std::promise<void> done_;
};

std::mutex currentMutex;
std::shared_ptr<WindowLink> current;

} // namespace

WindowLink::WindowLink(QObject *Window, std::atomic<TThreadHandle *> *HandleSlot)
    : window_(Window), handleSlot_(HandleSlot)
{
}

void WindowLink::ShowMessage(const QString &Text)
{
    std::lock_guard lock(mutex_);
    if (window_)
        QMetaObject::invokeMethod(window_, [Text] { ::ShowMessage(Text); }, Qt::QueuedConnection);
}

void WindowLink::SendNotice(const char *Text)
{
    TMessage message;
    message.Msg = WM_USER;
    message.LParam = reinterpret_cast<std::intptr_t>(Text);
    std::promise<void> done;
    std::future<void> handled = done.get_future();
    {
        std::lock_guard lock(mutex_);
        if (!window_)
            return;
        QCoreApplication::postEvent(window_, new NoticeEvent(message, std::move(done)));
    }
    handled.wait();
}

void WindowLink::HandleStored()
{
    {
        std::lock_guard lock(mutex_);
        handleStored_ = true;
    }
    stored_.notify_all();
}

void WindowLink::CloseThreadHandle()
{
    std::unique_lock lock(mutex_);
    stored_.wait(lock, [this] { return handleStored_ || !handleSlot_; });
    if (!handleSlot_)
        return;
    if (TThreadHandle *handle = handleSlot_->exchange(nullptr))
        CloseHandle(handle);
}

void WindowLink::WindowGone()
{
    {
        std::lock_guard lock(mutex_);
        window_ = nullptr;
        handleSlot_ = nullptr;
    }
    stored_.notify_all();
}

void LinkUpdateWindow(QObject *Window, std::atomic<TThreadHandle *> *HandleSlot)
{
    auto link = std::make_shared<WindowLink>(Window, HandleSlot);
    QObject::connect(Window, &QObject::destroyed, [link] {
        link->WindowGone();
        std::lock_guard lock(currentMutex);
        if (current == link)
            current.reset();
    });
    std::lock_guard lock(currentMutex);
    current = link;
}

std::shared_ptr<WindowLink> CurrentWindowLink()
{
    std::lock_guard lock(currentMutex);
    return current;
}
