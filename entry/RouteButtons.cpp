// Add Route and Delete Route.
#include "entry/EntryPanel.h"

#include "entry/FieldWrite.h"
#include "routes/RouteCommands.h"
#include "widgets/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

std::string TextOf(const QLineEdit *edit)
{
    return edit->text().toStdString();
}

std::string Dotted(const std::array<QLineEdit *, 4> &fields)
{
    return TextOf(fields[0]) + "." + TextOf(fields[1]) + "." + TextOf(fields[2]) + "." + TextOf(fields[3]);
}

} // namespace

void AddRouteOfPanel(const EntryPanel &Panel, const RouteLists &Lists)
{
    if (Panel.Edit9->text().isEmpty())
        WriteField(Panel.Edit9, QStringLiteral("1"));
    if (AnyEmpty(EntryFields(Panel))) {
        ShowMessage(QStringLiteral("Incorrect IP"));
        return;
    }
    RouteEntry entry;
    entry.Destination = Dotted(DestinationFields(Panel));
    entry.Mask = Dotted(MaskFields(Panel));
    entry.InterfaceName = Panel.ComboBox1->currentText().toStdString();
    entry.Metric = TextOf(Panel.Edit9);
    entry.Persistent = Panel.CheckBox1->isChecked();
    AddRoute(entry, Lists);
}

void DeleteRouteOfPanel(const EntryPanel &Panel, const RouteLists &Lists)
{
    const auto destination = DestinationFields(Panel);
    if (AnyEmpty(destination) || AnyEmpty(MaskFields(Panel))) {
        ShowMessage(QStringLiteral("Incorrect IP"));
        return;
    }
    DeleteRoute(Dotted(destination), Lists);
}
