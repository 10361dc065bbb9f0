// The room each route page has: the two lists share the window with the
// interface list and the right-hand panels as designed; the page of every
// route, with its eight columns and its panes, has the whole client area.
#include "app/MainWindow.h"

#include "allroutes/AllRoutesPage.h"
#include "widgets/Controls.h"

#include <QGroupBox>
#include <QTabWidget>

void MainWindow::giveRoomToShownPage()
{
    const bool whole = routePages->currentWidget() == allRoutesPage;
    if (whole == interfacesBox->isHidden())
        return;
    interfacesBox->setVisible(!whole);
    rightPane->setVisible(!whole);
    if (whole)
        return;
    // Back as they were, whatever the window's size did meanwhile.
    mainSplitter->PlaceBarAgain();
    leftSplitter->PlaceBarAgain();
}
