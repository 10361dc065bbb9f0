// The main window's controls with their design settings.
#include "app/MainWindow.h"

#include "allroutes/AllRoutesPage.h"
#include "app/ImageList.h"
#include "routes/RouteRowModel.h"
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
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Names an object and returns it with its own type, so that making, naming and assigning fit in
// one expression. It serves actions and menus as well as widgets.
template <class Widget>
Widget *Named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Takes the name as a plain literal and forwards to the PlacedLabel that wants a QString. The call
// does not come back here, since a QString does not convert to const char *.
QLabel *PlacedLabel(QWidget *parent, const char *name, const QString &text, int x, int y, const QFont &font)
{
    return PlacedLabel(parent, QString::fromLatin1(name), text, x, y, font);
}

// A small entry field at a fixed place, wide enough for the three characters of 255. The limit is
// on length alone; no validator is set here.
QLineEdit *OctetEdit(QWidget *parent, const char *name, int x, int y, const QString &accessibleName)
{
    auto *edit = Named(new QLineEdit(parent), name);
    edit->setGeometry(x, y, 25, 21);
    edit->setMaxLength(3);
    edit->setFont(SansFont(8));
    edit->setAccessibleName(accessibleName);
    return edit;
}

// Installs the layout on the parent as it is constructed. A widget holds one layout at a time, so
// call this once for a given parent.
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

// Makes a list and has it fill its parent, through a layout it installs there, so a parent can
// take one list only. Inside a group box a margin of 2 keeps the list off the box's frame; on a
// plain tab page it reaches the edges.
ListView *List(QWidget *parent, const char *name, RowListModel *rows, const QString &accessibleName)
{
    auto *list = Named(new ListView(rows, parent), name);
    list->setFont(TimesFont(10));
    list->setAccessibleName(accessibleName);
    FillingLayout(parent, parent->inherits("QGroupBox") ? 2 : 0)->addWidget(list);
    return list;
}

} // namespace

