#include "routes/CommandWait.h"

#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

constexpr std::uint32_t kUntilItEnds = 0xFFFFFFFFu;

// Swallows what the user does while the tool runs, including input the loop
// held back and delivers later, so no click starts a second command.
class InputDropper : public QObject {
public:
    InputDropper() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDropper() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Close: // closing the window would pull it from under the caller
            return true;
        default:
            return false;
        }
    }
};

class BusyCursor {
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

bool WaitWhilePainting(WatchedProgram &program, std::uint32_t milliseconds)
{
    if (program.step())
        return true;
    QCoreApplication *application = QCoreApplication::instance();
    const bool looping = application && program.descriptor() >= 0 && QThread::currentThread() == application->thread();
    if (!looping && milliseconds == kUntilItEnds) {
        program.finish();
        return true;
    }
    if (!looping)
        return false;

    InputDropper dropper;
    BusyCursor busy;
    QEventLoop loop;
    QSocketNotifier notifier(program.descriptor(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        if (program.step())
            loop.quit();
    });
    bool limitPassed = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        limitPassed = true;
        loop.quit();
    });
    if (milliseconds != kUntilItEnds)
        limit.start(static_cast<int>(std::min<std::uint32_t>(milliseconds, INT_MAX)));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    notifier.setEnabled(false);

    bool ended = program.step();
    // The application quitting ends every loop; the tool is still waited for.
    if (!ended && !limitPassed) {
        program.finish();
        ended = true;
    }
    // Input held back by the loop arrives now, while the dropper still listens.
    QCoreApplication::processEvents();
    return ended;
}
