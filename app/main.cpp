#include "Application.h"
#include "CommandLine.h"
#include "Entry.h"
#include "Unit1.h"
#include "Unit2.h"
#include "VersionNote.h"

TRELLITH_VERSION_NOTE(TRELLITH_VERSION_MAJOR, TRELLITH_VERSION_MINOR, TRELLITH_VERSION_PATCH,
                      TRELLITH_VERSION_TWEAK);

int main(int argc, char **argv)
{
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv, TRELLITH_VERSION))
        return *answered;
    TApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TRELLITH_APP_ID));
    return RunGuarded([&application] {
        Application->Title = QStringLiteral("Trellith");
        CreateForm(Form1);
        CreateForm(Form2);
        Form1->show();
        application.exec();
    });
}
