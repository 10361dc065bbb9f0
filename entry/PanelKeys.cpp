// The panel's keys: Enter adds the route, Esc ends the program. The window's
// own handling of Enter and Space on a button comes first.
#include "app/Unit1.h"

#include "entry/FieldWrite.h"
#include "entry/Fields.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int VK_RETURN = 13;
constexpr int VK_ESCAPE = 27;

// Folds both Enter keys into 13 and Esc into 27; any other key keeps its Qt code.
int KeyCodeOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    default:
        return key;
    }
}

bool ModifierHeld(Qt::KeyboardModifiers modifiers)
{
    // The keypad modifier is not counted, so Enter on the number pad still presses a focused
    // button.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

bool TForm1::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, e);
    auto *event = static_cast<QKeyEvent *>(e);
    const int code = KeyCodeOf(event->key());

    if (auto *button = qobject_cast<QPushButton *>(watched); button && !ModifierHeld(event->modifiers())) {
        if (code == VK_RETURN) {
            button->click();
            // Consumed here, so that plain Enter on a button does not go on to Edit1KeyDown, which
            // would add a route whichever button it was.
            return true;
        }
        if (event->key() == Qt::Key_Space)
            return false; // the button presses itself on release
    }

    const auto controls = KeyControls(*this);
    if (std::find(controls.begin(), controls.end(), watched) != controls.end()) {
        // Edit1KeyDown takes the key by reference; a change it makes stays in this copy, and the
        // event still goes on to the control.
        int key = code;
        RunHandler([&] { Edit1KeyDown(watched, key, event->modifiers()); });
    }
    return false;
}

void TForm1::Edit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers)
{
    if (Key == VK_RETURN)
        BitBtn1Click(Sender);
    // Ends the process from inside the handler, without unwinding the callers' local objects.
    if (Key == VK_ESCAPE)
        std::exit(0);
}
