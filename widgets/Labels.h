#pragma once
// Labels placed by hand on the windows' panels, and labels that read as links.
#include <QFont>
#include <QString>

class QColor;
class QLabel;
class QWidget;

QFont TimesFont(int points, bool bold = false);
// A label at (x, y), sized to its text.
QLabel *PlacedLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, const QFont &font);
void SetTextColor(QWidget *widget, const QColor &color);
// Blue, underlined, hand cursor.
void MakeLink(QLabel *label);
