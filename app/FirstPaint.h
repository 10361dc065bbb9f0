#pragma once
// Work the first frame does not need, run once the window has been painted.
#include <functional>

class QWidget;

// Runs `work` once, right after the first paint of `window`, or after a
// second if the window is not painted by then (started minimised, say).
void FinishAfterFirstPaint(QWidget *window, std::function<void()> work);
