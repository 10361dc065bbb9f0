// The window read from a grab of its pixels: texts in the palette's colours,
// readable under a dark palette, links and boxes that fit what they hold.
#include "support/FormFixture.h"

#include "app/AboutWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Relative luminance, from 0 for black to 1 for white. Each channel is first turned from its sRGB
// value into linear light, then weighted. For the grey (53, 53, 53), 53 / 255 is 0.208, which
// becomes about 0.036; the weights add up to 1, so that is the result.
double Luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The order of the arguments does not matter, as the lighter one is always on top. Equal colours
// give 1, and black with white gives 1.05 / 0.05 = 21.
double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a label's pixels show: the background (its commonest colour) and the
// ink (the pixel that stands out most from it).
struct Text {
    QRgb background = 0;
    QRgb ink = 0;
    double contrast() const { return Contrast(ink, background); }
};

// Counts the colours of the area, takes the commonest as background, then looks for the colour
// with the highest contrast to it. Smoothed letter edges are blends of text and background, so the
// strongest pixel comes closest to the true text colour.
Text TextIn(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    // The bounds are inclusive because QRect's bottom and right are the last row and column inside
    // it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    Text text;
    int most = 0;
    // The map runs in ascending colour order and the comparison is strict, so of two equally
    // common colours the lower value wins.
    for (const auto &[rgb, n] : counts)
        if (n > most) {
            most = n;
            text.background = rgb;
        }
    // 1 is the contrast of the background with itself. In an area of a single colour nothing beats
    // it and the ink stays 0, read as black: on (53, 53, 53) that is about 1.7 to 1.
    double best = 1;
    for (const auto &[rgb, n] : counts)
        if (const double c = Contrast(rgb, text.background); c > best) {
            best = c;
            text.ink = rgb;
        }
    return text;
}

QImage Grab(QWidget *window)
{
    // Lets pending layout and palette changes take effect before the pixels are taken.
    QApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

Text TextOf(const QImage &image, QWidget *window, QLabel *label)
{
    // The image covers the whole window, so the label's corner is moved into window coordinates.
    // The image must be a grab of that same window, with one image pixel to each window unit.
    return TextIn(image, QRect(label->mapTo(window, QPoint(0, 0)), label->size()));
}

// The labels of a window that carry text.
std::vector<QLabel *> TextLabels(QWidget *window)
{
    std::vector<QLabel *> labels;
    // A hidden label has no pixels of its own, so the window must be shown before this is called.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty() && !label->objectName().isEmpty())
            labels.push_back(label);
    return labels;
}

struct DarkPalette {
    const char *name;
    QPalette palette;
};

QPalette Dark(QColor window, QColor text, QColor base, QColor button, QColor link, QColor highlight)
{
    QPalette p;
    // Set without a colour group, each colour holds for active, inactive and disabled widgets
    // alike.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window.lighter(115));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, link);
    p.setColor(QPalette::LinkVisited, link.darker(120));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, text.darker(160));
    return p;
}

// Dark schemes as desktops and applications ship them. Their link colours
// alone read at about 3:1 on their window colour.
std::vector<DarkPalette> DarkPalettes()
{
    return {
        {"Fusion dark", Dark(QColor(53, 53, 53), Qt::white, QColor(42, 42, 42), QColor(53, 53, 53),
                             QColor(42, 130, 218), QColor(42, 130, 218))},
        {"Breeze dark", Dark(QColor(49, 54, 59), QColor(239, 240, 241), QColor(35, 38, 41), QColor(49, 54, 59),
                             QColor(41, 128, 185), QColor(61, 174, 233))},
    };
}

class ScopedPalette {
public:
    // The old palette is saved before the new one is set, and the destructor restores it even when
    // a failed ASSERT leaves the test early.
    explicit ScopedPalette(const QPalette &palette) : old_(QApplication::palette()) { QApplication::setPalette(palette); }
    ~ScopedPalette() { QApplication::setPalette(old_); }

private:
    QPalette old_;
};

