/*
 * Registers itself with Qt as the handler for http and https addresses and unregisters on
 * destruction, so Qt keeps no pointer to a dead recorder.
 */
#include "support/LinkRecorder.h"

#include <QDesktopServices>

LinkRecorder::LinkRecorder()
{
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

LinkRecorder::~LinkRecorder()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void LinkRecorder::open(const QUrl &url)
{
    opened << url.toString();
}
