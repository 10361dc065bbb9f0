// Prints whether the update check is on and which files the setting is read
// from, as the program sees them in the environment it was started with.
#include "update/UpdateSetting.h"

#include <QSettings>

#include <cstdio>

int main()
{
    const QSettings user(QSettings::NativeFormat, QSettings::UserScope, "trellith", "trellith");
    const QSettings system(QSettings::NativeFormat, QSettings::SystemScope, "trellith", "trellith");
    std::printf("enabled=%d\nuser=%s\nsystem=%s\n", UpdateCheckEnabled() ? 1 : 0,
                qPrintable(user.fileName()), qPrintable(system.fileName()));
    return 0;
}
