// The main window's controls with their design settings.
#include "app/Unit1.h"

#include "app/ImageList.h"
#include "update/NoticeGlyph.h"
#include "widgets/Controls.h"
#include "widgets/Labels.h"
#include "widgets/Placement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

template <class Widget>
Widget *Named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *PlacedLabel(QWidget *parent, const char *name, const QString &text, int x, int y, const QFont &font)
{
    return PlacedLabel(parent, QString::fromLatin1(name), text, x, y, font);
}

QLineEdit *OctetEdit(QWidget *parent, const char *name, int x, int y, const QString &accessibleName)
{
    auto *edit = Named(new QLineEdit(parent), name);
    edit->setGeometry(x, y, 25, 21);
    edit->setMaxLength(3);
    edit->setFont(SansFont(8));
    edit->setAccessibleName(accessibleName);
    return edit;
}

QVBoxLayout *FillingLayout(QWidget *parent, int margin)
{
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return layout;
}

QGroupBox *CaptionedBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = Named(new QGroupBox(caption, parent), name);
    box->setFont(TimesFont(12, true));
    box->setAccessibleName(caption);
    return box;
}

TListView *List(QWidget *parent, const char *name, const QStringList &columns, const QString &accessibleName)
{
    auto *list = Named(new TListView(columns, parent), name);
    list->setFont(TimesFont(10));
    list->setAccessibleName(accessibleName);
    FillingLayout(parent, parent->inherits("QGroupBox") ? 2 : 0)->addWidget(list);
    return list;
}

} // namespace