// Builds the window from the outside in, and the order counts. The images come first because tabs,
// buttons and menus draw from them; the panes exist before the menus, which connect to the lists;
// the menu bar and status line exist before the window is sized, as their heights go into it. The
// attach calls for the entry panel and the update notice come last, when their controls are there
// and the window has its place.
void MainWindow::createControls()
{
    setObjectName(QStringLiteral("mainWindow"));
    setFont(TimesFont(8));

    images = LoadImageList(this);

    mainSplitter = Named(new PaneSplitter(Qt::Horizontal, this), "mainSplitter");
    mainSplitter->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    mainSplitter->setLineWidth(1);
    mainSplitter->setHandleWidth(6);
    mainSplitter->setAccessibleName(tr("Main panes"));
    setCentralWidget(mainSplitter);
    leftSplitter = Named(new PaneSplitter(Qt::Vertical, mainSplitter), "leftSplitter");
    leftSplitter->setHandleWidth(6);
    leftSplitter->SetBumpStyle(true);
    leftSplitter->setAccessibleName(tr("Interfaces and routes"));

    // Upper left: the interfaces.
    interfacesBox = CaptionedBox(leftSplitter, "interfacesBox", tr("Interfaces"));
    interfaces = List(interfacesBox, "interfaces",
                     new RowListModel({tr("Index"), tr("Name"), tr("Description")}),
                     tr("Interfaces"));
    interfaces->header()->setMinimumSectionSize(50);
    interfaces->setColumnWidth(0, 50);
    // The index column stays at its 50 pixels, while the last column takes whatever width the
    // others leave.
    interfaces->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    interfaces->setColumnWidth(1, 150);
    interfaces->header()->setStretchLastSection(true);

    // Lower left: the route lists on two tabs.
    const QStringList routeColumns{tr("Destination"), tr("Network Mask"),
                                   tr("Gateway"), tr("Interface")};
    routePages = Named(new QTabWidget(leftSplitter), "routePages");
    routePages->setFont(TimesFont(12, true));
    routePages->setAccessibleName(tr("Routes"));
    // Pages made inside the tabs take the window's fonts from the start: made
    // alone they would measure their texts once more in the desktop's font.
    persistentPage = Named(new QWidget(routePages), "persistentPage");
    persistentPage->setAccessibleName(tr("Persistent Routes"));
    persistentRoutes = List(persistentPage, "persistentRoutes", new RowListModel(routeColumns), tr("Persistent Routes"));
    activePage = Named(new QWidget(routePages), "activePage");
    activePage->setAccessibleName(tr("Active Routes"));
    // The active list gets a RouteRowModel where the other two have a plain RowListModel:
    // LiveUpdates asks the active rows which generation they show, to fetch only the changes since
    // then.
    activeRoutes = List(activePage, "activeRoutes", new RouteRowModel(routeColumns), tr("Active Routes"));
    routePages->addTab(persistentPage, tr("Persistent Routes"));
    routePages->addTab(activePage, tr("Active Routes"));
    // Every route of both families and every table, beside the two lists;
    // its controls wait until the rest of the start has run.
    allRoutesPage = Named(new AllRoutesPage(routePages, AllRoutesPage::Build::WhenNeeded), "allRoutesPage");
    allRoutesPage->setAccessibleName(tr("All Routes"));
    routePages->addTab(allRoutesPage, tr("All Routes"));
    // The currentChanged signal is connected further down, so neither this nor the adding of tabs
    // calls giveRoomToShownPage() on a half-built window.
    routePages->setCurrentWidget(persistentPage);
    // Where a translation's captions are wider than the tab bar, they are
    // shortened, each whole in its tooltip, rather than some tabs hidden
    // behind scroll arrows.
    routePages->setElideMode(Qt::ElideRight);
    routePages->setUsesScrollButtons(false);
    // Runs after the last addTab(), or a tab would go without its tooltip. The tooltip is a copy
    // of the caption: code that changes a caption later has to set both.
    for (int tab = 0; tab < routePages->count(); ++tab)
        routePages->setTabToolTip(tab, routePages->tabText(tab));
    // Needs the pages to be in the tabs already, because the icon is placed by the page's index.
    // Both start with the greyed twin; the All Routes tab is given no image.
    ShowTabImage(routePages, persistentPage, images, Image::PersistentTabGreyed);
    ShowTabImage(routePages, activePage, images, Image::ActiveTabGreyed);
    OnShow(persistentPage, [this] { persistentPageShown(); });
    OnShow(activePage, [this] { activePageShown(); });
    for (ListView *list : {persistentRoutes, activeRoutes}) {
        list->header()->setMaximumSectionSize(QWIDGETSIZE_MAX);
        list->header()->setStretchLastSection(true);
    }

    // Right: the IP configuration and the route entry above the update notice.
    rightPane = Named(new QWidget(mainSplitter), "RightPane");
    rightPane->setAccessibleName(tr("Configuration and route entry"));
    auto *rightLayout = FillingLayout(rightPane, 0);
    configurationPanel = Named(new QFrame(rightPane), "configurationPanel");
    configurationPanel->setAccessibleName(tr("IP configuration and route entry"));
    auto *panel4Layout = FillingLayout(configurationPanel, 0);
    ipConfigurationBox = CaptionedBox(configurationPanel, "ipConfigurationBox", tr("IP Configuration"));
    // The box's contents sit at fixed coordinates without a layout, so it cannot work out a height
    // by itself. The same goes for the 276 of the route entry box; together they take 389 pixels
    // and the stretch below them takes the rest.
    ipConfigurationBox->setFixedHeight(113);
    // One label holds the five captions, a line for each. The values beside it use the same font
    // and the same top, 26, which keeps each value level with its caption; change one label and
    // the other has to follow.
    ipConfigCaptions = PlacedLabel(ipConfigurationBox, "ipConfigCaptions", tr("DNS\nIP\nSubnet mask\nHost\nDomain"), 18, 26, TimesFont(10));
    ipConfigCaptions->setAccessibleName(tr("DNS, IP, Subnet mask, Host, Domain"));
    ipConfigValues = PlacedLabel(ipConfigurationBox, "ipConfigValues", QString(), 120, 26, TimesFont(10));
    // Empty until the values arrive: room for five lines of them.
    ipConfigValues->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The height comes from the captions, as an empty label has no five lines of its own to
    // measure.
    ipConfigValues->resize(400, ipConfigCaptions->height());
    routeEntryBox = CaptionedBox(configurationPanel, "routeEntryBox", tr("Add/Delete Route"));
    routeEntryBox->setFixedHeight(276);
    panel4Layout->addWidget(ipConfigurationBox);
    panel4Layout->addWidget(routeEntryBox);
    panel4Layout->addStretch();
    // The stretch of 1 gives the panel the height that the notice below does not use. A hidden
    // widget takes no room in a layout, so without a notice the panel has the whole pane.
    rightLayout->addWidget(configurationPanel, 1);

    createEntryPanel(routeEntryBox);
    // Has to come before the next line, which adds the updateNotice made in here.
    createUpdateNotice(rightPane);
    rightLayout->addWidget(updateNotice);

    // Both panes were made as children of the splitter; adding them again in this order settles
    // left as index 0 and right as index 1. The stretch factor below goes by that index.
    mainSplitter->addWidget(leftSplitter);
    mainSplitter->addWidget(rightPane);
    mainSplitter->setStretchFactor(0, 1);
    // 477 of the 760 pixels the window is given below is 62.8 percent, so the position and the 63
    // percent agree at the design size.
    mainSplitter->SetPosition(477);
    mainSplitter->SetPercent(63);
    leftSplitter->SetPosition(200);
    connect(routePages, &QTabWidget::currentChanged, this, [this] { giveRoomToShownPage(); });

    // Connects to the three lists made above and reads the images, so it cannot move further up.
    createMenus();
    createStatusLine();
    attachUndo();

    // 760 x 550 client area between the menu and the status line, centred on
    // the desktop; on a screen too small for it (a large scale factor), as
    // much as the screen holds, from its top-left corner.
    resize(760, 550 + menuBar()->sizeHint().height() + statusLine->sizeHint().height());
    PlaceOnScreen(this);

    attachEntryPanel();
    attachUpdateNotice();
}

