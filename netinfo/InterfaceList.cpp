// The interface list and the interface combo box: one row per adapter, then
// the loopback interface, which has no combo box item.
#include "netinfo/InterfaceList.h"

#include "widgets/Dialogs.h"
#include "netinfo/AdapterLookups.h"
#include "netinfo/Queries.h"
#include "widgets/ListView.h"

#include <QComboBox>
#include <QCoreApplication>

#include <cstring>
#include <string>

namespace {

void ListAdapters(ListView *list, QComboBox *combo)
{
    // The answer must outlive the loop, because the Next pointers lead through records inside its
    // block.
    const QueryAnswer answer = QueryAdaptersInfo();
    if (!answer.ok()) {
        ShowMessage(QCoreApplication::translate("NetworkInfo", "Call to GetAdaptersInfo failed.\n"));
        return;
    }
    for (auto *record = answer.first<IP_ADAPTER_INFO>(); record; record = record->Next) {
        list->AddRow(std::to_string(record->Index), FriendlyNameOfIndex(record->Index), TextOf(record->Description));
        combo->addItem(QString::fromStdString(FriendlyNameOfIndex(record->Index)));
        combo->setCurrentIndex(0);
    }
}

void ListLoopback(ListView *list)
{
    MIB_IFROW row;
    // A loopback row that cannot be read is skipped without a message, and the adapter rows stay.
    if (!ReadLoopbackRow(row))
        return;
    list->AddRow(std::to_string(row.dwIndex), FriendlyNameOfIndex(row.dwIndex),
                 TextOf(reinterpret_cast<const char (&)[sizeof row.bDescr]>(row.bDescr)));
}

} // namespace

void RefreshInterfaces(ListView *List, QComboBox *Combo)
{
    BulkFill fill(List);
    // Clearing first drops the items of the last refresh; if the adapter query then fails, the
    // combo box stays empty.
    Combo->clear();
    ListAdapters(List, Combo);
    // Runs even after a failed adapter query, so the loopback row can still appear.
    // GetAdaptersInfo leaves that interface out, so it is not listed twice.
    ListLoopback(List);
}