void TForm1::CreateControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(TimesFont(8));

    ImageList1 = LoadImageList(this);
    setWindowIcon(ProgramIcon());

    RzSplitter1 = Named(new TRzSplitter(Qt::Horizontal, this), "RzSplitter1");
    RzSplitter1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    RzSplitter1->setLineWidth(1);
    RzSplitter1->setHandleWidth(6);
    RzSplitter1->setAccessibleName(tr("Main panes"));
    setCentralWidget(RzSplitter1);
    RzSplitter2 = Named(new TRzSplitter(Qt::Vertical, RzSplitter1), "RzSplitter2");
    RzSplitter2->setHandleWidth(6);
    RzSplitter2->SetBumpStyle(true);
    RzSplitter2->setAccessibleName(tr("Interfaces and routes"));

    // Upper left: the interfaces.
    GroupBox1 = CaptionedBox(RzSplitter2, "GroupBox1", tr("Interfaces"));
    ListView3 = List(GroupBox1, "ListView3",
                     {tr("Index"), tr("Name"), tr("Description")},
                     tr("Interfaces"));
    ListView3->header()->setMinimumSectionSize(50);
    ListView3->setColumnWidth(0, 50);
    ListView3->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    ListView3->setColumnWidth(1, 150);
    ListView3->header()->setStretchLastSection(true);

    // Lower left: the route lists on two tabs.
    const QStringList routeColumns{tr("Destination"), tr("Network Mask"),
                                   tr("Gateway"), tr("Interface")};
    Routes = Named(new QTabWidget(RzSplitter2), "Routes");
    Routes->setFont(TimesFont(12, true));
    Routes->setAccessibleName(tr("Routes"));
    TabSheet3 = Named(new QWidget, "TabSheet3");
    TabSheet3->setAccessibleName(tr("Persistent Routes"));
    ListView1 = List(TabSheet3, "ListView1", routeColumns, tr("Persistent Routes"));
    TabSheet4 = Named(new QWidget, "TabSheet4");
    TabSheet4->setAccessibleName(tr("Active Routes"));
    ListView2 = List(TabSheet4, "ListView2", routeColumns, tr("Active Routes"));
    Routes->addTab(TabSheet3, tr("Persistent Routes"));
    Routes->addTab(TabSheet4, tr("Active Routes"));
    Routes->setCurrentWidget(TabSheet3);
    SetTabImageIndex(Routes, TabSheet3, ImageList1, 24);
    SetTabImageIndex(Routes, TabSheet4, ImageList1, 26);
    OnShow(TabSheet3, [this] { TabSheet3Show(TabSheet3); });
    OnShow(TabSheet4, [this] { TabSheet4Show(TabSheet4); });
    for (TListView *list : {ListView1, ListView2}) {
        list->header()->setMaximumSectionSize(QWIDGETSIZE_MAX);
        list->header()->setStretchLastSection(true);
    }

    // Right: the IP configuration and the route entry above the update notice.
    auto *rightPane = Named(new QWidget(RzSplitter1), "RightPane");
    rightPane->setAccessibleName(tr("Configuration and route entry"));
    auto *rightLayout = FillingLayout(rightPane, 0);
    Panel4 = Named(new QFrame(rightPane), "Panel4");
    Panel4->setAccessibleName(tr("IP configuration and route entry"));
    auto *panel4Layout = FillingLayout(Panel4, 0);
    GroupBox2 = CaptionedBox(Panel4, "GroupBox2", tr("IP Configuration"));
    GroupBox2->setFixedHeight(113);
    Label13 = PlacedLabel(GroupBox2, "Label13", tr("DNS\nIP\nSubnet mask\nHost\nDomain"), 18, 26, TimesFont(10));
    Label13->setAccessibleName(tr("DNS, IP, Subnet mask, Host, Domain"));
    Label14 = PlacedLabel(GroupBox2, "Label14", QString(), 120, 26, TimesFont(10));
    // Empty until the values arrive: room for five lines of them.
    Label14->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label14->resize(400, Label13->height());
    GroupBox5 = CaptionedBox(Panel4, "GroupBox5", tr("Add/Delete Route"));
    GroupBox5->setFixedHeight(276);
    panel4Layout->addWidget(GroupBox2);
    panel4Layout->addWidget(GroupBox5);
    panel4Layout->addStretch();
    rightLayout->addWidget(Panel4, 1);

    CreateEntryPanel(GroupBox5);
    CreateUpdateNotice(rightPane);
    rightLayout->addWidget(Panel1);

    RzSplitter1->addWidget(RzSplitter2);
    RzSplitter1->addWidget(rightPane);
    RzSplitter1->setStretchFactor(0, 1);
    RzSplitter1->SetPosition(477);
    RzSplitter1->SetPercent(63);
    RzSplitter2->SetPosition(200);

    CreateMenus();
    CreateStatusLine();

    // 760 x 550 client area between the menu and the status line, centred on
    // the desktop; on a screen too small for it (a large scale factor), as
    // much as the screen holds, from its top-left corner.
    resize(760, 550 + menuBar()->sizeHint().height() + StatusBar1->sizeHint().height());
    PlaceOnScreen(this);

    AttachEntryPanel();
    AttachUpdateNotice();
}

