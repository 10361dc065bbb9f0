#pragma once
// An icon whose pictures are made the first time it is drawn or measured:
// icons of menus and pages that are not on screen yet cost nothing at start.
#include <QIcon>

#include <functional>

// `make` runs once, on first use, and the icon then answers as its result;
// the icon reports itself non-null without running it.
QIcon DeferredIcon(std::function<QIcon()> make);
