// The actions of the lists: sorting by a column, and the route lists' popup
// commands Copy and Delete.
#include "app/Dialogs.h"
#include "app/Unit1.h"
#include "routes/CompareText.h"
#include "routes/RouteCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

#include <string>

namespace {

// The route list of the tab that is showing, when a row of it is selected.
TListView *ShownListWithSelection()
{
    TListView *list = nullptr;
    if (Form1->Routes->currentWidget() == Form1->TabSheet3)
        list = Form1->ListView1;
    else if (Form1->Routes->currentWidget() == Form1->TabSheet4)
        list = Form1->ListView2;
    return list && list->Selected() >= 0 ? list : nullptr;
}

std::string RouteLine(const TListView *list, int row)
{
    std::string line(list->Caption(row));
    for (int index = 0; index < 3; ++index)
        line.append(" ").append(list->SubItem(row, index));
    return line;
}

} // namespace

// Always ascending: the same column clicked again sorts the same way again.
void TForm1::ListView1ColumnClick(TListView *Sender, int Column)
{
    SortColumn = Column;
    Sender->Items()->sortRows([this, Sender](RowId a, RowId b) {
        int compare = 0;
        ListView1Compare(Sender, a, b, compare);
        return compare < 0;
    });
}

// Column 0 is the caption, column n the sub-item n - 1; a column a list
// does not have compares as empty text.
void TForm1::ListView1Compare(TListView *Sender, RowId Item1, RowId Item2, int &Compare)
{
    const RowListModel *items = Sender->Items();
    if (SortColumn < 0 || SortColumn >= RowListModel::kCells) {
        Compare = 0;
        return;
    }
    Compare = CompareText(items->cell(Item1, SortColumn), items->cell(Item2, SortColumn));
}

// Without a selected row in the shown tab's list the clipboard keeps what
// the user had on it.
void TForm1::Copy1Click(QObject *)
{
    if (TListView *list = ShownListWithSelection())
        QGuiApplication::clipboard()->setText(QString::fromStdString(RouteLine(list, list->Selected())));
}

void TForm1::Delete1Click(QObject *)
{
    TListView *list = ShownListWithSelection();
    if (!list)
        return;
    const std::string destination(list->Caption(list->Selected()));
    const QString question = QStringLiteral("Delete ") + QString::fromStdString(destination) + QStringLiteral("?");
    if (MessageDlgWarning(question) != DialogAnswer::Ok)
        return;
    RunRouteCommand(DeleteCommand(destination));
}