TEST(DarkPalette, EveryTextOfTheWindowsReadsAtLeastFourAndAHalfToOne)
{
    for (const DarkPalette &dark : DarkPalettes()) {
        SCOPED_TRACE(dark.name);
        // Declared before the windows, so they are built under the dark palette and destroyed
        // before the old one returns.
        ScopedPalette palette(dark.palette);
        UseTypicalNetwork();
        FormHolder form;
        form->resize(768, 596);
        form->show();
        // Brings up the notice, so that its labels are among those measured.
        form->showUpdateNotice("UpdateTrellith");
        const QImage image = Grab(form.get());
        const std::vector<QLabel *> labels = TextLabels(form.get());
        ASSERT_GE(labels.size(), 11u); // entry panel, summary, marks and the notice
        for (QLabel *label : labels) {
            SCOPED_TRACE(label->objectName().toStdString());
            const Text text = TextOf(image, form.get(), label);
            // Both dark window colours come to about 0.036, while a light background would be far
            // above the limit.
            EXPECT_LT(Luminance(text.background), 0.05); // the dark scheme is what shows
            EXPECT_GE(text.contrast(), 4.5);
            std::printf("  %-12s %-9s %5.2f:1\n", dark.name, qPrintable(label->objectName()), text.contrast());
        }

        AboutWindow about;
        about.show();
        const QImage aboutImage = Grab(&about);
        for (QLabel *label : TextLabels(&about)) {
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_GE(TextOf(aboutImage, &about, label).contrast(), 4.5);
        }
    }
}

TEST(DarkPalette, ThemeChangedWhileTheWindowIsOpenIsFollowed)
{
    FormHolder form;
    form->show();
    form->showUpdateNotice("UpdateTrellith");
    // The light colour is read before the palette changes, to have something to compare with.
    const QRgb lightLink = TextOf(Grab(form.get()), form.get(), form->updateLink).ink;
    ScopedPalette palette(DarkPalettes().front().palette);
    const Text link = TextOf(Grab(form.get()), form.get(), form->updateLink);
    EXPECT_NE(link.ink, lightLink);
    // The palette's own link colour, (42, 130, 218) on (53, 53, 53), gives about 3.1, so taking it
    // over unchanged would fail here.
    EXPECT_GE(link.contrast(), 4.5);
    EXPECT_GE(TextOf(Grab(form.get()), form.get(), form->newVersionLabel).contrast(), 4.5);
}

TEST(LightPalette, NoticeIsBlackWithABlueLinkAndTheMarksRed)
{
    FormHolder form;
    form->show();
    form->showUpdateNotice("UpdateTrellith");
    const QImage image = Grab(form.get());
    // Exact colours can be expected because one fully covered pixel in the text is enough to give
    // the ink.
    EXPECT_EQ(TextOf(image, form.get(), form->newVersionLabel).ink, qRgb(0, 0, 0));
    EXPECT_EQ(TextOf(image, form.get(), form->updateLink).ink, qRgb(0, 0, 255));
    EXPECT_EQ(TextOf(image, form.get(), form->interfaceRequiredMark).ink, qRgb(255, 0, 0));
    std::printf("  light      newVersionLabel %5.2f:1  updateLink %5.2f:1  interfaceRequiredMark %5.2f:1\n",
                TextOf(image, form.get(), form->newVersionLabel).contrast(), TextOf(image, form.get(), form->updateLink).contrast(),
                TextOf(image, form.get(), form->interfaceRequiredMark).contrast());
}

TEST(Fit, OneLineLabelsAreAsWideAsTheirText)
{
    FormHolder form;
    form->show();
    form->showUpdateNotice("UpdateTrellith");
    AboutWindow about;
    std::vector<QLabel *> labels = TextLabels(form.get());
    // This window is never shown, so TextLabels would find nothing in it; its labels are taken
    // directly.
    for (QLabel *label : about.findChildren<QLabel *>())
        labels.push_back(label);
    for (QLabel *label : labels) {
        // The size hint of a wrapped label is not the width of its text on one line, so it says
        // nothing here.
        if (label->wordWrap() || label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
    }
    EXPECT_EQ(form->updateLink->pos(), QPoint(8, 44));
    EXPECT_LE(form->updateLink->geometry().right(), form->updateNotice->contentsRect().right());
}

TEST(Fit, InterfaceBoxStaysInsideItsGroup)
{
    FormHolder form;
    form->show();
    for (QSize size : {QSize(768, 596), QSize(640, 500), QSize(1200, 800)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        QApplication::processEvents();
        const QRect inside = form->routeEntryBox->contentsRect();
        const QRect box = form->adapterChoice->geometry();
        EXPECT_EQ(box.topLeft(), QPoint(128, 24));
        EXPECT_LT(box.right(), inside.right());
        EXPECT_LE(box.width(), 145);
        // From x = 128 a box 145 wide ends at 272. With the inner right edge at 274, 274 - 1 - 128
        // is 145 and the full width is required; with less room the box only has to end before the
        // edge.
        if (inside.right() - 1 - 128 >= 145) {
            EXPECT_EQ(box.width(), 145);
        }
    }
}

} // namespace
