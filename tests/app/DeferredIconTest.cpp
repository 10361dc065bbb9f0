/*
 * Checks icons whose pictures are made late: DeferredIcon calls its function at the first use of
 * the picture, and DeferredIconStyle puts off one standard icon of the style it wraps. The tests
 * count the calls and compare small one-colour images. A count has to be read before a picture is
 * asked for as well as after, since asking is what changes it.
 */
#include "widgets/DeferredIcon.h"
#include "widgets/DeferredIconStyle.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QIcon Square(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Both sides of a comparison go through the same size and format, because QImage equality also
// depends on the format.
QImage ImageOf(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(DeferredIcon, MakesItsPicturesOnceWhenFirstUsedAndAnswersAsThem)
{
    int made = 0;
    const QIcon icon = DeferredIcon([&made] {
        ++made;
        return Square(Qt::red);
    });
    // Copied before the first use: pictures made through the copy must serve the original too, so
    // the count stays at 1.
    const QIcon copy = icon;
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(made, 0);

    EXPECT_EQ(ImageOf(copy), ImageOf(Square(Qt::red)));
    EXPECT_EQ(ImageOf(icon), ImageOf(Square(Qt::red)));
    EXPECT_EQ(ImageOf(icon, QIcon::Disabled), ImageOf(Square(Qt::red), QIcon::Disabled));
    // The only picture is 16 by 16, so a request for 32 by 32 is answered with 16 by 16.
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_EQ(made, 1);

    QImage painted(16, 16, QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    icon.paint(&painter, painted.rect());
    painter.end();
    EXPECT_EQ(painted, ImageOf(Square(Qt::red)));
    EXPECT_EQ(made, 1);
}

// A base style that counts what it is asked for.
class CountingStyle : public QProxyStyle {
public:
    explicit CountingStyle(int &asked) : asked_(asked) {}
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const override
    {
        ++asked_;
        return standardIcon == SP_ToolBarHorizontalExtensionButton ? Square(Qt::blue)
                                                                   : QProxyStyle::standardIcon(standardIcon, option, widget);
    }

private:
    int &asked_;
};

TEST(DeferredIconStyle, LooksUpTheExtensionIconWhenFirstDrawnAndOthersAtOnce)
{
    int asked = 0;
    DeferredIconStyle style(new CountingStyle(asked));
    const QIcon extension = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    EXPECT_FALSE(extension.isNull());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ImageOf(extension), ImageOf(Square(Qt::blue)));
    EXPECT_EQ(asked, 1);

    // Not deferred: the count goes from 1 to 2 though the returned icon is never drawn.
    style.standardIcon(QStyle::SP_DialogOkButton);
    EXPECT_EQ(asked, 2);
}

TEST(DeferredIconStyle, AnIconOutlivingItsStyleIsEmpty)
{
    int asked = 0;
    QIcon extension;
    {
        DeferredIconStyle style(new CountingStyle(asked));
        // The icon leaves the block undrawn, and its style is gone before the first use. The
        // lookup can then no longer happen: the pixmap is null and the count stays 0.
        extension = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    }
    EXPECT_TRUE(extension.pixmap(QSize(16, 16)).isNull());
    EXPECT_EQ(asked, 0);
}

} // namespace
