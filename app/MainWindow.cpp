#include "app/MainWindow.h"

#include "app/FirstPaint.h"
#include "app/ImageList.h"
#include "app/LiveUpdates.h"
#include "app/AboutWindow.h"
#include "app/Version.h"
#include "platform/ExePath.h"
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

MainWindow::MainWindow(QWidget *Owner, StartMode Start) : QMainWindow(Owner)
{
    // The controls with their design settings.
    createControls();
    // The route lists read in 10 point.
    for (ListView *list : {persistentRoutes, activeRoutes}) {
        QFont font = list->font();
        font.setPointSize(10);
        list->setFont(font);
    }
    // Every column of the route lists starts 110 pixels wide.
    for (ListView *list : {persistentRoutes, activeRoutes})
        for (int column = 0; column < 4; ++column)
            list->setColumnWidth(column, 110);
    // Fill the IP configuration summary, the interface list and both route
    // lists; when the program starts, Active Routes, on a page the first frame
    // does not show, is filled right after the first paint.
    ShowIpConfiguration(ipConfigValues);
    RefreshInterfaces(interfaces, adapterChoice);
    if (Start == StartMode::Complete)
        RefreshRoutes(routeLists());
    else
        ListPersistentRoutes(persistentRoutes);
    // The window and the application take their title from the version.
    versionDigits = ReadVersionDigits(ExecutablePath());
    const QString title = QString::fromStdString(TitleOfDigits(versionDigits));
    setWindowTitle(title);
    Application->Title = title;
    if (Start == StartMode::Complete)
        finishStart();
    else
        FinishAfterFirstPaint(this, [this] {
            ListActiveRoutes(activeRoutes);
            finishStart();
            // The network's news wait in the source's socket; the store's would be lost.
            liveUpdates->recheckStore();
        });
}

void MainWindow::finishStart()
{
    if (liveUpdates)
        return;
    allRoutesPage->buildControls();
    // Drawn for the window manager, not for the window's first frame.
    setWindowIcon(ProgramIcon());
    // From now on the lists follow changes by themselves.
    liveUpdates = new LiveUpdates({routeLists(), interfaces, adapterChoice, allRoutesPage}, this);
    // Record this version where the update check compares it.
    WriteVersionFile(versionDigits);
    // Start the update check. The HTTP client is set up before any thread uses it.
    InitHttpClient();
    if (UpdateCheckEnabled())
        updateCheck = std::make_unique<UpdateCheck>(this, [this](const char *text) { showUpdateNotice(text); });
}

// The update check, when it still runs, is cut off from the window and left to end by itself.
MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent *e)
{
    waitForUpdateCheck();
    e->accept();
}

void MainWindow::waitForUpdateCheck()
{
    // A notice sent meanwhile stays queued, as this thread handles no events
    // while it waits: the wait then runs its full time.
    if (updateCheck)
        updateCheck->WaitFor(std::chrono::milliseconds(2000));
}

void MainWindow::refreshAllTables()
{
    RefreshRoutes(routeLists());
    RefreshInterfaces(interfaces, adapterChoice);
}

void MainWindow::refreshInterfaces()
{
    RefreshInterfaces(interfaces, adapterChoice);
}

void MainWindow::refreshRoutes()
{
    RefreshRoutes(routeLists());
}

void MainWindow::showAbout()
{
    // Built when first asked for: the first frame does not show it.
    if (!theAboutWindow)
        theAboutWindow = new AboutWindow;
    theAboutWindow->exec();
}

void MainWindow::closeProgram()
{
    std::exit(0);
}

void MainWindow::persistentPageShown()
{
    ShowTabImage(routePages, persistentPage, images, Image::PersistentTab);
    ShowTabImage(routePages, activePage, images, Image::ActiveTabGreyed);
}

void MainWindow::activePageShown()
{
    ShowTabImage(routePages, persistentPage, images, Image::PersistentTabGreyed);
    ShowTabImage(routePages, activePage, images, Image::ActiveTab);
}
