// The change rule shared by the nine octet fields.
#include "entry/EntryPanel.h"

#include "widgets/Application.h"
#include "widgets/Dialogs.h"
#include "entry/FieldWrite.h"
#include "entry/Fields.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <algorithm>

namespace {

// Without leading and trailing blanks and control characters (code 32 and below).
QString Trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString DigitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

// Raises the conversion error for a destination field of blanks.
QString AutomaticMask(const QLineEdit *destination)
{
    return StrToInt(destination->text().toStdString()) == 0 ? QStringLiteral("0") : QStringLiteral("255");
}

// The destination octet after `field`; none after the last one or another field.
QLineEdit *NextField(const EntryPanel &panel, const QLineEdit *field)
{
    const auto &octets = panel.destinationOctets;
    const auto at = std::find(octets.begin(), octets.end() - 1, field);
    return at == octets.end() - 1 ? nullptr : *(at + 1);
}

} // namespace

void ApplyChangeRule(const EntryPanel &Panel, QLineEdit *Field)
{
    QLineEdit *field = Field;
    QString text = Trimmed(field->text());
    if (text.isEmpty())
        return;
    text = DigitsOf(text);
    WriteField(field, text);

    if (!AnyEmpty(DestinationFields(Panel))) {
        const auto destination = DestinationFields(Panel);
        const auto mask = MaskFields(Panel);
        for (std::size_t k = 0; k < mask.size(); ++k)
            WriteField(mask[k], AutomaticMask(destination[k]));
    }

    if (!text.isEmpty() && text.toInt() > 255) {
        ShowMessage(QCoreApplication::translate("EntryPanel", "Number > 255"));
        text.chop(1);
    }
    // Running the rule again for this write would only repeat the mask step:
    // for a mask field edited away from its automatic value that undoes the
    // edit, and this write redoes it, without end. The edited text stays.
    WriteFieldQuietly(field, text);

    if (field->text().size() == 3)
        if (QLineEdit *next = NextField(Panel, field)) {
            next->setFocus(Qt::TabFocusReason);
            next->selectAll();
        }
}
