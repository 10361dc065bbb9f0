/*
 * Checks what the route form's fields hold and turns it into the command line to run. type(),
 * destination() and gateway() read the raw texts anew at each call, and the problem methods build
 * on them, an empty text meaning that the field is right. Since some checks reach across fields,
 * as the type and gateway decide whether an interface is needed, a change in one field can alter
 * the reason of another. fields() converts the texts only once acceptable() finds no problem, and
 * command() makes the line from its result.
 */
#include "allroutes/RouteForm.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>

namespace allroutes {

namespace {

// The text arrives here as a variable, which Qt's extraction tool cannot read. That is why callers
// wrap their literals in QT_TRANSLATE_NOOP with this same context.
QString Tr(const char *text)
{
    return QCoreApplication::translate("RouteForm", text);
}

std::optional<std::uint32_t> Number(const QString &text)
{
    const std::string digits = text.trimmed().toStdString();
    std::uint32_t value = 0;
    // Only plain digits pass, so a sign is refused. Overflow is left to from_chars, which rejects
    // 4294967296.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<net::Address> AddressOf(const QString &text)
{
    return net::ParseAddress(text.trimmed().toStdString());
}

// The prefix with the bits beyond its length cleared.
net::Prefix Cleared(net::Address address, int length)
{
    // Works on its own copy of the address: 2001:db8::1 with length 64 becomes 2001:db8::, and the
    // form's text stays as typed.
    for (int bit = length; bit < address.bits(); ++bit)
        address.bytes[bit / 8] &= static_cast<std::uint8_t>(~(0x80 >> (bit % 8)));
    return {address, static_cast<std::uint8_t>(length)};
}

bool LinkLocal(const net::Address &address)
{
    // This is fe80::/10: the first byte and the top two bits of the second. febf::1 belongs to it,
    // fec0::1 does not.
    return address.family == net::Family::V6 && address.bytes[0] == 0xfe && (address.bytes[1] & 0xc0) == 0x80;
}

QString TypeName(net::RouteType type)
{
    return QString::fromStdString(net::RouteNames::type(type));
}

} // namespace

// The same five types as type() recognises. One added here alone could be picked in the form but
// would be reported as a problem.
std::vector<QString> FormTypes()
{
    std::vector<QString> types;
    for (net::RouteType type : {net::RouteType::Unicast, net::RouteType::Blackhole, net::RouteType::Unreachable,
                                net::RouteType::Prohibit, net::RouteType::Throw})
        types.push_back(TypeName(type));
    return types;
}

RouteForm::RouteForm(Mode mode, net::RouteNames names, std::vector<std::string> interfaces)
    : mode_(mode), names_(std::move(names)), interfaces_(std::move(interfaces))
{
}

// The name must match exactly once trimmed. Without a match there is no value, which compares
// unequal to Unicast, so the checks for unicast routes do not apply to an unreadable type.
std::optional<net::RouteType> RouteForm::type() const
{
    for (net::RouteType type : {net::RouteType::Unicast, net::RouteType::Blackhole, net::RouteType::Unreachable,
                                net::RouteType::Prohibit, net::RouteType::Throw}) {
        if (values.type.trimmed() == TypeName(type))
            return type;
    }
    return std::nullopt;
}

std::optional<net::Prefix> RouteForm::destination() const
{
    const std::string text = values.destination.trimmed().toStdString();
    // A bare address is the one host.
    if (text.find('/') == std::string::npos) {
        const auto address = net::ParseAddress(text);
        if (!address)
            return std::nullopt;
        return net::Prefix{*address, static_cast<std::uint8_t>(address->bits())};
    }
    return net::ParsePrefix(text);
}

// Has three outcomes: no value for text that is not an address, an empty Address for an empty
// field, and otherwise the address. Callers must tell the first two apart, because an empty field
// is allowed.
std::optional<net::Address> RouteForm::gateway() const
{
    if (values.gateway.trimmed().isEmpty())
        return net::Address{};
    return AddressOf(values.gateway);
}

// Each test relies on the ones before it, so the user sees the first thing to put right.
QString RouteForm::destinationProblem() const
{
    const QString text = values.destination.trimmed();
    if (text.isEmpty())
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "Enter a prefix such as 10.1.0.0/16 or 2001:db8::/48"));
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return destination() ? QString() : Tr(QT_TRANSLATE_NOOP("RouteForm", "Not an IPv4 or IPv6 address"));
    const auto address = AddressOf(text.left(slash));
    if (!address)
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "Not an IPv4 or IPv6 address before “/”"));
    // The text was split at the first slash, so a second one ends up here: "8/8" is no number and
    // is refused.
    const auto length = Number(text.mid(slash + 1));
    if (!length || *length > std::uint32_t(address->bits()))
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "The prefix length is 0 to %1")).arg(address->bits());
    if (!destination())
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "Host bits are set: the prefix is %1"))
            .arg(QString::fromStdString(net::PrefixText(Cleared(*address, int(*length)))));
    return {};
}

QString RouteForm::gatewayProblem() const
{
    const auto address = gateway();
    if (!address)
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "Not an IPv4 or IPv6 address"));
    if (address->none())
        return {};
    // Families are compared only when the destination can be read. Until then its own field shows
    // the problem.
    if (const auto prefix = destination(); prefix && prefix->address.family != address->family)
        return prefix->address.family == net::Family::V6 ? Tr(QT_TRANSLATE_NOOP("RouteForm", "An IPv6 destination needs an IPv6 gateway"))
                                                         : Tr(QT_TRANSLATE_NOOP("RouteForm", "An IPv4 destination needs an IPv4 gateway"));
    if (const auto kind = type(); kind && !HasNextHop(*kind) && !address->unspecified())
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "A route of type %1 has no gateway")).arg(TypeName(*kind));
    if (!offNetwork())
        return {};
    return Tr(QT_TRANSLATE_NOOP("RouteForm", "not on %1's networks; add `onlink` if that is meant"))
        .arg(values.interfaceName.trimmed());
}

