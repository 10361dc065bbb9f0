#include "routes/RouteCommands.h"

#include "app/Unit1.h"
#include "netinfo/AdapterLookups.h"
#include "routes/CommandRunner.h"
#include "routes/RouteLists.h"
#include "Thread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

std::string TextOf(const QLineEdit *edit)
{
    return edit->text().toStdString();
}

std::string DottedText(const QLineEdit *a, const QLineEdit *b, const QLineEdit *c, const QLineEdit *d)
{
    return TextOf(a) + "." + TextOf(b) + "." + TextOf(c) + "." + TextOf(d);
}

std::string Destination()
{
    return DottedText(Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4);
}

std::string Mask()
{
    return DottedText(Form1->Edit5, Form1->Edit6, Form1->Edit7, Form1->Edit8);
}

} // namespace

std::vector<std::string> DeleteCommand(const std::string &destination)
{
    return {"route", "DELETE", destination};
}

void RunRouteCommand(const std::vector<std::string> &command)
{
    RunCommand(command, SW_HIDE, "Error", INFINITE);
    RefreshRoutes();
}

// The gateway is never typed: it is the default gateway of the chosen adapter.
void AddRoute()
{
    const std::string destination = Destination();
    const std::string mask = Mask();
    const std::uint32_t index = IndexOfFriendlyName(Form1->ComboBox1->currentText().toStdString());
    const std::string gateway = GatewayOfIndex(index);
    std::vector<std::string> command{"route", "ADD"};
    if (Form1->CheckBox1->isChecked())
        command.push_back("-p");
    command.insert(command.end(), {destination, "MASK", mask, gateway, "METRIC", TextOf(Form1->Edit9),
                                   "IF", std::to_string(index)});
    RunRouteCommand(command);
}

void DeleteRoute()
{
    RunRouteCommand(DeleteCommand(Destination()));
}
