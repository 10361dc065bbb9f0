/*
 * Accepts targets without a scheme, such as a bare host name.
 */
#include "widgets/OpenLink.h"

#include <QDesktopServices>
#include <QUrl>

void OpenLink(QWidget *, const QString &Target)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(Target));
}
