/*
 * Parks a one-shot callback in an event filter on the window; a paint event or the timeout leads
 * to finish(), which runs it and deletes the helper.
 */
#include "app/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kLatestMs = 1000;

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *window, std::function<void()> work) : QObject(window), work_(std::move(work))
    {
        window->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, &FirstPaint::finish);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Queued behind the rest of this paint and its flush to the screen.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &FirstPaint::finish);
        return false;
    }

private:
    void finish()
    {
        // Repeated paints and the timeout can each queue a call; later ones stop here.
        if (!work_)
            return;
        const std::function<void()> work = std::move(work_);
        // A moved-from std::function has unspecified content, so it is emptied explicitly.
        work_ = nullptr;
        deleteLater();
        work();
    }

    std::function<void()> work_;
};

} // namespace

void FinishAfterFirstPaint(QWidget *window, std::function<void()> work)
{
    new FirstPaint(window, std::move(work));
}
