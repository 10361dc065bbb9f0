#include "widgets/Labels.h"

#include <QAbstractButton>
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <variant>

namespace {

// Relative luminance of an sRGB colour.
double Luminance(const QColor &color)
{
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// Below this a background gives white text more contrast than black.
constexpr double kDarkBelow = 0.179;
constexpr double kReadable = 4.5;

// Keeps a widget's text colour readable on its background as the palette changes.
class TextColour : public QObject {
public:
    using Wanted = std::variant<QColor, QPalette::ColorRole>;

    TextColour(QWidget *widget, Wanted wanted) : QObject(widget), widget_(widget), wanted_(wanted)
    {
        widget->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        QPalette palette = widget_->palette();
        const QColor wanted = std::holds_alternative<QColor>(wanted_)
                                  ? std::get<QColor>(wanted_)
                                  : palette.color(std::get<QPalette::ColorRole>(wanted_));
        const QColor color = ReadableOn(wanted, palette.color(widget_->backgroundRole()));
        if (palette.color(QPalette::WindowText) == color && palette.isBrushSet(QPalette::Active, QPalette::WindowText))
            return; // already so: setting it again would only come back here
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::WindowText, color);
        widget_->setPalette(palette);
    }

    QWidget *widget_;
    Wanted wanted_;
};

class ClickForwarder : public QObject {
public:
    ClickForwarder(QLabel *label, QAbstractButton *button) : QObject(label), button_(button)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonRelease)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(e);
        if (mouse->button() == Qt::LeftButton && button_->isEnabled()
            && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
            button_->setFocus(Qt::MouseFocusReason);
            button_->click();
            return true;
        }
        return false;
    }

private:
    QAbstractButton *button_;
};

} // namespace

QFont TimesFont(int points, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"), points);
    font.setBold(bold);
    return font;
}

QFont SansFont(int points)
{
    QFont font(QStringLiteral("MS Sans Serif"), points);
    font.setBold(false); // not the bold of the group box around it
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

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &wanted, const QColor &background)
{
    if (Luminance(background) >= kDarkBelow || ContrastRatio(wanted, background) >= kReadable)
        return wanted;
    // Towards white, a step at a time, so the colour keeps as much of its hue
    // as it can. Whole 8-bit channels, as the screen shows them.
    const QColor from = wanted.toRgb();
    auto towardsWhite = [](int channel, int step) { return channel + ((255 - channel) * step + 19) / 20; };
    for (int step = 1; step <= 20; ++step) {
        const QColor mixed(towardsWhite(from.red(), step), towardsWhite(from.green(), step),
                           towardsWhite(from.blue(), step));
        if (ContrastRatio(mixed, background) >= kReadable)
            return mixed;
    }
    return Qt::white;
}

void SetTextColor(QWidget *widget, const QColor &color)
{
    new TextColour(widget, color);
}

void SetTextRole(QWidget *widget, QPalette::ColorRole role)
{
    new TextColour(widget, role);
}

void MakeLink(QLabel *label)
{
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    SetTextRole(label, QPalette::Link);
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
}

void MakeButtonLabel(QLabel *label, QAbstractButton *button)
{
    label->setBuddy(button);
    new ClickForwarder(label, button);
}

namespace {

// The height `lines` lines of text take, as the label measures its own.
int LinesHeight(const QLabel *label, int lines)
{
    const QString probe = QStringList(lines, QStringLiteral("X")).join(QLatin1Char('\n'));
    const QMargins margins = label->contentsMargins();
    return label->fontMetrics().boundingRect(QRect(0, 0, 1000, 10000), Qt::TextWordWrap, probe).height() +
           margins.top() + margins.bottom();
}

void FitHeight(QLabel *label, int maxLines)
{
    // The label measures itself at least as high as its minimum: none first.
    label->setMinimumHeight(0);
    label->setMaximumHeight(QWIDGETSIZE_MAX);
    // A text that fits on its line leaves the label as it always was.
    const QString text = label->text();
    if (!text.contains(QLatin1Char('\n')) &&
        label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width()) {
        label->setWordWrap(false);
        return;
    }
    label->setWordWrap(true);
    label->setFixedHeight(
        std::clamp(label->heightForWidth(label->width()), LinesHeight(label, 1), LinesHeight(label, maxLines)));
}

// Fits the label again whenever its width changes.
class WrapFitter : public QObject {
public:
    WrapFitter(QLabel *label, int maxLines) : QObject(label), label_(label), maxLines_(maxLines)
    {
        label->installEventFilter(this);
    }
    void setMaxLines(int maxLines) { maxLines_ = maxLines; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label_ && event->type() == QEvent::Resize)
            FitHeight(label_, maxLines_);
        return false;
    }

private:
    QLabel *label_;
    int maxLines_;
};

} // namespace

void FitWrappedText(QLabel *label, int maxLines)
{
    if (auto *fitter = label->findChild<WrapFitter *>(QString(), Qt::FindDirectChildrenOnly))
        fitter->setMaxLines(maxLines);
    else
        new WrapFitter(label, maxLines);
    FitHeight(label, maxLines);
}
