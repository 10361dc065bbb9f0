#include "routes/ListActions.h"

#include "routes/CompareText.h"
#include "routes/RouteCommands.h"
#include "widgets/Dialogs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <string>

namespace {

std::string RouteLine(const TListView *list, int row)
{
    std::string line(list->Caption(row));
    for (int index = 0; index < 3; ++index)
        line.append(" ").append(list->SubItem(row, index));
    return line;
}

} // namespace

int CompareRows(const RowListModel *Items, RowId Item1, RowId Item2, int Column)
{
    if (Column < 0 || Column >= RowListModel::kCells)
        return 0;
    return CompareText(Items->cell(Item1, Column), Items->cell(Item2, Column));
}

void CopySelectedRoute(const TListView *List)
{
    if (List && List->Selected() >= 0)
        QGuiApplication::clipboard()->setText(QString::fromStdString(RouteLine(List, List->Selected())));
}

std::optional<CommandOutcome> DeleteSelectedRoute(const TListView *List, const RouteLists &Lists)
{
    if (!List || List->Selected() < 0)
        return std::nullopt;
    const int row = List->Selected();
    const std::string destination(List->Caption(row));
    const std::vector<std::string> command =
        DeleteCommand(destination, std::string(List->SubItem(row, 0)), std::string(List->SubItem(row, 1)));
    const QString question = QCoreApplication::translate("RouteLists", "Delete %1?").arg(QString::fromStdString(destination));
    if (MessageDlgWarning(question) != DialogAnswer::Ok)
        return std::nullopt;
    return RunRouteCommand(command, Lists);
}