void TForm1::CreateEntryPanel(QWidget *g)
{
    Label1 = PlacedLabel(g, "Label1", tr("Interface"), 8, 24, TimesFont(12));
    Label2 = PlacedLabel(g, "Label2", tr("Destination"), 8, 56, TimesFont(12));
    Label3 = PlacedLabel(g, "Label3", tr("Network Mask"), 8, 88, TimesFont(12));
    Label4 = PlacedLabel(g, "Label4", tr("Metric"), 8, 120, TimesFont(12));
    Label5 = PlacedLabel(g, "Label5", tr("Make Route Persistent"), 8, 152, TimesFont(12));
    Label5->setWordWrap(true);
    Label5->setFixedWidth(180);
    Label5->adjustSize();
    Label11 = PlacedLabel(g, "Label11", QStringLiteral("*"), 116, 24, SansFont(18));
    Label12 = PlacedLabel(g, "Label12", QStringLiteral("*"), 116, 56, SansFont(18));
    for (QLabel *mark : {Label11, Label12}) {
        SetTextColor(mark, Qt::red);
        mark->setAccessibleName(tr("Required"));
    }
    ComboBox1 = Named(new QComboBox(g), "ComboBox1");
    ComboBox1->setGeometry(128, 24, 145, 21);
    KeepWidthInside(ComboBox1, 145);
    ComboBox1->setFont(TimesFont(10));
    ComboBox1->setEditable(false);
    ComboBox1->setAccessibleName(tr("Interface"));
    Edit1 = OctetEdit(g, "Edit1", 128, 56, tr("Destination octet 1"));
    Edit2 = OctetEdit(g, "Edit2", 152, 56, tr("Destination octet 2"));
    Edit3 = OctetEdit(g, "Edit3", 176, 56, tr("Destination octet 3"));
    Edit4 = OctetEdit(g, "Edit4", 200, 56, tr("Destination octet 4"));
    Edit5 = OctetEdit(g, "Edit5", 128, 88, tr("Network mask octet 1"));
    Edit6 = OctetEdit(g, "Edit6", 152, 88, tr("Network mask octet 2"));
    Edit7 = OctetEdit(g, "Edit7", 176, 88, tr("Network mask octet 3"));
    Edit8 = OctetEdit(g, "Edit8", 200, 88, tr("Network mask octet 4"));
    Edit9 = OctetEdit(g, "Edit9", 128, 120, tr("Metric"));
    Edit9->setText(QStringLiteral("1"));
    CheckBox1 = Named(new QCheckBox(g), "CheckBox1");
    CheckBox1->setGeometry(192, 154, 17, 17);
    CheckBox1->setAccessibleName(tr("Make Route Persistent"));
    MakeButtonLabel(Label5, CheckBox1);
    RzBitBtn1 = Named(new TRzBitBtn(tr("Add Route"), g), "RzBitBtn1");
    RzBitBtn1->setGeometry(16, 199, 113, 25);
    SetImageIndex(RzBitBtn1, ImageList1, 9);
    RzBitBtn2 = Named(new TRzBitBtn(tr("Delete Route"), g), "RzBitBtn2");
    RzBitBtn2->setGeometry(136, 199, 113, 25);
    SetImageIndex(RzBitBtn2, ImageList1, 11);
    for (TRzBitBtn *button : {RzBitBtn1, RzBitBtn2}) {
        button->setFont(TimesFont(10));
        button->setAccessibleName(button->text());
    }
    QWidget *order[] = {ComboBox1, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, CheckBox1, RzBitBtn1, RzBitBtn2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QLabel *label : {Label1, Label2, Label3, Label4, Label5})
        label->setAccessibleName(label->text());
}

