// The main window's controls with their design settings.
#include "Unit1.h"

#include "Controls.h"
#include "NMHTTP.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QFont TimesFont(int points, bool bold = false)
{
    QFont font(QStringLiteral("Times New Roman"), points);
    font.setBold(bold);
    return font;
}

template <class Widget>
Widget *Named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *PlacedLabel(QWidget *parent, const char *name, const QString &text, int x, int y, const QFont &font)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLineEdit *OctetEdit(QWidget *parent, const char *name, int x, int y, const QString &accessibleName)
{
    auto *edit = Named(new QLineEdit(parent), name);
    edit->setGeometry(x, y, 25, 21);
    edit->setMaxLength(3);
    edit->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    edit->setAccessibleName(accessibleName);
    return edit;
}

} // namespace

void TForm1::CreateControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(TimesFont(8));
    resize(768, 596);

    ImageList1 = new TImageList;
    NMHTTP1 = new TNMHTTP;

    RzSplitter1 = Named(new TRzSplitter(Qt::Horizontal, this), "RzSplitter1");
    setCentralWidget(RzSplitter1);
    RzSplitter2 = Named(new TRzSplitter(Qt::Vertical, RzSplitter1), "RzSplitter2");

    GroupBox1 = Named(new QGroupBox(QStringLiteral("Interfaces"), RzSplitter2), "GroupBox1");
    GroupBox1->setFont(TimesFont(12, true));
    ListView3 = Named(new TListView({QStringLiteral("Index"), QStringLiteral("Name"), QStringLiteral("Description")}, GroupBox1), "ListView3");
    ListView3->setFont(TimesFont(10));
    (new QVBoxLayout(GroupBox1))->addWidget(ListView3);

    const QStringList routeColumns{QStringLiteral("Destination"), QStringLiteral("Network Mask"),
                                   QStringLiteral("Gateway"), QStringLiteral("Interface")};
    Routes = Named(new QTabWidget(RzSplitter2), "Routes");
    Routes->setFont(TimesFont(12, true));
    TabSheet3 = Named(new QWidget, "TabSheet3");
    ListView1 = Named(new TListView(routeColumns, TabSheet3), "ListView1");
    ListView1->setFont(TimesFont(10));
    (new QVBoxLayout(TabSheet3))->addWidget(ListView1);
    TabSheet4 = Named(new QWidget, "TabSheet4");
    ListView2 = Named(new TListView(routeColumns, TabSheet4), "ListView2");
    ListView2->setFont(TimesFont(10));
    (new QVBoxLayout(TabSheet4))->addWidget(ListView2);
    Routes->addTab(TabSheet3, QStringLiteral("Persistent Routes"));
    Routes->addTab(TabSheet4, QStringLiteral("Active Routes"));

    auto *rightPane = new QWidget(RzSplitter1);
    auto *rightLayout = new QVBoxLayout(rightPane);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    Panel4 = Named(new QFrame(rightPane), "Panel4");
    auto *panel4Layout = new QVBoxLayout(Panel4);
    panel4Layout->setContentsMargins(0, 0, 0, 0);
    GroupBox2 = Named(new QGroupBox(QStringLiteral("IP Configuration"), Panel4), "GroupBox2");
    GroupBox2->setFont(TimesFont(12, true));
    GroupBox2->setFixedHeight(113);
    Label13 = PlacedLabel(GroupBox2, "Label13", QStringLiteral("DNS\nIP\nSubnet mask\nHost\nDomain"), 18, 26, TimesFont(10));
    Label14 = PlacedLabel(GroupBox2, "Label14", QString(), 120, 26, TimesFont(10));
    GroupBox5 = Named(new QGroupBox(QStringLiteral("Add/Delete Route"), Panel4), "GroupBox5");
    GroupBox5->setFont(TimesFont(12, true));
    GroupBox5->setFixedHeight(276);
    panel4Layout->addWidget(GroupBox2);
    panel4Layout->addWidget(GroupBox5);
    panel4Layout->addStretch();
    rightLayout->addWidget(Panel4);

    QWidget *g = GroupBox5;
    Label1 = PlacedLabel(g, "Label1", QStringLiteral("Interface"), 8, 24, TimesFont(12));
    Label2 = PlacedLabel(g, "Label2", QStringLiteral("Destination"), 8, 56, TimesFont(12));
    Label3 = PlacedLabel(g, "Label3", QStringLiteral("Network Mask"), 8, 88, TimesFont(12));
    Label4 = PlacedLabel(g, "Label4", QStringLiteral("Metric"), 8, 120, TimesFont(12));
    Label5 = PlacedLabel(g, "Label5", QStringLiteral("Make Route Persistent"), 8, 152, TimesFont(12));
    Label11 = PlacedLabel(g, "Label11", QStringLiteral("*"), 116, 24, QFont(QStringLiteral("MS Sans Serif"), 18));
    Label12 = PlacedLabel(g, "Label12", QStringLiteral("*"), 116, 56, QFont(QStringLiteral("MS Sans Serif"), 18));
    ComboBox1 = Named(new QComboBox(g), "ComboBox1");
    ComboBox1->setGeometry(128, 24, 145, 21);
    ComboBox1->setFont(TimesFont(10));
    ComboBox1->setAccessibleName(QStringLiteral("Interface"));
    Edit1 = OctetEdit(g, "Edit1", 128, 56, QStringLiteral("Destination octet 1"));
    Edit2 = OctetEdit(g, "Edit2", 152, 56, QStringLiteral("Destination octet 2"));
    Edit3 = OctetEdit(g, "Edit3", 176, 56, QStringLiteral("Destination octet 3"));
    Edit4 = OctetEdit(g, "Edit4", 200, 56, QStringLiteral("Destination octet 4"));
    Edit5 = OctetEdit(g, "Edit5", 128, 88, QStringLiteral("Network mask octet 1"));
    Edit6 = OctetEdit(g, "Edit6", 152, 88, QStringLiteral("Network mask octet 2"));
    Edit7 = OctetEdit(g, "Edit7", 176, 88, QStringLiteral("Network mask octet 3"));
    Edit8 = OctetEdit(g, "Edit8", 200, 88, QStringLiteral("Network mask octet 4"));
    Edit9 = OctetEdit(g, "Edit9", 128, 120, QStringLiteral("Metric"));
    Edit9->setText(QStringLiteral("1"));
    CheckBox1 = Named(new QCheckBox(g), "CheckBox1");
    CheckBox1->setGeometry(192, 154, 17, 17);
    CheckBox1->setAccessibleName(QStringLiteral("Make Route Persistent"));
    RzBitBtn1 = Named(new TRzBitBtn(QStringLiteral("Add Route"), g), "RzBitBtn1");
    RzBitBtn1->setGeometry(16, 199, 113, 25);
    RzBitBtn1->setFont(TimesFont(10));
    RzBitBtn2 = Named(new TRzBitBtn(QStringLiteral("Delete Route"), g), "RzBitBtn2");
    RzBitBtn2->setGeometry(136, 199, 113, 25);
    RzBitBtn2->setFont(TimesFont(10));
    QWidget *order[] = {ComboBox1, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, CheckBox1, RzBitBtn1, RzBitBtn2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    Panel1 = Named(new QFrame(rightPane), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(84);
    Panel1->hide();
    rightLayout->addWidget(Panel1);
    Panel2 = Named(new QFrame(Panel1), "Panel2");
    Panel3 = Named(new QFrame(Panel2), "Panel3");
    BitBtn3 = Named(new TBitBtn(Panel3), "BitBtn3");
    BitBtn3->setGeometry(8, 0, 17, 17);
    BitBtn3->setAccessibleName(QStringLiteral("Close notice"));
    Label10 = PlacedLabel(Panel1, "Label10", QStringLiteral("New Version!"), 8, 16, TimesFont(14, true));
    Label9 = PlacedLabel(Panel1, "Label9", QStringLiteral(TRELLITH_MAKER_URL), 8, 44, TimesFont(12));

    MainMenu1 = Named(menuBar(), "MainMenu1");
    File1 = Named(MainMenu1->addMenu(QStringLiteral("File")), "File1");
    RefreshAllTables1 = Named(File1->addAction(QStringLiteral("Refresh All Tables")), "RefreshAllTables1");
    RefreshInterfaces1 = Named(File1->addAction(QStringLiteral("Refresh Interfaces")), "RefreshInterfaces1");
    Refr1 = Named(File1->addAction(QStringLiteral("Refresh Routes")), "Refr1");
    N1 = Named(File1->addSeparator(), "N1");
    About2 = Named(File1->addAction(QStringLiteral("About")), "About2");
    N2 = Named(File1->addSeparator(), "N2");
    Close2 = Named(File1->addAction(QStringLiteral("Close")), "Close2");
    connect(RefreshAllTables1, &QAction::triggered, this, [this] { RefreshAllTables1Click(RefreshAllTables1); });
    connect(RefreshInterfaces1, &QAction::triggered, this, [this] { RefreshInterfaces1Click(RefreshInterfaces1); });
    connect(Refr1, &QAction::triggered, this, [this] { Refr1Click(Refr1); });
    connect(About2, &QAction::triggered, this, [this] { About2Click(About2); });
    connect(Close2, &QAction::triggered, this, [this] { Close2Click(Close2); });

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    Copy1 = Named(PopupMenu1->addAction(QStringLiteral("Copy")), "Copy1");
    Delete1 = Named(PopupMenu1->addAction(QStringLiteral("Delete")), "Delete1");
    connect(Copy1, &QAction::triggered, this, [this] { Copy1Click(Copy1); });
    connect(Delete1, &QAction::triggered, this, [this] { Delete1Click(Delete1); });
    for (TListView *list : {ListView1, ListView2}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &at) { PopupMenu1->popup(list->viewport()->mapToGlobal(at)); });
    }
    for (TListView *list : {ListView1, ListView2, ListView3})
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { ListView1ColumnClick(list, column); });

    AttachEntryPanel();
    AttachUpdateNotice();
}
