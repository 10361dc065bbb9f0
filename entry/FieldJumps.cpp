// "." and "/" in the octet fields, typed as in an address: "." goes on to the
// next field of the row, "/" from the destination to the mask. Neither is
// written into a field, where the change rule would drop it anyway.
#include "entry/EntryPanel.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

class FieldJumps : public QObject {
public:
    FieldJumps(QObject *owner, const EntryPanel &panel)
        : QObject(owner), destination_(DestinationFields(panel)), mask_(MaskFields(panel)), fields_(EntryFields(panel))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto *event = static_cast<QKeyEvent *>(e);
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = event->text();
        if (text == u".") {
            if (QLineEdit *next = NextInRow(watched))
                Enter(next);
            return IsField(watched);
        }
        if (text == u"/" && Contains(destination_, watched)) {
            Enter(mask_[0]);
            return true;
        }
        return false;
    }

private:
    template <std::size_t N>
    static bool Contains(const std::array<QLineEdit *, N> &fields, const QObject *field)
    {
        return std::find(fields.begin(), fields.end(), field) != fields.end();
    }

    bool IsField(const QObject *field) const { return Contains(fields_, field); }

    // The field after `field` in its row of four; none after the last.
    QLineEdit *NextInRow(const QObject *field) const
    {
        for (const auto *row : {&destination_, &mask_}) {
            const auto at = std::find(row->begin(), row->end(), field);
            if (at != row->end() && at + 1 != row->end())
                return *(at + 1);
        }
        return nullptr;
    }

    // As the change rule's own move: the whole text selected, so typing replaces it.
    static void Enter(QLineEdit *field)
    {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
    }

    std::array<QLineEdit *, 4> destination_;
    std::array<QLineEdit *, 4> mask_;
    std::array<QLineEdit *, 9> fields_;
};

} // namespace

void AttachFieldJumps(QObject *Owner, const EntryPanel &Panel)
{
    auto *jumps = new FieldJumps(Owner, Panel);
    for (QLineEdit *field : EntryFields(Panel))
        field->installEventFilter(jumps);
}