// A gateway on none of its interface's networks, which the kernel takes only as on-link.
bool RouteForm::offNetwork() const
{
    const auto address = gateway();
    // No verdict without a real gateway, with on-link already ticked, or for a type other than
    // unicast. A link-local gateway is exempt too, since it belongs to the link and not to a
    // listed network.
    if (!address || address->unspecified() || LinkLocal(*address) || values.onLink || type() != net::RouteType::Unicast)
        return false;
    const auto found = networks.find(values.interfaceName.trimmed().toStdString());
    // An interface whose networks are not listed raises no complaint.
    if (found == networks.end())
        return false;
    bool familyKnown = false;
    for (const net::Prefix &network : found->second) {
        if (network.address.family != address->family)
            continue;
        if (network.contains(*address))
            return false;
        familyKnown = true;
    }
    return familyKnown;
}

// The box may stay ticked while this is false; fields() then leaves the flag out of the route.
bool RouteForm::onLinkApplies() const
{
    const auto address = gateway();
    return address && !address->unspecified() && type() == net::RouteType::Unicast;
}

QString RouteForm::interfaceProblem() const
{
    const std::string name = values.interfaceName.trimmed().toStdString();
    const auto kind = type();
    if (!name.empty()) {
        // A named interface must be one of those given to the constructor, spelled the same, case
        // included.
        if (std::find(interfaces_.begin(), interfaces_.end(), name) == interfaces_.end())
            return Tr(QT_TRANSLATE_NOOP("RouteForm", "No interface of this name"));
        if (kind && !HasNextHop(*kind))
            return Tr(QT_TRANSLATE_NOOP("RouteForm", "A route of type %1 has no interface")).arg(TypeName(*kind));
        return {};
    }
    // From here the name is empty, which only a unicast route can get wrong. An unreadable type
    // passes too and is reported by typeProblem().
    if (kind != net::RouteType::Unicast)
        return {};
    const auto address = gateway();
    // A gateway that cannot be read has no value and falls through, so only its own field
    // complains.
    if (address && address->unspecified())
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "A route without a gateway needs its interface"));
    if (values.onLink && onLinkApplies())
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "An on-link gateway needs its interface"));
    // The same link-local address can exist on several links, so it does not tell which interface
    // is meant.
    if (address && LinkLocal(*address))
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "A link-local gateway needs its interface"));
    return {};
}

QString RouteForm::metricProblem() const
{
    // An empty field is right and leaves the metric out of the command.
    if (values.metric.trimmed().isEmpty() || Number(values.metric))
        return {};
    return Tr(QT_TRANSLATE_NOOP("RouteForm", "A number from 0 to 4294967295"));
}

QString RouteForm::tableProblem() const
{
    const QString text = values.table.trimmed();
    if (text.isEmpty())
        return {};
    const auto id = names_.tableId(text.toStdString());
    // Takes names as well as numbers. Table 0 is refused even though it reads as a number.
    if (!id || *id == 0)
        return Tr(QT_TRANSLATE_NOOP("RouteForm", "A table number from 1 to 4294967295, or a name from rt_tables"));
    return {};
}

QString RouteForm::typeProblem() const
{
    return type() ? QString() : Tr(QT_TRANSLATE_NOOP("RouteForm", "One of unicast, blackhole, unreachable, prohibit, throw"));
}

QString RouteForm::problem(FormField field) const
{
    switch (field) {
    case FormField::Destination:
        return destinationProblem();
    case FormField::Gateway:
        return gatewayProblem();
    case FormField::Interface:
        return interfaceProblem();
    case FormField::Metric:
        return metricProblem();
    case FormField::Table:
        return tableProblem();
    case FormField::Type:
        return typeProblem();
    }
    // A field without a case above ends here and counts as right, so a new FormField needs its own
    // case as well as a place in kFormFields.
    return {};
}

bool RouteForm::acceptable() const
{
    return std::all_of(std::begin(kFormFields), std::end(kFormFields),
                       [this](FormField field) { return problem(field).isEmpty(); });
}

// Gives nothing unless every field is right. Values that equal the defaults are left unset, not
// written out.
std::optional<RouteFields> RouteForm::fields() const
{
    if (!acceptable())
        return std::nullopt;
    RouteFields route;
    // Both dereferences rest on acceptable(): destinationProblem() and gatewayProblem() return
    // empty only when these have a value.
    route.destination = *destination();
    route.gateway = *gateway();
    route.ifName = values.interfaceName.trimmed().toStdString();
    if (!values.metric.trimmed().isEmpty())
        route.metric = Number(values.metric);
    if (!values.table.trimmed().isEmpty()) {
        // Naming the main table, by name or number, gives the same route as leaving the field
        // empty.
        if (const auto id = names_.tableId(values.table.trimmed().toStdString()); id != net::MainTable)
            route.table = id;
    }
    if (const auto kind = type(); kind != net::RouteType::Unicast)
        route.type = kind;
    // The protocol and source come straight from the form; no field's check looks at them.
    route.protocol = protocol;
    route.source = source;
    route.onLink = values.onLink && onLinkApplies();
    route.keep = values.keep;
    return route;
}

// An empty result means the form is not acceptable and there is nothing to run. Otherwise the mode
// chooses between the line that adds a route and the one that changes it.
std::vector<std::string> RouteForm::command() const
{
    const auto route = fields();
    if (!route)
        return {};
    return mode_ == Mode::Add ? AddLine(*route, &names_) : ChangeLine(*route, &names_);
}

} // namespace allroutes
