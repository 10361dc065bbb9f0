/*
 * Extends Qt's widgets with two subclasses and a set of event filters. PaneSplitter remembers
 * where its bar belongs, in pixels or percent, apart from the sizes Qt gives the panes, and puts
 * the bar back there after a resize; dragging the bar changes the remembered place. The hooks are
 * children of the widget they serve, so they are deleted with it and no caller has to keep them.
 */
#include "widgets/Controls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A splitter bar that can draw three bumps across its middle.
class BumpHandle : public QSplitterHandle {
public:
    BumpHandle(Qt::Orientation orientation, QSplitter *parent, const bool &bumps)
        : QSplitterHandle(orientation, parent), bumps_(bumps) {}

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QSplitterHandle::paintEvent(e);
        if (!bumps_)
            return;
        QPainter painter(this);
        const QPoint centre = rect().center();
        // Three bumps, 5 pixels apart, run along the bar: a horizontal splitter has an upright
        // bar, so there they are stacked vertically.
        for (int i = -1; i <= 1; ++i) {
            const QPoint at = orientation() == Qt::Horizontal ? centre + QPoint(0, i * 5)
                                                              : centre + QPoint(i * 5, 0);
            painter.setPen(palette().color(QPalette::Light));
            painter.drawPoint(at - QPoint(1, 1));
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawPoint(at);
        }
    }

private:
    // Refers to the splitter's own flag, so a change of style reaches handles already made at
    // their next paint.
    const bool &bumps_;
};

class ShowHook : public QObject {
public:
    ShowHook(QWidget *widget, std::function<void()> handler)
        : QObject(widget), handler_(std::move(handler)) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            handler_();
        // The handler has run before the widget itself sees the event; false lets the event go on
        // to it.
        return false;
    }

private:
    std::function<void()> handler_;
};

class ClickHook : public QObject {
public:
    ClickHook(QWidget *widget, std::function<void()> handler)
        : QObject(widget), handler_(std::move(handler)) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(e);
            // A release outside the widget is no click, so a press can be called off by dragging
            // away before letting go.
            if (mouse->button() == Qt::LeftButton
                && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint()))
                handler_();
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                handler_();
                // The key is used up here, so the widget does not act on it as well.
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> handler_;
};

// Narrows a control to its parent's contents as the parent resizes.
class WidthHook : public QObject {
public:
    // It is the parent's events that are watched, so the control must already have its parent when
    // the hook is made.
    WidthHook(QWidget *control, int width) : QObject(control), control_(control), width_(width)
    {
        control->parentWidget()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest || e->type() == QEvent::StyleChange)
            fit();
        return false;
    }

private:
    void fit()
    {
        // A pixel of air between the control and the frame.
        const int room = control_->parentWidget()->contentsRect().right() - 1 - control_->x();
        // With the contents' right edge at 199 and the control at x 10, room is 188: a wanted
        // width of 250 becomes 188, one of 100 stays. A control placed past the edge gets width 0
        // instead of a negative one.
        control_->resize(std::max(0, std::min(width_, room)), control_->height());
    }

    QWidget *control_;
    int width_;
};

} // namespace

PaneSplitter::PaneSplitter(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this](int pos) {
        if (placing_)
            return;
        // A bar the user moves keeps its new place, or its new percentage.
        position_ = pos;
        // A bar dragged to 150 in an extent of 400 is 37.5 percent, kept as 38; placing it again
        // at that size gives 152. An extent of 0 is left out, as it would divide by zero.
        if (usePercent_ && extent() > 0)
            percent_ = int(std::lround(100.0 * pos / extent()));
    });
}

int PaneSplitter::extent() const
{
    const QRect r = contentsRect();
    return orientation() == Qt::Horizontal ? r.width() : r.height();
}

// Reports the size the first pane really has, which minimum sizes can make differ from the kept
// position; that one answers only while there are no panes.
int PaneSplitter::Position() const
{
    const QList<int> s = sizes();
    return s.isEmpty() ? position_ : s.first();
}

void PaneSplitter::SetPosition(int pixels)
{
    position_ = pixels;
    placeBar(pixels);
}

// Only records the percentage; the bar moves at the next resize or call of PlaceBarAgain.
void PaneSplitter::SetPercent(int percent)
{
    percent_ = percent;
    usePercent_ = true;
}

void PaneSplitter::placeBar(int pixels)
{
    // With fewer than two panes there is no bar; the kept place is applied by a later call.
    if (count() < 2)
        return;
    // In an extent of 400 with a handle of 5, a bar at 150 leaves 245 for the second pane.
    const int rest = std::max(0, extent() - handleWidth() - pixels);
    // While this is set, a splitterMoved signal is not taken for the user's drag and cannot
    // overwrite the kept place.
    placing_ = true;
    setSizes({pixels, rest});
    placing_ = false;
}

void PaneSplitter::resizeEvent(QResizeEvent *e)
{
    // Qt first shares out the new size among the panes; the bar is corrected after that, or Qt's
    // shares would win.
    QSplitter::resizeEvent(e);
    PlaceBarAgain();
}

void PaneSplitter::PlaceBarAgain()
{
    if (usePercent_)
        placeBar(int(std::lround(extent() * percent_ / 100.0)));
    else
        placeBar(position_);
}

QSplitterHandle *PaneSplitter::createHandle()
{
    return new BumpHandle(orientation(), this, bumps_);
}

HotTrackButton::HotTrackButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    // Makes Qt repaint the button as the mouse enters and leaves, so the frame comes and goes in
    // time.
    setAttribute(Qt::WA_Hover);
}

void HotTrackButton::paintEvent(QPaintEvent *e)
{
    QPushButton::paintEvent(e);
    if (!HotTrack || !isEnabled())
        return;
    QColor frame;
    if (underMouse())
        frame = HotTrackColor;
    else if (hasFocus())
        frame = HighlightColor;
    else
        return;
    QPainter painter(this);
    painter.setPen(QPen(frame, 2));
    // A pen 2 pixels wide straddles its path; one pixel of inset keeps the whole frame inside the
    // button.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

// Each call adds a hook of its own, so a second handler runs beside the first and does not replace
// it.
void OnShow(QWidget *widget, std::function<void()> handler)
{
    new ShowHook(widget, std::move(handler));
}

void KeepWidthInside(QWidget *control, int width)
{
    new WidthHook(control, width);
}

void OnClick(QWidget *widget, std::function<void()> handler)
{
    new ClickHook(widget, std::move(handler));
}
