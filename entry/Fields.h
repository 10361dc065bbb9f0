#pragma once
// The entry fields by role: destination octets, mask octets, metric.
#include "app/Controls.h"
#include "app/Unit1.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <array>

inline std::array<QLineEdit *, 4> DestinationFields(const TForm1 &form)
{
    return {form.Edit1, form.Edit2, form.Edit3, form.Edit4};
}

inline std::array<QLineEdit *, 4> MaskFields(const TForm1 &form)
{
    return {form.Edit5, form.Edit6, form.Edit7, form.Edit8};
}

inline std::array<QLineEdit *, 9> EntryFields(const TForm1 &form)
{
    return {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5,
            form.Edit6, form.Edit7, form.Edit8, form.Edit9};
}

// Empty means no characters at all: a field of blanks is filled.
template <class Fields>
bool AnyEmpty(const Fields &fields)
{
    return std::any_of(fields.begin(), fields.end(), [](const QLineEdit *field) { return field->text().isEmpty(); });
}

// The controls that carry the panel's key handler: the nine fields, the
// check box and the two route buttons.
inline std::array<QWidget *, 12> KeyControls(const TForm1 &form)
{
    return {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5, form.Edit6,
            form.Edit7, form.Edit8, form.Edit9, form.CheckBox1, form.RzBitBtn1, form.RzBitBtn2};
}
