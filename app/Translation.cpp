/*
 * Loads and installs two translators in turn, with a flag for each recording that both steps
 * worked, so the destructor removes just what went in.
 */
#include "app/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

Translation::Translation(const QLocale &locale)
{
    loaded_ = program_.load(locale, QStringLiteral("trellith"), QStringLiteral("_"), QStringLiteral(":/i18n"))
              && QCoreApplication::installTranslator(&program_);
    // Skipped when the program's own texts failed, or translated standard buttons would sit among
    // untranslated ones.
    if (loaded_)
        qtLoaded_ = qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                    && QCoreApplication::installTranslator(&qt_);
}

Translation::~Translation()
{
    if (qtLoaded_)
        QCoreApplication::removeTranslator(&qt_);
    if (loaded_)
        QCoreApplication::removeTranslator(&program_);
}
