#pragma once
#include <QIcon>

// The notice's close glyph: a small red cross, and a grey outline of the
// same cross as its disabled image.
QIcon CloseCrossIcon();
