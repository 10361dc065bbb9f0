// Wires the entry panel's fields, buttons and keys to their handlers. The
// panel's keys: Enter adds the route, Esc ends the program; the window's own
// handling of Enter and Space on a button comes first.
#include "entry/EntryPanel.h"

#include "entry/FieldWrite.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace {

bool ModifierHeld(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// The controls that carry the panel's key handler: the nine fields, the
// check box and the two route buttons.
std::array<QObject *, 12> KeyControls(const EntryPanel &panel)
{
    return {panel.destinationOctets[0], panel.destinationOctets[1], panel.destinationOctets[2], panel.destinationOctets[3], panel.maskOctets[0], panel.maskOctets[1],
            panel.maskOctets[2], panel.maskOctets[3], panel.metricField, panel.keepPersistent, panel.addRouteButton, panel.deleteRouteButton};
}

class PanelKeys : public QObject {
public:
    PanelKeys(QObject *owner, const EntryPanel &panel, std::function<void(int)> keyDown)
        : QObject(owner), controls_(KeyControls(panel)), keyDown_(std::move(keyDown)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *event = static_cast<QKeyEvent *>(e);
        const int code = event->key();

        if (auto *button = qobject_cast<QPushButton *>(watched); button && !ModifierHeld(event->modifiers())) {
            if (code == Qt::Key_Return || code == Qt::Key_Enter) {
                button->click();
                return true;
            }
            if (code == Qt::Key_Space)
                return false; // the button presses itself on release
        }

        if (std::find(controls_.begin(), controls_.end(), watched) != controls_.end())
            RunHandler([&] { keyDown_(code); });
        return false;
    }

private:
    std::array<QObject *, 12> controls_;
    std::function<void(int)> keyDown_;
};

} // namespace

void AttachEntryPanel(QObject *Owner, const EntryPanel &Panel, QPushButton *Cancel, const EntryHandlers &Handlers)
{
    for (QLineEdit *field : EntryFields(Panel))
        QObject::connect(field, &QLineEdit::textChanged, Owner, [field, change = Handlers.Change] {
            if (!IsQuiet(field))
                RunHandler([&] { change(field); });
        });
    QObject::connect(Panel.addRouteButton, &QAbstractButton::clicked, Owner,
                     [add = Handlers.Add] { RunHandler(add); });
    QObject::connect(Panel.deleteRouteButton, &QAbstractButton::clicked, Owner,
                     [remove = Handlers.Delete] { RunHandler(remove); });

    // First, so that the panel's key handler, installed after it, still sees every key.
    AttachFieldJumps(Owner, Panel);
    auto *keys = new PanelKeys(Owner, Panel, Handlers.KeyDown);
    for (QObject *control : KeyControls(Panel))
        control->installEventFilter(keys);
    // Enter on the cancel button presses it, as on any button.
    Cancel->installEventFilter(keys);

    // Esc without modifiers presses the cancel button while it is showing,
    // before any control sees the key. The shortcut belongs to the button,
    // so it is off while the button is hidden.
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), Cancel);
    cancel->setContext(Qt::WindowShortcut);
    QObject::connect(cancel, &QShortcut::activated, Cancel, &QAbstractButton::click);
}
