/*
 * Starts the program: command-line requests are answered first and end it without a window;
 * otherwise the route source and fonts are started ahead, and the main window runs inside a
 * guarded call whose result is the exit code.
 */
#include "app/CommandLine.h"
#include "app/Entry.h"
#include "app/Translation.h"
#include "app/MainWindow.h"
#include "widgets/Application.h"
#include "widgets/FontsAhead.h"
#include "platform/NetworkSource.h"
#include "platform/VersionNote.h"

#include <QLocale>

TRELLITH_VERSION_NOTE(TRELLITH_VERSION_MAJOR, TRELLITH_VERSION_MINOR, TRELLITH_VERSION_PATCH,
                      TRELLITH_VERSION_TWEAK);

int main(int argc, char **argv)
{
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv, TRELLITH_VERSION))
        return *answered;
    net::ReadLiveSourceAhead();
    LoadFontsAhead();
    TrellithApplication application(argc, argv);
    // Lives in main's scope, so it outlasts the window and the event loop.
    const Translation translation{QLocale()};
    QGuiApplication::setDesktopFileName(QStringLiteral(TRELLITH_APP_ID));
    return RunGuarded([&application] {
        Application->Title = QStringLiteral("Trellith");
        // What can wait runs after the first paint; the About window is built
        // when first opened.
        MainWindow form(nullptr, StartMode::AfterFirstPaint);
        form.show();
        application.exec();
    });
}