void TForm1::CreateUpdateNotice(QWidget *pane)
{
    Panel1 = Named(new QFrame(pane), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(84);
    Panel1->setAccessibleName(tr("Update notice"));
    Panel1->hide();
    // Panel2 runs across the top of the panel and carries Panel3, the close
    // button's place, at its right end.
    Panel2 = Named(new QFrame(Panel1), "Panel2");
    Panel2->setAccessibleName(tr("Update notice bar"));
    Panel2->setFrameStyle(QFrame::NoFrame);
    Panel2->setFixedHeight(16);
    Panel3 = Named(new QFrame(Panel2), "Panel3");
    Panel3->setAccessibleName(tr("Close notice area"));
    Panel3->setFrameStyle(QFrame::NoFrame);
    Panel3->setFixedWidth(33);
    auto *panelLayout = FillingLayout(Panel1, 0);
    panelLayout->addWidget(Panel2);
    panelLayout->addStretch();
    auto *stripLayout = new QHBoxLayout(Panel2);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    stripLayout->addStretch();
    stripLayout->addWidget(Panel3);

    BitBtn3 = Named(new TBitBtn(Panel3), "BitBtn3");
    BitBtn3->setIcon(CloseCrossIcon());
    BitBtn3->setIconSize(QSize(13, 13));
    BitBtn3->setGeometry(8, 0, 17, 17);
    BitBtn3->setAccessibleName(tr("Close notice"));
    Label10 = PlacedLabel(Panel1, "Label10", tr("New Version!"), 8, 16, TimesFont(14, true));
    SetTextRole(Label10, QPalette::WindowText);
    // 110 wide as designed, wider where a translation needs it.
    Label10->setGeometry(8, 16, std::max(110, Label10->sizeHint().width()), 22);
    Label10->setAccessibleName(Label10->text());
    Label9 = PlacedLabel(Panel1, "Label9", QStringLiteral(TRELLITH_MAKER_URL), 8, 44, TimesFont(12));
    MakeLink(Label9);
    // The whole address shows, however long the maker's address is.
    Label9->resize(Label9->sizeHint().expandedTo(QSize(139, 19)));
}

void TForm1::CreateMenus()
{
    MainMenu1 = Named(menuBar(), "MainMenu1");
    MainMenu1->setAccessibleName(tr("Main menu"));
    UseMenuBarImages(MainMenu1);
    File1 = Named(MainMenu1->addMenu(tr("&File")), "File1"); // Alt+F
    File1->setAccessibleName(tr("File"));
    SetImageIndex(File1, ImageList1, 27);
    RefreshAllTables1 = Named(File1->addAction(tr("Refresh All Tables")), "RefreshAllTables1");
    RefreshInterfaces1 = Named(File1->addAction(tr("Refresh Interfaces")), "RefreshInterfaces1");
    Refr1 = Named(File1->addAction(tr("Refresh Routes")), "Refr1");
    N1 = Named(File1->addSeparator(), "N1");
    About2 = Named(File1->addAction(tr("About")), "About2");
    N2 = Named(File1->addSeparator(), "N2");
    Close2 = Named(File1->addAction(tr("Close")), "Close2");
    for (QAction *refresh : {RefreshAllTables1, RefreshInterfaces1, Refr1})
        SetImageIndex(refresh, ImageList1, 13);
    SetImageIndex(About2, ImageList1, 15);
    SetImageIndex(Close2, ImageList1, 17);
    RefreshAllTables1->setShortcut(QKeySequence(Qt::Key_F5));
    // Ctrl+Q closes the window the way its close button does, with the close
    // handling; the Close command ends the program at once.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(QStringLiteral("CloseKey"));
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    connect(RefreshAllTables1, &QAction::triggered, this, [this] { RefreshAllTables1Click(RefreshAllTables1); });
    connect(RefreshInterfaces1, &QAction::triggered, this, [this] { RefreshInterfaces1Click(RefreshInterfaces1); });
    connect(Refr1, &QAction::triggered, this, [this] { Refr1Click(Refr1); });
    connect(About2, &QAction::triggered, this, [this] { About2Click(About2); });
    connect(Close2, &QAction::triggered, this, [this] { Close2Click(Close2); });

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    PopupMenu1->setAccessibleName(tr("Route actions"));
    Copy1 = Named(PopupMenu1->addAction(tr("Copy")), "Copy1");
    Delete1 = Named(PopupMenu1->addAction(tr("Delete")), "Delete1");
    SetImageIndex(Copy1, ImageList1, 19);
    SetImageIndex(Delete1, ImageList1, 21);
    connect(Copy1, &QAction::triggered, this, [this] { Copy1Click(Copy1); });
    connect(Delete1, &QAction::triggered, this, [this] { Delete1Click(Delete1); });
    // The Delete key in a route list is the popup's Delete.
    Delete1->setShortcut(QKeySequence(Qt::Key_Delete));
    Delete1->setShortcutContext(Qt::WidgetShortcut);
    for (TListView *list : {ListView1, ListView2}) {
        list->addAction(Delete1);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &at) { PopupMenu1->popup(list->viewport()->mapToGlobal(at)); });
    }
    ListView3->setContextMenuPolicy(Qt::NoContextMenu);
    for (TListView *list : {ListView1, ListView2, ListView3})
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { ListView1ColumnClick(list, column); });
}
