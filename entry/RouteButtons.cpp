// Add Route and Delete Route.
#include "entry/EntryPanel.h"

#include "entry/FieldWrite.h"
#include "routes/RouteCommands.h"
#include "widgets/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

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

std::optional<CommandOutcome> AddRouteOfPanel(const EntryPanel &Panel, const RouteLists &Lists)
{
    // Must come before the check below, which covers the metric too: an empty metric would
    // otherwise be reported as an incorrect IP. The 1 stays in the field even when an octet is
    // then found empty.
    if (Panel.metricField->text().isEmpty())
        WriteField(Panel.metricField, QStringLiteral("1"));
    if (AnyEmpty(EntryFields(Panel))) {
        ShowMessage(QCoreApplication::translate("EntryPanel", "Incorrect IP"));
        return std::nullopt;
    }
    RouteEntry entry;
    entry.Destination = Dotted(DestinationFields(Panel));
    entry.Mask = Dotted(MaskFields(Panel));
    entry.InterfaceName = Panel.adapterChoice->currentText().toStdString();
    entry.Metric = TextOf(Panel.metricField);
    entry.Persistent = Panel.keepPersistent->isChecked();
    return AddRoute(entry, Lists);
}

std::optional<CommandOutcome> DeleteRouteOfPanel(const EntryPanel &Panel, const RouteLists &Lists)
{
    const auto destination = DestinationFields(Panel);
    const auto mask = MaskFields(Panel);
    // The metric is left out of this check because the delete command is given only the
    // destination and mask.
    if (AnyEmpty(destination) || AnyEmpty(mask)) {
        ShowMessage(QCoreApplication::translate("EntryPanel", "Incorrect IP"));
        return std::nullopt;
    }
    return DeleteRoute(Dotted(destination), Dotted(mask), Lists);
}
