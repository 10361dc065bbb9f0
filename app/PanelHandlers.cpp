// The handlers of the route lists, the entry panel and the update notice.
// Each hands its work to the folder that does it.
#include "app/MainWindow.h"

#include "entry/EntryPanel.h"
#include "routes/ListActions.h"
#include "update/UpdateCheck.h"
#include "widgets/Controls.h"
#include "widgets/OpenLink.h"

#include <QFrame>
#include <QLabel>
#include <QTabWidget>

#include <cstdlib>

ListView *MainWindow::shownListWithSelection() const
{
    ListView *list = nullptr;
    if (routePages->currentWidget() == persistentPage)
        list = persistentRoutes;
    else if (routePages->currentWidget() == activePage)
        list = activeRoutes;
    return list && list->Selected() >= 0 ? list : nullptr;
}

// Always ascending: the same column clicked again sorts the same way again.
void MainWindow::sortByColumn(ListView *Sender, int Column)
{
    sortColumn = Column;
    // Address cells also give their order as a number, read once per row:
    // the same order, without making two texts for every comparison.
    Sender->Items()->sortRows(
        Column,
        [this, Sender](RowId a, RowId b) {
            int compare = 0;
            compareRows(Sender, a, b, compare);
            return compare < 0;
        },
        SortKeyOf(Sender->Items(), Column));
}

void MainWindow::compareRows(ListView *Sender, RowId Item1, RowId Item2, int &Compare)
{
    Compare = CompareRows(Sender->Items(), Item1, Item2, sortColumn);
}

void MainWindow::copyRow()
{
    CopySelectedRoute(shownListWithSelection());
}

void MainWindow::deleteSelectedRoute()
{
    showOutcome(DeleteSelectedRoute(shownListWithSelection(), routeLists()));
}

void MainWindow::attachEntryPanel()
{
    EntryHandlers handlers;
    handlers.Change = [this](QLineEdit *field) { onOctetEdited(field); };
    handlers.Add = [this] { addRoute(); };
    handlers.Delete = [this] { deleteRoute(); };
    handlers.KeyDown = [this](int key) { onEntryKey(key); };
    ::AttachEntryPanel(this, *this, closeNoticeButton, handlers);
}

void MainWindow::onOctetEdited(QLineEdit *field)
{
    ApplyChangeRule(*this, field);
}

void MainWindow::onEntryKey(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        addRoute();
    if (key == Qt::Key_Escape)
        std::exit(0);
}

void MainWindow::addRoute()
{
    showOutcome(AddRouteOfPanel(*this, routeLists()));
}

void MainWindow::deleteRoute()
{
    showOutcome(DeleteRouteOfPanel(*this, routeLists()));
}

void MainWindow::attachUpdateNotice()
{
    connect(closeNoticeButton, &QAbstractButton::clicked, this, [this] { closeUpdateNotice(); });
    OnClick(updateLink, [this] { openUpdateLink(); });
}

void MainWindow::showUpdateNotice(const char *Text)
{
    if (IsUpdateNotice(Text))
        updateNotice->show();
}

void MainWindow::closeUpdateNotice()
{
    updateNotice->hide();
}

void MainWindow::openUpdateLink()
{
    OpenLink(this, updateLink->text());
}