// Lays the form out at fixed coordinates, in rows 32 pixels apart: interface at 24, destination at
// 56, mask at 88, metric at 120 and the persistent choice at 152, with the buttons at 199. A new
// row means moving what lies below it, raising the fixed height of the surrounding box and adding
// the field to the tab order.
void MainWindow::createEntryPanel(QWidget *g)
{
    interfaceCaption = PlacedLabel(g, "interfaceCaption", tr("Interface"), 8, 24, TimesFont(12));
    destinationCaption = PlacedLabel(g, "destinationCaption", tr("Destination"), 8, 56, TimesFont(12));
    maskCaption = PlacedLabel(g, "maskCaption", tr("Network Mask"), 8, 88, TimesFont(12));
    metricCaption = PlacedLabel(g, "metricCaption", tr("Metric"), 8, 120, TimesFont(12));
    keepPersistentCaption = PlacedLabel(g, "keepPersistentCaption", tr("Make Route Persistent"), 8, 152, TimesFont(12));
    // Wrapping and width go first because adjustSize() works out the height from them. The caption
    // ends at 8 + 180 = 188, just short of the check box at 192, so a long translation grows
    // downwards instead of under the box.
    keepPersistentCaption->setWordWrap(true);
    keepPersistentCaption->setFixedWidth(180);
    keepPersistentCaption->adjustSize();
    interfaceRequiredMark = PlacedLabel(g, "interfaceRequiredMark", QStringLiteral("*"), 116, 24, SansFont(18));
    destinationRequiredMark = PlacedLabel(g, "destinationRequiredMark", QStringLiteral("*"), 116, 56, SansFont(18));
    // A red star means nothing to a screen reader, so each mark is also named in words.
    for (QLabel *mark : {interfaceRequiredMark, destinationRequiredMark}) {
        SetTextColor(mark, Qt::red);
        mark->setAccessibleName(tr("Required"));
    }
    adapterChoice = Named(new QComboBox(g), "adapterChoice");
    adapterChoice->setGeometry(128, 24, 145, 21);
    KeepWidthInside(adapterChoice, 145);
    adapterChoice->setFont(TimesFont(10));
    adapterChoice->setEditable(false);
    adapterChoice->setAccessibleName(tr("Interface"));
    // The fields are 25 wide but start 24 apart, at 128, 152, 176 and 200, so neighbours overlap
    // by one pixel and their borders run together. Index 0 is the leftmost octet, here and in the
    // mask.
    destinationOctets[0] = OctetEdit(g, "destinationOctet1", 128, 56, tr("Destination octet 1"));
    destinationOctets[1] = OctetEdit(g, "destinationOctet2", 152, 56, tr("Destination octet 2"));
    destinationOctets[2] = OctetEdit(g, "destinationOctet3", 176, 56, tr("Destination octet 3"));
    destinationOctets[3] = OctetEdit(g, "destinationOctet4", 200, 56, tr("Destination octet 4"));
    maskOctets[0] = OctetEdit(g, "maskOctet1", 128, 88, tr("Network mask octet 1"));
    maskOctets[1] = OctetEdit(g, "maskOctet2", 152, 88, tr("Network mask octet 2"));
    maskOctets[2] = OctetEdit(g, "maskOctet3", 176, 88, tr("Network mask octet 3"));
    maskOctets[3] = OctetEdit(g, "maskOctet4", 200, 88, tr("Network mask octet 4"));
    // Shares the octet field's limit of three characters, so the largest metric that can be typed
    // is 999.
    metricField = OctetEdit(g, "metricField", 128, 120, tr("Metric"));
    metricField->setText(QStringLiteral("1"));
    keepPersistent = Named(new QCheckBox(g), "keepPersistent");
    keepPersistent->setGeometry(192, 154, 17, 17);
    keepPersistent->setAccessibleName(tr("Make Route Persistent"));
    // The check box is made without text of its own; the separate label to its left serves as its
    // caption.
    MakeButtonLabel(keepPersistentCaption, keepPersistent);
    addRouteButton = Named(new HotTrackButton(tr("Add Route"), g), "addRouteButton");
    addRouteButton->setGeometry(16, 199, 113, 25);
    ShowImage(addRouteButton, images, Image::AddRoute);
    deleteRouteButton = Named(new HotTrackButton(tr("Delete Route"), g), "deleteRouteButton");
    deleteRouteButton->setGeometry(136, 199, 113, 25);
    ShowImage(deleteRouteButton, images, Image::DeleteRoute);
    for (HotTrackButton *button : {addRouteButton, deleteRouteButton}) {
        button->setFont(TimesFont(10));
        button->setAccessibleName(button->text());
    }
    // The Tab key follows this array. Each setTabOrder() call places one widget after the one
    // before it, so the pairs have to be linked from front to back: 13 widgets, 12 calls.
    QWidget *order[] = {adapterChoice, destinationOctets[0], destinationOctets[1], destinationOctets[2], destinationOctets[3], maskOctets[0], maskOctets[1], maskOctets[2], maskOctets[3], metricField, keepPersistent, addRouteButton, deleteRouteButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QLabel *label : {interfaceCaption, destinationCaption, maskCaption, metricCaption, keepPersistentCaption})
        label->setAccessibleName(label->text());
}

