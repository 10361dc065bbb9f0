// Starts the main window with its update check pointed at the given address,
// closes the window after a moment, and ends the way the program does.
// Usage: update_close_child URL PROGRAM_DIR
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"

#include "widgets/Application.h"
#include "app/MainWindow.h"
#include "update/UpdateFiles.h"
#include "update/UpdateUrl.h"

#include <QSettings>
#include <QTimer>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform that tests run on says this whenever a window is
// shown; it is not the program's output.
void DropOffscreenNotice(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text != QStringLiteral("This plugin does not support propagateSizeHints()"))
        defaultHandler(type, context, text);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetUpdateUrlForTests(argv[1]);
    SetProgramDirectoryForTests(argv[2]);
    // The check runs whatever this machine's own setting says: the setting
    // is read from the program directory, which holds none.
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, argv[2]);
    defaultHandler = qInstallMessageHandler(DropOffscreenNotice);
    TrellithApplication application(argc, argv);
    Application->Title = QStringLiteral("Trellith");
    UseTypicalNetwork();
    DialogRecorder::InstallDefault();
    MainWindow form;
    form.show();
    QTimer::singleShot(300, &form, [&form] {
        std::puts("closing");
        std::fflush(stdout);
        form.close();
    });
    application.exec();
    return 0;
}
