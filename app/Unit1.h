#pragma once
// The main window. Handlers are methods named after the control and event;
// the work behind them lives in free functions in the other folders.
#include "ListView.h"
#include "Messages.h"

#include <QMainWindow>

#include <atomic>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTabWidget;
class QWidget;
class TImageList;
class TRzBitBtn;
class TRzSplitter;
class TBitBtn;
struct TNMHTTP;
struct TThreadHandle;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *Owner = nullptr);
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

    // Route entry panel
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    TRzBitBtn *RzBitBtn1 = nullptr;
    TRzBitBtn *RzBitBtn2 = nullptr;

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
    TNMHTTP *NMHTTP1 = nullptr;

    std::atomic<TThreadHandle *> UpdateThreadHandle{nullptr};
    int SortColumn = 0;

    // Shell commands (app/)
    void RefreshAllTables1Click(QObject *Sender);
    void RefreshInterfaces1Click(QObject *Sender);
    void Refr1Click(QObject *Sender);
    void About2Click(QObject *Sender);
    void Close2Click(QObject *Sender);
    void TabSheet3Show(QObject *Sender);
    void TabSheet4Show(QObject *Sender);
    void FormClose(QObject *Sender, TCloseAction &Action);
    void Dispatch(TMessage &Message);

    // List actions (routes/)
    void ListView1ColumnClick(TListView *Sender, int Column);
    void ListView1Compare(TListView *Sender, RowId Item1, RowId Item2, int &Compare);
    void Copy1Click(QObject *Sender);
    void Delete1Click(QObject *Sender);

    // Route entry panel (entry/)
    void Edit1Change(QObject *Sender);
    void Edit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void BitBtn1Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);

    // Update notice (update/)
    void WMUpdateNotice(TMessage &Message);
    void BitBtn3Click(QObject *Sender);
    void Label9Click(QObject *Sender);

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override; // entry/

private:
    void CreateControls();      // app/: inherited construction, the design settings
    void CreateEntryPanel(QWidget *Box);
    void CreateUpdateNotice(QWidget *Pane);
    void CreateMenus();
    void AttachEntryPanel();    // entry/: change and key handlers of the panel
    void AttachUpdateNotice();  // update/: notice panel handlers
};

extern TForm1 *Form1;
