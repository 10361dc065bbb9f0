/*
 * Turns the SVG resources into icons and puts them on widgets. LoadImageList walks the resource
 * directory and stores a deferred icon for each numbered picture, with a second, greyed one after
 * the odd numbers. ShowImage and ShowTabImage set an icon and record its number in a dynamic
 * property, which ImageOf reads back. A proxy style for the menu bar measures and draws icon and
 * caption side by side.
 */
#include "app/ImageList.h"

#include "widgets/DeferredIcon.h"
#include "widgets/DeferredIconStyle.h"

#include <QAbstractButton>
#include <QAction>
#include <QDirIterator>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QVariant>

// The pictures live in a static library: make sure its resources are registered.
static void InitResources()
{
    // The static local makes the registration run once however often this is called.
    // Q_INIT_RESOURCE must not be used inside a namespace, so the function stays outside the one
    // below.
    static const bool done = [] { Q_INIT_RESOURCE(images); return true; }();
    (void)done;
}

namespace {

const char kImageProperty[] = "Image";

QImage Render(const QString &file, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the picture paints only the parts it covers.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The greyed twin: the picture's lightness in grey, paler, same transparency.
QImage Greyed(const QImage &source)
{
    // Without premultiplied alpha the colour values read below are the true ones, not scaled down
    // by transparency.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps 0..255 to 96..255: black gives 96, 128 gives 96 + 80 = 176, white gives 96 +
            // 159 = 255.
            const int grey = 96 + qGray(line[x]) * 5 / 8;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return image;
}

// Menu bar items with an image: the image, then the caption (Qt alone would
// show only the image).
class MenuBarImageStyle : public DeferredIconStyle {
public:
    using DeferredIconStyle::DeferredIconStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Widens the item by the gap and the caption. The mnemonic mark takes no room, so "&File"
        // is measured as "File".
        if (type == CT_MenuBarItem)
            if (auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option); item && !item->icon.isNull())
                result.rwidth() += kGap + item->fontMetrics.horizontalAdvance(QString(item->text).remove(QLatin1Char('&')));
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuBarItem || !item || item->icon.isNull()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem plain(*item);
        // The copy keeps the state flags, so a selected or pressed item still gets its background
        // while icon and caption are drawn by hand.
        plain.icon = QIcon();
        plain.text.clear();
        QProxyStyle::drawControl(element, &plain, painter, widget); // the background
        const int side = pixelMetric(PM_SmallIconSize, option, widget);
        const QIcon::Mode mode = (item->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled;
        const QSize content(side + kGap + item->fontMetrics.horizontalAdvance(QString(item->text).remove(QLatin1Char('&'))), side);
        // Icon, gap and caption are centred as one block: a 16 pixel icon and a 30 pixel caption
        // make 50, which starts 10 pixels into a 70 pixel item.
        const QRect box = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, content, item->rect);
        item->icon.paint(painter, QRect(box.topLeft(), QSize(side, side)), Qt::AlignCenter, mode);
        const QRect textRect(box.left() + side + kGap, item->rect.top(), box.width() - side - kGap, item->rect.height());
        drawItemText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item->palette,
                     item->state & State_Enabled, item->text, QPalette::ButtonText);
    }

private:
    static constexpr int kGap = 4;
};

} // namespace

ImageList *LoadImageList(QObject *parent)
{
    InitResources();
    auto *list = new ImageList(parent);
    // Named NN-*.svg; told apart by hand, as a name filter builds a regular expression.
    QDirIterator files(QStringLiteral(":/images"));
    while (files.hasNext()) {
        const QString file = files.next();
        const QString name = files.fileName();
        bool numbered = false;
        // A name without a leading number, such as program-icon.svg, leaves numbered false and is
        // skipped.
        const int index = name.left(2).toInt(&numbered);
        if (!numbered || !name.endsWith(QLatin1String(".svg")) || index >= ImageCount)
            continue;
        // Drawn when first shown: most are menu items, not in the first frame.
        list->Images[std::size_t(index)] = DeferredIcon([file] { return QIcon(QPixmap::fromImage(Render(file, 16))); });
        // File 07 fills slot 7 and, greyed, slot 8; file 00 gets no twin.
        if (index % 2 == 1 && index + 1 < ImageCount)
            list->Images[std::size_t(index + 1)] =
                DeferredIcon([file] { return QIcon(QPixmap::fromImage(Greyed(Render(file, 16)))); });
    }
    return list;
}

QIcon ProgramIcon()
{
    InitResources();
    return QIcon(QPixmap::fromImage(Render(QStringLiteral(":/images/program-icon.svg"), 26)));
}

void UseMenuBarImages(QMenuBar *bar)
{
    auto *style = new MenuBarImageStyle;
    // setStyle() does not take ownership; the parent makes the style go with the bar.
    style->setParent(bar);
    bar->setStyle(style);
}

void ShowImage(QObject *target, const ImageList *images, Image image)
{
    // Recorded even when there is no image list, so ImageOf still answers while the icon is empty.
    target->setProperty(kImageProperty, int(image));
    const QIcon icon = images ? images->Icon(image) : QIcon();
    if (auto *action = qobject_cast<QAction *>(target))
        action->setIcon(icon);
    else if (auto *menu = qobject_cast<QMenu *>(target))
        menu->setIcon(icon);
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->setIcon(icon);
}

void ShowTabImage(QTabWidget *tabs, QWidget *page, const ImageList *images, Image image)
{
    // A tab is no object of its own, so its page carries the number.
    page->setProperty(kImageProperty, int(image));
    tabs->setTabIcon(tabs->indexOf(page), images ? images->Icon(image) : QIcon());
}

std::optional<Image> ImageOf(const QObject *target)
{
    const QVariant value = target->property(kImageProperty);
    // Tells a target that was never given an image from one showing image 0, as toInt() would give
    // 0 for both.
    if (!value.isValid())
        return std::nullopt;
    return Image(value.toInt());
}
