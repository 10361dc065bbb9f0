#include "update/WindowLink.h"

#include "widgets/Dialogs.h"

#include <QObject>

#include <future>

namespace {

// Lets the sender go on when the queued call that holds it is destroyed:
// after it ran, or unrun when its window went.
struct Release {
    std::promise<void> done;
    ~Release() { done.set_value(); }
};

} // namespace

WindowLink::WindowLink(QObject *Window, NoticeHandler OnNotice) : window_(Window), onNotice_(std::move(OnNotice))
{
}

bool WindowLink::Post(std::function<void()> Call)
{
    std::lock_guard lock(mutex_);
    if (!window_)
        return false;
    // Queued calls die with their window; one that is still queued when the
    // window is cut finds the link empty and does nothing.
    QMetaObject::invokeMethod(
        window_,
        [link = shared_from_this(), call = std::move(Call)] {
            bool live = false;
            {
                std::lock_guard lock(link->mutex_);
                live = link->window_ != nullptr;
            }
            if (live)
                call();
        },
        Qt::QueuedConnection);
    return true;
}

void WindowLink::ShowMessage(const QString &Text)
{
    Post([Text] { ::ShowMessage(Text); });
}

void WindowLink::SendNotice(const char *Text)
{
    auto release = std::make_shared<Release>();
    std::future<void> handled = release->done.get_future();
    const bool posted = Post([this, Text, release = std::move(release)] { onNotice_(Text); });
    if (posted)
        handled.wait();
}

void WindowLink::Cut()
{
    std::lock_guard lock(mutex_);
    window_ = nullptr;
}
