#include "widgets/Labels.h"

#include <QColor>
#include <QLabel>

QFont TimesFont(int points, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"), points);
    font.setBold(bold);
    return font;
}

QLabel *PlacedLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

void SetTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void MakeLink(QLabel *label)
{
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    SetTextColor(label, Qt::blue);
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
}
