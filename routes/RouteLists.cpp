#include "routes/RouteLists.h"

#include "widgets/ListView.h"

void RefreshRoutes(const RouteLists &Lists)
{
    // Both lists are emptied before either is filled, so neither shows old
    // rows while the other is being read.
    Lists.Persistent->Clear();
    Lists.Active->Clear();
    ListPersistentRoutes(Lists.Persistent);
    ListActiveRoutes(Lists.Active);
}
