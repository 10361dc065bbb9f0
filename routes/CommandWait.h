#pragma once
// Waiting for the route tool while the window keeps painting, and giving up
// on it when it does not end.
#include "platform/WatchedProgram.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

class QAbstractButton;

// Where the window shows a running tool: `say` puts a text in its status
// line; `cancel` is shown while the tool runs and stops it. Used while
// `owner` lives.
struct WaitDisplay {
    QPointer<QObject> owner;
    std::function<void(const QString &)> say;
    QPointer<QAbstractButton> cancel;
};
void SetWaitDisplay(WaitDisplay display);

// While one lives, a dialog that runs the tool and stays open shows it as the
// status line does: `say` gets the same texts, and `cancel` stops the tool as
// the status line's Cancel does (its input is let through; it is neither
// shown nor hidden here).
class DialogWaitDisplay {
public:
    DialogWaitDisplay(std::function<void(const QString &)> say, QAbstractButton *cancel);
    ~DialogWaitDisplay();
    DialogWaitDisplay(const DialogWaitDisplay &) = delete;
    DialogWaitDisplay &operator=(const DialogWaitDisplay &) = delete;

private:
    WaitDisplay previous_;
};

// How long the tool may run before the status line says it does not answer:
// 60 seconds; tests shorten it.
void SetAnswerLimit(std::chrono::milliseconds limit);

// The wait limit that means none: until the program ends or is stopped.
constexpr std::uint32_t kUntilItEnds = 0xFFFFFFFFu;

// Runs a local event loop until `program` ends or `milliseconds` pass
// (kUntilItEnds: until it ends), with a busy cursor, the status line naming
// `running`. Input the user gives meanwhile is dropped, never run afterwards,
// also in a modal dialog that was open before, but for three ways out: the
// Cancel buttons and Esc stop the program (SIGTERM, SIGKILL 2 seconds later);
// closing a window or Ctrl+Q asks first, then stops it and closes the window
// (for Ctrl+Q the main window, also from a dialog) once it has ended. True
// when the program ended; otherwise it is left running.
bool WaitWhilePainting(WatchedProgram &program, std::uint32_t milliseconds, const QString &running = {});
