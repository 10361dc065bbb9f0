#pragma once
// The route entry panel's controls, and the fields by role: destination
// octets, mask octets, metric.
#include <QLineEdit>

#include <algorithm>
#include <array>

class QCheckBox;
class QComboBox;
class TRzBitBtn;

// The main window holds these; the panel's work reaches them only through here.
struct EntryPanel {
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    TRzBitBtn *RzBitBtn1 = nullptr;
    TRzBitBtn *RzBitBtn2 = nullptr;
};

inline std::array<QLineEdit *, 4> DestinationFields(const EntryPanel &panel)
{
    return {panel.Edit1, panel.Edit2, panel.Edit3, panel.Edit4};
}

inline std::array<QLineEdit *, 4> MaskFields(const EntryPanel &panel)
{
    return {panel.Edit5, panel.Edit6, panel.Edit7, panel.Edit8};
}

inline std::array<QLineEdit *, 9> EntryFields(const EntryPanel &panel)
{
    return {panel.Edit1, panel.Edit2, panel.Edit3, panel.Edit4, panel.Edit5,
            panel.Edit6, panel.Edit7, panel.Edit8, panel.Edit9};
}

// Empty means no characters at all: a field of blanks is filled.
template <class Fields>
bool AnyEmpty(const Fields &fields)
{
    return std::any_of(fields.begin(), fields.end(), [](const QLineEdit *field) { return field->text().isEmpty(); });
}
