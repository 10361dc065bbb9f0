#pragma once
// The few controls whose behaviour Qt's own widgets do not give as they are.
#include <QIcon>
#include <QPushButton>
#include <QSplitter>

#include <vector>

// Two-pane splitter that keeps its bar at a percentage of its size, or at a
// fixed pixel distance, when resized.
class TRzSplitter : public QSplitter {
    Q_OBJECT
public:
    using QSplitter::QSplitter;
};

// Button with an image and hot tracking.
class TRzBitBtn : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// Small button with a two-state glyph and no caption.
class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// The window's 16 x 16 images, indexed from 0.
class TImageList {
public:
    std::vector<QIcon> Images;
    QIcon Icon(int index) const
    {
        return index >= 0 && std::size_t(index) < Images.size() ? Images[std::size_t(index)] : QIcon();
    }
};
