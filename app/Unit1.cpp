#include "Unit1.h"

#include "Application.h"
#include "Controls.h"
#include "NMHTTP.h"
#include "Unit2.h"
#include "Version.h"
#include "ExePath.h"
#include "Thread.h"
#include "netinfo/InterfaceList.h"
#include "netinfo/IpConfiguration.h"
#include "routes/RouteLists.h"
#include "update/Download.h"
#include "update/UpdateCheck.h"
#include "update/VersionFile.h"

#include <QCloseEvent>
#include <QFont>
#include <QTabWidget>

#include <cstdlib>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *Owner) : QMainWindow(Owner)
{
    // 1. Inherited construction: the controls with their design settings.
    CreateControls();
    // 2. The route lists' fonts.
    for (TListView *list : {ListView1, ListView2}) {
        QFont font = list->font();
        font.setPointSize(10);
        list->setFont(font);
    }
    // 3. Column widths.
    for (TListView *list : {ListView1, ListView2})
        for (int column = 0; column < 4; ++column)
            list->setColumnWidth(column, 110);
    // 4 to 6. What the window shows.
    ShowIpConfiguration();
    RefreshInterfaces();
    RefreshRoutes();
    // 7, 8. The versioned title.
    const std::string digits = ReadVersionDigits(ExecutablePath());
    const QString title = QString::fromStdString(TitleOfDigits(digits));
    setWindowTitle(title);
    Application->Title = title;
    // 9. The local version file.
    WriteVersionFile(digits);
    // 10. The update check. The HTTP client is set up before any thread uses it.
    InitHttpClient();
    UpdateThreadHandle.store(nullptr);
    UpdateThreadHandle.store(BeginThread(UpdateCheckThread, nullptr));
    UpdateThreadHandleStored();
}

TForm1::~TForm1()
{
    // Destroyed without a close event: the handle is still in the slot and
    // ours to release. Whoever takes it out of the slot closes it.
    if (TThreadHandle *handle = UpdateThreadHandle.exchange(nullptr))
        CloseHandle(handle);
}

bool TForm1::event(QEvent *e)
{
    if (e->type() == TMessageEvent::Type()) {
        Dispatch(static_cast<TMessageEvent *>(e)->Message);
        return true;
    }
    return QMainWindow::event(e);
}

void TForm1::Dispatch(TMessage &Message)
{
    if (Message.Msg == WM_USER)
        WMUpdateNotice(Message);
}

void TForm1::closeEvent(QCloseEvent *e)
{
    TCloseAction action = TCloseAction::caFree;
    FormClose(this, action);
    if (action == TCloseAction::caNone)
        e->ignore();
    else
        e->accept();
}

void TForm1::FormClose(QObject *, TCloseAction &)
{
    if (TThreadHandle *handle = UpdateThreadHandle.exchange(nullptr)) {
        WaitForSingleObject(handle, 2000);
        CloseHandle(handle);
    }
}

void TForm1::RefreshAllTables1Click(QObject *)
{
    RefreshRoutes();
    RefreshInterfaces();
}

void TForm1::RefreshInterfaces1Click(QObject *)
{
    RefreshInterfaces();
}

void TForm1::Refr1Click(QObject *)
{
    RefreshRoutes();
}

void TForm1::About2Click(QObject *)
{
    Form2->exec();
}

void TForm1::Close2Click(QObject *)
{
    std::exit(0);
}

void TForm1::TabSheet3Show(QObject *)
{
    SetTabImageIndex(Routes, TabSheet3, ImageList1, 23);
    SetTabImageIndex(Routes, TabSheet4, ImageList1, 26);
}

void TForm1::TabSheet4Show(QObject *)
{
    SetTabImageIndex(Routes, TabSheet3, ImageList1, 24);
    SetTabImageIndex(Routes, TabSheet4, ImageList1, 25);
}
