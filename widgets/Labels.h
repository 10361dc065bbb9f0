#pragma once
// Labels placed by hand on the windows' panels, and labels that read as links.
#include <QFont>
#include <QPalette>
#include <QString>

class QAbstractButton;
class QColor;
class QLabel;
class QWidget;

QFont TimesFont(int points, bool bold = false);
QFont SansFont(int points);
// A label at (x, y), sized to its text.
QLabel *PlacedLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, const QFont &font);

// Contrast ratio of two colours as the accessibility guidelines count it: 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);
// `wanted` where it reads (4.5:1) on `background` or where the background is
// light, as the window was designed for; on a dark background a colour that
// does not read is lightened until it does.
QColor ReadableOn(const QColor &wanted, const QColor &background);

// The widget's text in `color`, or in the palette's `role`, kept readable on
// its background, also after the palette changes (a dark theme).
void SetTextColor(QWidget *widget, const QColor &color);
void SetTextRole(QWidget *widget, QPalette::ColorRole role);
// The palette's link colour, underlined, hand cursor; as wide as its text.
void MakeLink(QLabel *label);
// A click on `label` works the button, as a click on the button's own text does.
void MakeButtonLabel(QLabel *label, QAbstractButton *button);
// A text longer than the label's line wraps, and the label is as high as
// the wrapped text needs at its width, up to `maxLines` lines; a text that
// fits leaves the label as it is. From now on as its width changes; call it
// again once its text changed.
void FitWrappedText(QLabel *label, int maxLines);
