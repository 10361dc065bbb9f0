#pragma once
#include <QString>

class QWidget;

// Hands the target to the desktop for opening and returns at once; nothing is
// reported when it cannot be opened.
void OpenLink(QWidget *Owner, const QString &Target);
