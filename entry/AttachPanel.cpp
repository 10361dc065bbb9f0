// Wires the entry panel's fields, buttons and keys to their handlers.
#include "app/Unit1.h"

#include "app/Controls.h"
#include "entry/FieldWrite.h"
#include "entry/Fields.h"

#include <QKeySequence>
#include <QShortcut>

void TForm1::AttachEntryPanel()
{
    for (QLineEdit *field : EntryFields(*this))
        connect(field, &QLineEdit::textChanged, this, [this, field] {
            if (!IsQuiet(field))
                RunHandler([&] { Edit1Change(field); });
        });
    connect(RzBitBtn1, &QAbstractButton::clicked, this, [this] { RunHandler([&] { BitBtn1Click(RzBitBtn1); }); });
    connect(RzBitBtn2, &QAbstractButton::clicked, this, [this] { RunHandler([&] { BitBtn2Click(RzBitBtn2); }); });

    for (QWidget *control : KeyControls(*this))
        control->installEventFilter(this);
    // Enter on the notice's close button presses it, as on any button.
    BitBtn3->installEventFilter(this);

    // BitBtn3 is the window's cancel button: Esc without modifiers presses it
    // while it is showing, before any control sees the key. The shortcut
    // belongs to the button, so it is off while the notice panel is hidden.
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), BitBtn3);
    cancel->setContext(Qt::WindowShortcut);
    connect(cancel, &QShortcut::activated, BitBtn3, &QAbstractButton::click);
}
