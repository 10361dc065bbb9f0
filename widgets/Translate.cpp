/*
 * Bridges std::string callers to Qt's translation lookup.
 */
#include "widgets/Translate.h"

#include <QCoreApplication>
#include <QString>

std::string TranslatedText(const char *context, const char *source, const std::string &argument)
{
    QString text = QCoreApplication::translate(context, source);
    // QString::arg logs a warning when the text has no place marker.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(QString::fromStdString(argument));
    return text.toStdString();
}
