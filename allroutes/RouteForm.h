#pragma once
// The route dialog's fields, their checks and the command line they make,
// apart from the widgets so that each check can be driven as text.
#include "allroutes/RouteLines.h"
#include "platform/RouteNames.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace allroutes {

enum class FormField { Destination, Gateway, Interface, Metric, Table, Type };
constexpr FormField kFormFields[] = {FormField::Destination, FormField::Gateway, FormField::Interface,
                                     FormField::Metric,      FormField::Table,   FormField::Type};

// The fields as typed; an empty gateway, interface, metric or table is not given.
struct FormValues {
    QString destination;
    QString gateway;
    QString interfaceName;
    QString metric;
    QString table;
    QString type = QStringLiteral("unicast");
    bool keep = false;
    bool onLink = false;  // the gateway is on the interface's link whatever its networks
};

class RouteForm {
public:
    // Add makes an ADD line; Edit a CHANGE line for the route to the same
    // destination in the same table.
    enum class Mode { Add, Edit };

    RouteForm(Mode mode, net::RouteNames names, std::vector<std::string> interfaces);

    FormValues values;
    // The networks each interface reaches without a gateway: a gateway outside
    // those of its interface needs on-link. An interface not here, or without
    // a network of the gateway's family, is left to the kernel to judge.
    std::map<std::string, std::vector<net::Prefix>> networks;
    // What an edited route had besides the fields, kept through the change.
    std::optional<std::uint8_t> protocol;
    net::Address source;

    Mode mode() const { return mode_; }
    // Why a field cannot be used as it is, in the user's language; empty when it can.
    QString problem(FormField field) const;
    bool acceptable() const;
    // The route the fields say; none while a field is wrong.
    std::optional<RouteFields> fields() const;
    // The command line the dialog runs, PROTO by name; empty while a field is wrong.
    std::vector<std::string> command() const;
    // Whether on-link can be asked for: a unicast route with a gateway.
    bool onLinkApplies() const;

private:
    QString destinationProblem() const;
    QString gatewayProblem() const;
    QString interfaceProblem() const;
    QString metricProblem() const;
    QString tableProblem() const;
    QString typeProblem() const;
    std::optional<net::RouteType> type() const;
    std::optional<net::Prefix> destination() const;
    std::optional<net::Address> gateway() const;
    bool offNetwork() const;

    Mode mode_;
    net::RouteNames names_;
    std::vector<std::string> interfaces_;
};

// The types the dialog offers, by the names the tool reads.
std::vector<QString> FormTypes();

} // namespace allroutes
