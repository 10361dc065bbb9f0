#pragma once
// The work behind the entry panel's handlers.
#include "entry/Fields.h"
#include "routes/CommandOutcome.h"
#include "routes/RouteLists.h"

#include <Qt>

#include <functional>
#include <optional>

class QObject;
class QPushButton;

// The change rule shared by the nine octet fields, for a change of `Field`.
void ApplyChangeRule(const EntryPanel &Panel, QLineEdit *Field);
// Add Route: the metric becomes 1 when empty; with every field filled the
// route is added, else "Incorrect IP" and no outcome.
std::optional<CommandOutcome> AddRouteOfPanel(const EntryPanel &Panel, const RouteLists &Lists);
// Delete Route: with the destination and mask filled the routes with that
// destination and mask are deleted, else "Incorrect IP" and no outcome.
std::optional<CommandOutcome> DeleteRouteOfPanel(const EntryPanel &Panel, const RouteLists &Lists);

// The handlers the panel's controls are wired to.
struct EntryHandlers {
    std::function<void(QLineEdit *)> Change;
    std::function<void()> Add;
    std::function<void()> Delete;
    // A key pressed in one of the panel's controls (Qt::Key_Return, Qt::Key_Escape, ...).
    std::function<void(int)> KeyDown;
};

// Wires the panel's fields, buttons and keys to the handlers. `Cancel` is the
// window's cancel button: Esc presses it while it is showing. `Owner` keeps
// the key filter.
void AttachEntryPanel(QObject *Owner, const EntryPanel &Panel, QPushButton *Cancel, const EntryHandlers &Handlers);

// "." in the first three fields of the destination or mask row moves to the
// next field of that row, "/" in a destination field to the first mask
// field, each with the text selected; neither character is written.
// Installed before the panel's keys (AttachEntryPanel does so), it sees a key
// after them.
void AttachFieldJumps(QObject *Owner, const EntryPanel &Panel);
