// Add Route and Delete Route.
#include "app/Unit1.h"

#include "app/Dialogs.h"
#include "entry/FieldWrite.h"
#include "entry/Fields.h"
#include "routes/RouteCommands.h"

#include <array>

void TForm1::BitBtn1Click(QObject *)
{
    if (Edit9->text().isEmpty())
        WriteField(Edit9, QStringLiteral("1"));
    if (AnyEmpty(EntryFields(*this))) {
        ShowMessage(QStringLiteral("Incorrect IP"));
        return;
    }
    AddRoute();
}

void TForm1::BitBtn2Click(QObject *)
{
    const auto destination = DestinationFields(*this);
    const auto mask = MaskFields(*this);
    if (AnyEmpty(destination) || AnyEmpty(mask)) {
        ShowMessage(QStringLiteral("Incorrect IP"));
        return;
    }
    DeleteRoute();
}
