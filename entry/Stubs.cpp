// Placeholders until the route entry panel lands.
#include "app/Unit1.h"

void TForm1::AttachEntryPanel() {}
// Hands each event to QMainWindow unchanged, so the window adds no key handling of its own here.
bool TForm1::eventFilter(QObject *watched, QEvent *e) { return QMainWindow::eventFilter(watched, e); }
void TForm1::Edit1Change(QObject *) {}
void TForm1::Edit1KeyDown(QObject *, int &, Qt::KeyboardModifiers) {}
void TForm1::BitBtn1Click(QObject *) {}
void TForm1::BitBtn2Click(QObject *) {}
