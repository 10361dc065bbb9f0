#pragma once
// The main window. Handlers are methods named after the control and event;
// the work behind them lives in free functions in the other folders.
#include "entry/Fields.h"
#include "routes/CommandOutcome.h"
#include "routes/RouteLists.h"
#include "widgets/ListView.h"
#include "widgets/Messages.h"

#include <QMainWindow>

#include <atomic>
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
class TImageList;
class TRzBitBtn;
class TRzSplitter;
class TBitBtn;
struct TThreadHandle;

enum class TCloseAction { caNone, caFree };

// How much of the start the constructor does: all of it, or the window and
// its lists only, the rest once the window has been painted the first time.
enum class TStart { Complete, AfterFirstPaint };

// The entry panel's controls are the window's (Edit1, ComboBox1, ...); the
// panel's work in entry/ reaches them through the EntryPanel part alone.
class TForm1 : public QMainWindow, public EntryPanel {
    Q_OBJECT
public:
    explicit TForm1(QWidget *Owner = nullptr, TStart Start = TStart::Complete);
    ~TForm1() override;

    // Layout
    TRzSplitter *RzSplitter1 = nullptr;
    TRzSplitter *RzSplitter2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    TListView *ListView3 = nullptr;
    QTabWidget *Routes = nullptr;
    QWidget *TabSheet3 = nullptr;
    TListView *ListView1 = nullptr;
    QWidget *TabSheet4 = nullptr;
    TListView *ListView2 = nullptr;
    QFrame *Panel4 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;
    QGroupBox *GroupBox5 = nullptr;

    // Route entry panel (the fields and buttons are the EntryPanel part)
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;

    // Status line: the outcome of the last route command
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusText1 = nullptr;
    QPushButton *StatusCancel1 = nullptr; // shown while the route tool runs

    // Update notice
    QFrame *Panel1 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label9 = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    TBitBtn *BitBtn3 = nullptr;

    // Menus and components
    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr;
    QAction *RefreshAllTables1 = nullptr;
    QAction *RefreshInterfaces1 = nullptr;
    QAction *Refr1 = nullptr;
    QAction *N1 = nullptr;
    QAction *About2 = nullptr;
    QAction *N2 = nullptr;
    QAction *Close2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Delete1 = nullptr;
    TImageList *ImageList1 = nullptr;

    // Follows the kernel and the persistent store (app/LiveUpdates).
    LiveUpdates *Live = nullptr;

    std::atomic<TThreadHandle *> UpdateThreadHandle{nullptr};
    int SortColumn = 0;
    // This program's version digits, read once at start.
    std::string VersionDigits;

    // Shell commands (app/)
    void RefreshAllTables1Click(QObject *Sender);
    void RefreshInterfaces1Click(QObject *Sender);
    void Refr1Click(QObject *Sender);
    void About2Click(QObject *Sender);
    void Close2Click(QObject *Sender);
    void TabSheet3Show(QObject *Sender);
    void TabSheet4Show(QObject *Sender);
    void FormClose(QObject *Sender, TCloseAction &Action);
    // What the first frame does not need: following changes, recording the
    // version, the update check. Runs once; the constructor runs it unless told
    // to wait for the first paint.
    void FinishStart();
    void Dispatch(TMessage &Message);

    // List actions (the work is in routes/)
    void ListView1ColumnClick(TListView *Sender, int Column);
    void ListView1Compare(TListView *Sender, RowId Item1, RowId Item2, int &Compare);
    void Copy1Click(QObject *Sender);
    void Delete1Click(QObject *Sender);

    // Route entry panel (the work is in entry/)
    void Edit1Change(QObject *Sender);
    void Edit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void BitBtn1Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);

    // Update notice
    void WMUpdateNotice(TMessage &Message);
    void BitBtn3Click(QObject *Sender);
    void Label9Click(QObject *Sender);

    // Shows a route command's outcome in the status line; nothing when no
    // command ran.
    void ShowOutcome(const std::optional<CommandOutcome> &Outcome);
    // Puts a text in the status line and has a screen reader announce it.
    void ShowStatus(const QString &Text);

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void CreateControls();      // app/: inherited construction, the design settings
    void CreateEntryPanel(QWidget *Box);
    void CreateUpdateNotice(QWidget *Pane);
    void CreateMenus();
    void CreateStatusLine();
    void AttachEntryPanel();
    void AttachUpdateNotice();
    // The two route lists, as the route work fills them.
    RouteLists Lists() const { return {ListView1, ListView2}; }
    // The route list of the tab that is showing, when a row of it is selected.
    TListView *ShownListWithSelection() const;
};
