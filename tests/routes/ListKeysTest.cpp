// The route lists' keys move between rows as a report list's do; Left and
// Right scroll sideways and leave the selected row where it is.
#include "RouteWindow.h"

#include <QTest>

namespace {

TEST_F(RouteWindow, ArrowHomeAndEndKeysMoveTheSelectedRow)
{
    MainWindow &form = window();
    form.show();
    ListView *list = form.persistentRoutes;
    for (const char *destination : {"10.0.0.0", "10.1.0.0", "10.2.0.0", "10.3.0.0", "10.4.0.0"})
        list->AddRow(destination, "255.255.0.0", "192.0.2.254", "eth0");
    list->setFocus();
    list->Select(0);
    const struct {
        Qt::Key key;
        int selected;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_End, 4}, {Qt::Key_Up, 3}, {Qt::Key_Right, 3}, {Qt::Key_Left, 3}, {Qt::Key_Home, 0}};
    for (const auto &step : steps) {
        QTest::keyClick(list, step.key);
        EXPECT_EQ(list->Selected(), step.selected) << "key " << int(step.key);
    }
}

} // namespace
