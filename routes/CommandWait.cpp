#include "routes/CommandWait.h"

#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <signal.h>

#include <algorithm>
#include <climits>

namespace {

// How long a tool asked to end gets before it is killed.
constexpr std::chrono::seconds kGraceAfterTerm{2};
// The window's close key, which closes it as its close button does.
const QKeySequence kCloseKey(Qt::CTRL | Qt::Key_Q);

WaitDisplay &WaitView()
{
    static WaitDisplay display;
    return display;
}

// The dialog's, while a DialogWaitDisplay lives.
WaitDisplay &DialogView()
{
    static WaitDisplay display;
    return display;
}

std::chrono::milliseconds &AnswerLimit()
{
    static std::chrono::milliseconds limit{60000};
    return limit;
}

QString Text(const char *source)
{
    return QCoreApplication::translate("CommandWait", source);
}

void Say(const QString &text)
{
    for (const WaitDisplay *display : {&WaitView(), &DialogView()}) {
        if (display->owner && display->say)
            display->say(text);
    }
}

void ShowCancel(bool shown)
{
    if (WaitView().owner && WaitView().cancel)
        WaitView().cancel->setVisible(shown);
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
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
        return true;
    default:
        return false;
    }
}

bool IsInside(QObject *object, const QObject *ancestor)
{
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}

// Swallows what the user does while the tool runs, including input the loop
// delivers late, so no click starts a second command. The ways out are
// handed to `stop` (Cancel, Esc) and `close` (a window's close, Ctrl+Q); a
// close event is always refused here, as closing would pull the window from
// under the caller.
class InputDropper : public QObject {
public:
    std::function<void()> stop;
    std::function<void(QWidget *)> close;

    InputDropper() : modalBefore_(QGuiApplication::modalWindow())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputDropper() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // The question a close asks takes input as usual; the window under
        // it gets none while it is open. A dialog that was modal before the
        // wait began is no such question.
        if (QGuiApplication::modalWindow() && QGuiApplication::modalWindow() != modalBefore_)
            return false;
        // A window system's close reaches the widget through its QWindow;
        // it is refused at the widget.
        if (event->type() == QEvent::Close) {
            auto *window = qobject_cast<QWidget *>(receiver);
            if (!window)
                return false;
            event->ignore();
            if (window->isWindow())
                later([this, target = QPointer<QWidget>(window)] { close(target); });
            return true;
        }
        if (!IsUserInput(event->type()))
            return false;
        // The Cancel buttons take input as usual.
        if (IsInside(receiver, WaitView().cancel) || IsInside(receiver, DialogView().cancel))
            return false;
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
            const bool closeKey = QKeySequence(key->keyCombination()) == kCloseKey;
            // Accepting the override makes these two arrive as key presses,
            // whatever shortcut they otherwise press.
            if (event->type() == QEvent::ShortcutOverride)
                event->setAccepted(escape || closeKey);
            else if (escape)
                later(stop);
            else if (closeKey)
                later([this, target = WindowOf(receiver)] { close(target); });
        }
        return true;
    }

private:
    // The main window the object is in, also from a dialog over it.
    static QPointer<QWidget> WindowOf(QObject *object)
    {
        for (; object; object = object->parent())
            if (auto *widget = qobject_cast<QWidget *>(object)) {
                QWidget *window = widget->window();
                while (window->parentWidget())
                    window = window->parentWidget()->window();
                return window;
            }
        return nullptr;
    }
    // Out of the event's delivery, so a question asked meanwhile does not
    // run inside it.
    void later(std::function<void()> work) { QTimer::singleShot(0, this, std::move(work)); }

    QPointer<QWindow> modalBefore_;
};

class BusyCursor {
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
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

void SetWaitDisplay(WaitDisplay display)
{
    WaitView() = std::move(display);
    ShowCancel(false);
}

DialogWaitDisplay::DialogWaitDisplay(std::function<void(const QString &)> say, QAbstractButton *cancel)
    : previous_(DialogView())
{
    DialogView() = {cancel, std::move(say), cancel};
}

DialogWaitDisplay::~DialogWaitDisplay()
{
    DialogView() = std::move(previous_);
}

void SetAnswerLimit(std::chrono::milliseconds limit)
{
    AnswerLimit() = limit;
}

bool WaitWhilePainting(WatchedProgram &program, std::uint32_t milliseconds, const QString &running)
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

    QTimer silence;
    silence.setSingleShot(true);
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        Say(Text(QT_TRANSLATE_NOOP("CommandWait", "The route tool does not answer: %1")).arg(running));
    });
    silence.start(AnswerLimit());
    QTimer kill;
    kill.setSingleShot(true);
    QObject::connect(&kill, &QTimer::timeout, &loop, [&] { program.stop(SIGKILL); });
    bool over = false;
    dropper.stop = [&] {
        if (over || program.result().stopped)
            return;
        program.stop(SIGTERM);
        kill.start(kGraceAfterTerm);
    };
    QPointer<QWidget> closeAfter;
    bool asking = false;
    dropper.close = [&](QWidget *window) {
        if (over || asking || !window)
            return;
        asking = true;
        const DialogAnswer answer = MessageDlgWarning(
            Text(QT_TRANSLATE_NOOP("CommandWait", "The route tool is still running. Stop it and close the window?")));
        asking = false;
        if (answer != DialogAnswer::Ok)
            return;
        closeAfter = window;
        dropper.stop();
    };
    for (const WaitDisplay *display : {&WaitView(), &DialogView()}) {
        if (display->owner && display->cancel)
            QObject::connect(display->cancel, &QAbstractButton::clicked, &loop, [&] { dropper.stop(); });
    }
    if (!running.isEmpty())
        Say(Text(QT_TRANSLATE_NOOP("CommandWait", "Running: %1…")).arg(running));
    ShowCancel(true);
    loop.exec();
    notifier.setEnabled(false);
    ShowCancel(false);
    over = true;

    bool ended = program.step();
    // The application quitting ends every loop; the tool is still waited for.
    if (!ended && !limitPassed) {
        program.finish();
        ended = true;
    }
    // Input held back meanwhile arrives now, while the dropper still listens.
    QCoreApplication::processEvents();
    if (closeAfter)
        QMetaObject::invokeMethod(closeAfter, &QWidget::close, Qt::QueuedConnection);
    return ended;
}
