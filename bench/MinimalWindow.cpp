/*
 * Shows a bare window until ShownClock ends the process.
 */
#include "ShownClock.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    ShownClock clock;
    // Creates the native window, without which windowHandle() is null.
    window.winId();
    window.windowHandle()->installEventFilter(&clock);
    window.show();
    return application.exec();
}
