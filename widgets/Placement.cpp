/*
 * Fits a window, frame included, into its screen's available area. PlaceOnScreen places it at
 * once, then leaves an event filter that checks again at the first show. Both passes share Place,
 * which gets its rectangle from OpeningGeometry.
 */
#include "widgets/Placement.h"

#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

QMargins FrameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void Place(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QMargins frame = FrameOf(window);
    const QRect outer = OpeningGeometry(window->size().grownBy(frame), screen->availableGeometry());
    // resize() counts the area inside the frame, so the margins added above come off again.
    window->resize(outer.size().shrunkBy(frame));
    window->move(outer.topLeft()); // the frame's corner
}

class ShownFrame : public QObject {
public:
    explicit ShownFrame(QWidget *window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            // The first placing may have run before the window had a frame to measure.
            if (const QScreen *screen = window_->screen();
                screen && !screen->availableGeometry().contains(window_->frameGeometry()))
                Place(window_);
        }
        return false;
    }

private:
    QWidget *window_;
};

} // namespace

QRect OpeningGeometry(const QSize &size, const QRect &available)
{
    if (size.width() <= available.width() && size.height() <= available.height())
        return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available);
    // Too large either way: 1200x500 in 1000x700 becomes 1000x500 at the top left, not centred.
    return QRect(available.topLeft(), size.boundedTo(available.size()));
}

void PlaceOnScreen(QWidget *window)
{
    Place(window);
    // The window owns the filter as its parent.
    new ShownFrame(window);
}
