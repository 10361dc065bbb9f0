#pragma once
// Where a main window opens.
#include <QRect>
#include <QSize>

class QWidget;

// Centred in `available` when `size` fits there; otherwise cut down to the
// available area and at its top-left corner, so no part opens off the screen.
QRect OpeningGeometry(const QSize &size, const QRect &available);

// Places `window` at its current size by that rule on its screen, and again
// when it is first shown and its frame is known, should the frame then reach
// outside the screen's available area.
void PlaceOnScreen(QWidget *window);