// Builds the notice out of two kinds of parts: the bar at the top is held by layouts and follows
// the pane's width, while the heading and the link below it are placed by hand at 16 and 44.
void MainWindow::createUpdateNotice(QWidget *pane)
{
    updateNotice = Named(new QFrame(pane), "updateNotice");
    updateNotice->setFrameStyle(QFrame::Panel | QFrame::Raised);
    updateNotice->setFixedHeight(84);
    updateNotice->setAccessibleName(tr("Update notice"));
    // An explicit hide() keeps the notice out of sight when the window is shown; otherwise it
    // would appear along with its parent.
    updateNotice->hide();
    // updateNoticeBar runs across the top of the panel and carries closeNoticeArea, the close
    // button's place, at its right end.
    updateNoticeBar = Named(new QFrame(updateNotice), "updateNoticeBar");
    updateNoticeBar->setAccessibleName(tr("Update notice bar"));
    updateNoticeBar->setFrameStyle(QFrame::NoFrame);
    updateNoticeBar->setFixedHeight(16);
    closeNoticeArea = Named(new QFrame(updateNoticeBar), "closeNoticeArea");
    closeNoticeArea->setAccessibleName(tr("Close notice area"));
    closeNoticeArea->setFrameStyle(QFrame::NoFrame);
    closeNoticeArea->setFixedWidth(33);
    auto *panelLayout = FillingLayout(updateNotice, 0);
    panelLayout->addWidget(updateNoticeBar);
    // Keeps the bar at the top edge; the labels beneath are not part of this layout.
    panelLayout->addStretch();
    auto *stripLayout = new QHBoxLayout(updateNoticeBar);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    // Takes up the free width, which pushes the close button's area to the right end at whatever
    // width the pane has.
    stripLayout->addStretch();
    stripLayout->addWidget(closeNoticeArea);

    closeNoticeButton = Named(new QPushButton(closeNoticeArea), "closeNoticeButton");
    closeNoticeButton->setIcon(CloseCrossIcon());
    closeNoticeButton->setIconSize(QSize(13, 13));
    // 8 + 17 + 8 fills the area's 33 pixels, so the button is centred across it.
    closeNoticeButton->setGeometry(8, 0, 17, 17);
    closeNoticeButton->setAccessibleName(tr("Close notice"));
    newVersionLabel = PlacedLabel(updateNotice, "newVersionLabel", tr("New Version!"), 8, 16, TimesFont(14, true));
    SetTextRole(newVersionLabel, QPalette::WindowText);
    // 110 wide as designed, wider where a translation needs it.
    newVersionLabel->setGeometry(8, 16, std::max(110, newVersionLabel->sizeHint().width()), 22);
    newVersionLabel->setAccessibleName(newVersionLabel->text());
    // QStringLiteral takes nothing but a literal, so the macro must expand to a quoted string.
    updateLink = PlacedLabel(updateNotice, "updateLink", QStringLiteral(TRELLITH_MAKER_URL), 8, 44, TimesFont(12));
    MakeLink(updateLink);
    // The whole address shows, however long the maker's address is.
    updateLink->resize(updateLink->sizeHint().expandedTo(QSize(139, 19)));
}

