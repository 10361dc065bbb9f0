#pragma once
// The few controls whose behaviour Qt's own widgets do not give as they are.
#include <QColor>
#include <QObject>
#include <QPushButton>
#include <QSplitter>

#include <functional>

// Two-pane splitter whose bar stays at a percentage of its size (UsePercent)
// or at a fixed distance in pixels from the left or top edge when resized.
class PaneSplitter : public QSplitter {
    Q_OBJECT
public:
    PaneSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Distance of the bar from the left (or top) edge of the panes.
    int Position() const;
    void SetPosition(int pixels);
    // Keeps the bar at `percent` of the size from now on.
    void SetPercent(int percent);
    // Puts the bar where it is kept, at its percentage or its pixels: after
    // a pane was hidden and shown again.
    void PlaceBarAgain();
    // Bar drawn with a few raised bumps in its middle.
    void SetBumpStyle(bool on) { bumps_ = on; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    QSplitterHandle *createHandle() override;

private:
    int extent() const;
    void placeBar(int pixels);

    int position_ = 0;
    int percent_ = 0;
    bool usePercent_ = false;
    bool bumps_ = false;
    bool placing_ = false;
};

// Button with an image and hot tracking: a frame in HotTrackColor while the
// mouse is over it, in HighlightColor while it has the focus.
class HotTrackButton : public QPushButton {
    Q_OBJECT
public:
    explicit HotTrackButton(const QString &text, QWidget *parent = nullptr);

    bool HotTrack = true;
    QColor HotTrackColor{255, 199, 60};
    QColor HighlightColor{106, 141, 244};

protected:
    void paintEvent(QPaintEvent *e) override;
};

// Runs `handler` each time `widget` becomes visible (an OnShow event).
void OnShow(QWidget *widget, std::function<void()> handler);
// `control` keeps its place and is `width` wide, or narrower where its
// parent's contents end sooner, so it never runs over the parent's frame.
void KeepWidthInside(QWidget *control, int width);
// Runs `handler` when `widget` is clicked with the left button, or when
// Enter or Space is pressed while it has the focus (an OnClick event).
void OnClick(QWidget *widget, std::function<void()> handler);
