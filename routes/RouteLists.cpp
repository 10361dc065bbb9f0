#include "routes/RouteLists.h"

#include "app/Unit1.h"

void RefreshRoutes()
{
    // Both lists are emptied before either is filled, so neither shows old
    // rows while the other is being read.
    Form1->ListView1->Clear();
    Form1->ListView2->Clear();
    ListPersistentRoutes();
    ListActiveRoutes();
}