// Fills the menu bar and the popup of the route lists, and ties keys, clicks and header clicks to
// the window's methods. The images and the lists must exist by now, since they are used at once.
void MainWindow::createMenus()
{
    // menuBar() makes the bar on the first call and returns the same one later, so mainMenu is the
    // window's own bar.
    mainMenu = Named(menuBar(), "mainMenu");
    mainMenu->setAccessibleName(tr("Main menu"));
    UseMenuBarImages(mainMenu);
    fileMenu = Named(mainMenu->addMenu(tr("&File")), "fileMenu"); // Alt+F
    // Set separately because the title carries the mnemonic's "&", which is no part of the spoken
    // name.
    fileMenu->setAccessibleName(tr("File"));
    ShowImage(fileMenu, images, Image::FileMenu);
    refreshAllTablesAction = Named(fileMenu->addAction(tr("Refresh All Tables")), "refreshAllTablesAction");
    refreshInterfacesAction = Named(fileMenu->addAction(tr("Refresh Interfaces")), "refreshInterfacesAction");
    refreshRoutesAction = Named(fileMenu->addAction(tr("Refresh Routes")), "refreshRoutesAction");
    aboutSeparator = Named(fileMenu->addSeparator(), "aboutSeparator");
    aboutAction = Named(fileMenu->addAction(tr("About")), "aboutAction");
    closeSeparator = Named(fileMenu->addSeparator(), "closeSeparator");
    closeAction = Named(fileMenu->addAction(tr("Close")), "closeAction");
    for (QAction *refresh : {refreshAllTablesAction, refreshInterfacesAction, refreshRoutesAction})
        ShowImage(refresh, images, Image::Refresh);
    ShowImage(aboutAction, images, Image::About);
    ShowImage(closeAction, images, Image::Close);
    refreshAllTablesAction->setShortcut(QKeySequence(Qt::Key_F5));
    // Ctrl+Q closes the window the way its close button does, with the close
    // handling; the Close command ends the program at once.
    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // Works from whichever tab is in front: the page is shown first, because a widget on a hidden
    // tab cannot have the keyboard focus.
    connect(find, &QShortcut::activated, this, [this] {
        routePages->setCurrentWidget(allRoutesPage);
        allRoutesPage->focusFilter();
    });
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(QStringLiteral("CloseKey"));
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    connect(refreshAllTablesAction, &QAction::triggered, this, [this] { refreshAllTables(); });
    connect(refreshInterfacesAction, &QAction::triggered, this, [this] { refreshInterfaces(); });
    connect(refreshRoutesAction, &QAction::triggered, this, [this] { refreshRoutes(); });
    connect(aboutAction, &QAction::triggered, this, [this] { showAbout(); });
    connect(closeAction, &QAction::triggered, this, [this] { closeProgram(); });

    routeRowMenu = Named(new QMenu(this), "routeRowMenu");
    routeRowMenu->setAccessibleName(tr("Route actions"));
    copyAction = Named(routeRowMenu->addAction(tr("Copy")), "copyAction");
    deleteAction = Named(routeRowMenu->addAction(tr("Delete")), "deleteAction");
    ShowImage(copyAction, images, Image::Copy);
    ShowImage(deleteAction, images, Image::DeleteRow);
    // The popup is shared by both route lists and passes nothing on about which of them opened it,
    // so the copy and delete methods have to find the row themselves.
    connect(copyAction, &QAction::triggered, this, [this] { copyRow(); });
    connect(deleteAction, &QAction::triggered, this, [this] { deleteSelectedRoute(); });
    // The Delete key in a route list is the popup's Delete.
    deleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    // With this context the key works only while a widget holding the action has the focus. Delete
    // in an octet field therefore still edits text and removes no route.
    deleteAction->setShortcutContext(Qt::WidgetShortcut);
    for (ListView *list : {persistentRoutes, activeRoutes}) {
        // Being in the popup is not enough for the key; the action has to belong to the list
        // itself.
        list->addAction(deleteAction);
        // For a scrolling view the signal gives the position in viewport coordinates, hence the
        // mapping from the viewport and not from the list, which would be off by the header's
        // height.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &at) { routeRowMenu->popup(list->viewport()->mapToGlobal(at)); });
    }
    // The interface list has no popup of its own; a right click there is left to its parent.
    interfaces->setContextMenuPolicy(Qt::NoContextMenu);
    // Each connection keeps its own copy of the list pointer, which is how sortByColumn() learns
    // whose header was clicked.
    for (ListView *list : {persistentRoutes, activeRoutes, interfaces})
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { sortByColumn(list, column); });
}
