#include "UpdateSetting.h"

#include <QSettings>
#include <QString>

bool UpdateCheckEnabled()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("trellith"),
                             QStringLiteral("trellith"));
    const QString value = settings.value(QStringLiteral("update/check")).toString().trimmed().toLower();
    // Only a clear "off" turns it off; a typo keeps the default.
    return !(value == u"false" || value == u"0" || value == u"no" || value == u"off");
}
