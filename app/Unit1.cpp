#include "app/Unit1.h"

#include "app/FirstPaint.h"
#include "app/LiveUpdates.h"
#include "app/Unit2.h"
#include "app/Version.h"
#include "platform/ExePath.h"
#include "platform/Thread.h"
#include "netinfo/InterfaceList.h"
#include "netinfo/IpConfiguration.h"
#include "routes/RouteLists.h"
#include "update/Download.h"
#include "update/UpdateCheck.h"
#include "update/UpdateSetting.h"
#include "update/VersionFile.h"
#include "widgets/Application.h"
#include "widgets/Controls.h"

#include <QCloseEvent>
#include <QFont>
#include <QTabWidget>

#include <cstdlib>

TForm1::TForm1(QWidget *Owner, TStart Start) : QMainWindow(Owner)
{
    // The controls with their design settings.
    CreateControls();
    // The route lists read in 10 point.
    for (TListView *list : {ListView1, ListView2}) {
        QFont font = list->font();
        font.setPointSize(10);
        list->setFont(font);
    }
    // Every column of the route lists starts 110 pixels wide.
    for (TListView *list : {ListView1, ListView2})
        for (int column = 0; column < 4; ++column)
            list->setColumnWidth(column, 110);
    // Fill the IP configuration summary, the interface list and both route lists.
    ShowIpConfiguration(Label14);
    RefreshInterfaces(ListView3, ComboBox1);
    RefreshRoutes(Lists());
    // The window and the application take their title from the version.
    VersionDigits = ReadVersionDigits(ExecutablePath());
    const QString title = QString::fromStdString(TitleOfDigits(VersionDigits));
    setWindowTitle(title);
    Application->Title = title;
    if (Start == TStart::Complete)
        FinishStart();
    else
        FinishAfterFirstPaint(this, [this] {
            FinishStart();
            // The network's news wait in the source's socket; the store's would be lost.
            Live->recheckStore();
        });
}

void TForm1::FinishStart()
{
    if (Live)
        return;
    // From now on the lists follow changes by themselves.
    Live = new LiveUpdates(this);
    // Record this version where the update check compares it.
    WriteVersionFile(VersionDigits);
    // Start the update check. The HTTP client is set up before any thread uses it.
    InitHttpClient();
    UpdateThreadHandle.store(nullptr);
    if (UpdateCheckEnabled())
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
    RefreshRoutes(Lists());
    RefreshInterfaces(ListView3, ComboBox1);
}

void TForm1::RefreshInterfaces1Click(QObject *)
{
    RefreshInterfaces(ListView3, ComboBox1);
}

void TForm1::Refr1Click(QObject *)
{
    RefreshRoutes(Lists());
}

void TForm1::About2Click(QObject *)
{
    // Built when first asked for: the first frame does not show it.
    if (!Form2)
        Form2 = new TForm2;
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
