// Placeholders until the route operations land.
#include "app/Unit1.h"
#include "routes/CommandRunner.h"
#include "routes/RouteCommands.h"
#include "routes/RouteLists.h"

void RefreshRoutes() {}
void AddRoute() {}
void DeleteRoute() {}
// Runs nothing and reports false whatever the arguments are.
bool RunCommand(const std::vector<std::string> &, std::uint16_t, const std::string &, std::uint32_t) { return false; }
void TForm1::ListView1ColumnClick(TListView *, int) {}
// Every pair compares as equal, so this comparison gives the rows no order of their own.
void TForm1::ListView1Compare(TListView *, RowId, RowId, int &Compare) { Compare = 0; }
void TForm1::Copy1Click(QObject *) {}
void TForm1::Delete1Click(QObject *) {}
