#pragma once
// The main window: it builds the controls and wires them to handlers;
// the work behind them lives in free functions in the other folders.
#include "entry/Fields.h"
#include "routes/CommandOutcome.h"
#include "routes/RouteLists.h"
#include "widgets/ListView.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>

class LiveUpdates;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class ImageList;
class HotTrackButton;
class PaneSplitter;
class UpdateCheck;

// How much of the start the constructor does: all of it, or the window and
// its lists only, the rest once the window has been painted the first time.
enum class StartMode { Complete, AfterFirstPaint };

// The entry panel's controls are the window's (destinationOctets[0], adapterChoice, ...); the
// panel's work in entry/ reaches them through the EntryPanel part alone.
class AllRoutesPage;

class MainWindow : public QMainWindow, public EntryPanel {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *Owner = nullptr, StartMode Start = StartMode::Complete);
    ~MainWindow() override;

    // Layout
    PaneSplitter *mainSplitter = nullptr;
    PaneSplitter *leftSplitter = nullptr;
    QGroupBox *interfacesBox = nullptr;
    ListView *interfaces = nullptr;
    QTabWidget *routePages = nullptr;
    QWidget *persistentPage = nullptr;
    ListView *persistentRoutes = nullptr;
    QWidget *activePage = nullptr;
    ListView *activeRoutes = nullptr;
    AllRoutesPage *allRoutesPage = nullptr;
    QWidget *rightPane = nullptr;           // the IP configuration, route entry and update notice
    QFrame *configurationPanel = nullptr;
    QGroupBox *ipConfigurationBox = nullptr;
    QLabel *ipConfigCaptions = nullptr;
    QLabel *ipConfigValues = nullptr;
    QGroupBox *routeEntryBox = nullptr;

    // Route entry panel (the fields and buttons are the EntryPanel part)
    QLabel *interfaceCaption = nullptr;
    QLabel *destinationCaption = nullptr;
    QLabel *maskCaption = nullptr;
    QLabel *metricCaption = nullptr;
    QLabel *keepPersistentCaption = nullptr;
    QLabel *interfaceRequiredMark = nullptr;
    QLabel *destinationRequiredMark = nullptr;

    // Status line: the outcome of the last route command
    QStatusBar *statusLine = nullptr;
    QLabel *commandOutcome = nullptr;
    QPushButton *cancelCommandButton = nullptr; // shown while the route tool runs
    QPushButton *undoButton = nullptr;          // shown while the All Routes page offers Undo
    QAction *undoAction = nullptr;              // Ctrl+Z, enabled while Undo is offered

    // Update notice
    QFrame *updateNotice = nullptr;
    QLabel *newVersionLabel = nullptr;
    QLabel *updateLink = nullptr;
    QFrame *updateNoticeBar = nullptr;
    QFrame *closeNoticeArea = nullptr;
    QPushButton *closeNoticeButton = nullptr;

    // Menus and components
    QMenuBar *mainMenu = nullptr;
    QMenu *fileMenu = nullptr;
    QAction *refreshAllTablesAction = nullptr;
    QAction *refreshInterfacesAction = nullptr;
    QAction *refreshRoutesAction = nullptr;
    QAction *aboutSeparator = nullptr;
    QAction *aboutAction = nullptr;
    QAction *closeSeparator = nullptr;
    QAction *closeAction = nullptr;
    QMenu *routeRowMenu = nullptr;
    QAction *copyAction = nullptr;
    QAction *deleteAction = nullptr;
    ImageList *images = nullptr;

    // Follows the kernel and the persistent store (app/LiveUpdates).
    LiveUpdates *liveUpdates = nullptr;

    // The running update check; null when it is turned off.
    std::unique_ptr<UpdateCheck> updateCheck;
    int sortColumn = 0;
    // This program's version digits, read once at start.
    std::string versionDigits;

    // Shell commands (app/)
    void refreshAllTables();
    void refreshInterfaces();
    void refreshRoutes();
    void showAbout();
    void closeProgram();
    void persistentPageShown();
    void activePageShown();
    // The page of every route has the whole client area while it is shown:
    // the interface list and the right-hand panels step aside, and come
    // back with their bars where they were when another page is chosen.
    void giveRoomToShownPage();
    // Gives the update check up to two seconds to end before the window goes.
    void waitForUpdateCheck();
    // What the first frame does not need: following changes, recording the
    // version, the update check. Runs once; the constructor runs it unless told
    // to wait for the first paint.
    void finishStart();

    // List actions (the work is in routes/)
    void sortByColumn(ListView *Sender, int Column);
    void compareRows(ListView *Sender, RowId Item1, RowId Item2, int &Compare);
    void copyRow();
    void deleteSelectedRoute();

    // Route entry panel (the work is in entry/)
    void onOctetEdited(QLineEdit *field);
    void onEntryKey(int key);
    void addRoute();
    void deleteRoute();

    // Update notice
    // Shows the notice when Text is the one the update check sends.
    void showUpdateNotice(const char *Text);
    void closeUpdateNotice();
    void openUpdateLink();

    // Shows a route command's outcome in the status line; nothing when no
    // command ran.
    void showOutcome(const std::optional<CommandOutcome> &Outcome);
    // Puts a text in the status line and has a screen reader announce it.
    void showStatus(const QString &Text);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void createControls();      // app/: inherited construction, the design settings
    void createEntryPanel(QWidget *Box);
    void createUpdateNotice(QWidget *Pane);
    void createMenus();
    void createStatusLine();
    void attachUndo();
    void attachEntryPanel();
    void attachUpdateNotice();
    // The two route lists, as the route work fills them.
    RouteLists routeLists() const { return {persistentRoutes, activeRoutes}; }
    // The route list of the tab that is showing, when a row of it is selected.
    ListView *shownListWithSelection() const;
};
