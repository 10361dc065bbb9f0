#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "VersionNote.h"

TRELLITH_VERSION_NOTE(TRELLITH_VERSION_MAJOR, TRELLITH_VERSION_MINOR, TRELLITH_VERSION_PATCH,
                      TRELLITH_VERSION_TWEAK);

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TRELLITH_APP_ID));
    try {
        Application->Title = QStringLiteral("Trellith");
        CreateForm(Form1);
        CreateForm(Form2);
        Form1->show();
        application.exec();
    } catch (const Exception &e) {
        Application->ShowException(&e);
    } catch (...) {
        // Anything else is shown as an error box without text.
        Application->ShowException(nullptr);
    }
    return 0;
}
