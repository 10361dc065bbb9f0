// The interface list and the interface combo box: one row per adapter, then
// the loopback interface, which has no combo box item.
#include "netinfo/InterfaceList.h"

#include "app/Dialogs.h"
#include "app/Unit1.h"
#include "netinfo/AdapterLookups.h"
#include "netinfo/Queries.h"

#include <QComboBox>

#include <cstring>
#include <string>

namespace {

template <std::size_t N>
std::string TextOf(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

void ListAdapters(TListView *list, QComboBox *combo)
{
    const QueryAnswer answer = QueryAdaptersInfo();
    if (!answer.ok()) {
        ShowMessage(QStringLiteral("Call to GetAdaptersInfo failed.\n"));
        return;
    }
    for (auto *record = answer.first<IP_ADAPTER_INFO>(); record; record = record->Next) {
        list->AddRow(std::to_string(record->Index), FriendlyNameOfIndex(record->Index), TextOf(record->Description));
        combo->addItem(QString::fromStdString(FriendlyNameOfIndex(record->Index)));
        combo->setCurrentIndex(0);
    }
}

void ListLoopback(TListView *list)
{
    MIB_IFROW row;
    if (!ReadLoopbackRow(row))
        return;
    const char *description = reinterpret_cast<const char *>(row.bDescr);
    list->AddRow(std::to_string(row.dwIndex), FriendlyNameOfIndex(row.dwIndex),
                 std::string(description, strnlen(description, sizeof row.bDescr)));
}

} // namespace

void RefreshInterfaces()
{
    TListView *list = Form1->ListView3;
    BulkFill fill(list);
    Form1->ComboBox1->clear();
    ListAdapters(list, Form1->ComboBox1);
    ListLoopback(list);
}
