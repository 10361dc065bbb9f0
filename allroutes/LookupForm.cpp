/*
 * Asks which route a packet would take and shows the reply as up to three lines of text. lookUp
 * checks the fields, builds a query, runs it against the current snapshot and the rules of the
 * address's family, and words the result. A route found, or one that refuses the packet, is then
 * passed to showInList, which asks the owner through showRoute to select it and offers to clear
 * the filter when that hides it. The route is kept in answered_ so that it can be selected again
 * after the filter is cleared.
 */
#include "allroutes/LookupForm.h"

#include "platform/NetworkSource.h"
#include "platform/RouteLookup.h"
#include "platform/RouteNames.h"
#include "platform/RuleText.h"
#include "widgets/Labels.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <charconv>

namespace {

QLineEdit *Field(QWidget *parent, const char *name, const QString &accessibleName, const QString &placeholder)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(accessibleName);
    field->setPlaceholderText(placeholder);
    field->setFont(SansFont(9));
    return field;
}

// A mark as `ip` takes it: decimal or 0x hexadecimal.
std::optional<std::uint32_t> ParseMark(const std::string &text)
{
    // "0x1f" is read as 31. A bare "0x" is too short to count as hexadecimal; it is read as
    // decimal, stops at the x and is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *first = text.data() + (hex ? 2 : 0);
    const char *last = text.data() + text.size();
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text must be a number that fits 32 bits: "12a" stops early, "4294967296" is out of
    // range, and "-1" fails because an unsigned value takes no sign.
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

// Falls back to the number, so an interface missing from the snapshot still shows as, say, "7".
std::string InterfaceName(const net::Snapshot &state, std::uint32_t index)
{
    for (const net::Adapter &adapter : state.adapters) {
        if (adapter.index == index)
            return adapter.name;
    }
    return std::to_string(index);
}

} // namespace

LookupForm::LookupForm(QWidget *parent) : QWidget(parent)
{
    destination = Field(this, "lookupDestination", tr("Address to look up"), tr("10.9.1.1 or 2001:db8::1"));
    source = Field(this, "lookupSource", tr("Source address"), tr("optional"));
    inputInterface = Field(this, "lookupInputInterface", tr("Incoming interface"), tr("optional"));
    mark = Field(this, "lookupMark", tr("Mark"), tr("optional"));
    lookUpButton = new QPushButton(tr("&Look Up"), this);
    lookUpButton->setObjectName(QStringLiteral("lookUpButton"));
    lookUpButton->setAutoDefault(true);
    answer = new QLabel(this);
    answer->setObjectName(QStringLiteral("lookupAnswer"));
    // What a screen reader speaks is the answer itself once there is one.
    answer->setAccessibleName(tr("Answer"));
    // showAnswer replaces the accessible name with the answer's text; the description stays and
    // still tells what the label is.
    answer->setAccessibleDescription(tr("Answer"));
    answer->setFont(SansFont(9));
    answer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    answer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    answer->setWordWrap(true);
    // Room for three lines, the longest answer before wrapping: the rule, the route and the
    // refusal.
    answer->setMinimumHeight(answer->fontMetrics().lineSpacing() * 3 + 4);

    // The address and its button on one line, the optional parts of the
    // question on the next, the answer below: a short pane under the list.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    // The buddy makes the caption's Alt key move the focus to its field.
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *caption = new QLabel(text, this);
        caption->setFont(SansFont(9));
        caption->setBuddy(buddy);
        return caption;
    };
    grid->addWidget(label(tr("&Address:"), destination), 0, 0);
    grid->addWidget(destination, 0, 1, 1, 3);
    grid->addWidget(lookUpButton, 0, 4, 1, 2);
    grid->addWidget(label(tr("&From:"), source), 1, 0);
    grid->addWidget(source, 1, 1);
    grid->addWidget(label(tr("&Incoming interface:"), inputInterface), 1, 2);
    grid->addWidget(inputInterface, 1, 3);
    grid->addWidget(label(tr("&Mark:"), mark), 1, 4);
    grid->addWidget(mark, 1, 5);
    grid->addWidget(answer, 2, 0, 1, 6);
    // Spare height goes to the answer, so the fields stay together at the top.
    grid->setRowStretch(2, 1);
    hiddenByFilter = new QLabel(tr("The filter above the list hides this route."), this);
    hiddenByFilter->setObjectName(QStringLiteral("lookupHiddenByFilter"));
    hiddenByFilter->setAccessibleName(hiddenByFilter->text());
    hiddenByFilter->setFont(SansFont(9));
    clearFilterButton = new QPushButton(tr("&Clear Filter"), this);
    clearFilterButton->setObjectName(QStringLiteral("lookupClearFilter"));
    clearFilterButton->setAccessibleName(tr("Clear the filter"));
    clearFilterButton->setFont(SansFont(9));
    hiddenByFilter->hide();
    clearFilterButton->hide();
    grid->addWidget(hiddenByFilter, 3, 0, 1, 4);
    grid->addWidget(clearFilterButton, 3, 4, 1, 2);
    // The filter has to be cleared before the route is shown again, or it would still be hidden.
    // The second showInList selects the row and, once it is no longer hidden, takes this button
    // and its message away.
    connect(clearFilterButton, &QPushButton::clicked, this, [this] {
        if (clearFilter)
            clearFilter();
        if (answered_)
            showInList(*answered_);
    });
    for (QLineEdit *field : {destination, source, inputInterface, mark})
        connect(field, &QLineEdit::returnPressed, this, &LookupForm::lookUp);
    connect(lookUpButton, &QPushButton::clicked, this, &LookupForm::lookUp);
}

void LookupForm::showAnswer(const QString &text)
{
    answer->setText(text);
    answer->setAccessibleName(text);
}

// Without a showRoute callback the route counts as not listed, which keeps the message and the
// button hidden.
void LookupForm::showInList(const net::Route &route)
{
    const Shown shown = showRoute ? showRoute(route) : Shown::NotListed;
    hiddenByFilter->setVisible(shown == Shown::HiddenByFilter);
    clearFilterButton->setVisible(shown == Shown::HiddenByFilter);
}

void LookupForm::lookUp()
{
    // Drops the last answer's route and message first, because each early return below would
    // otherwise leave them beside a new text.
    answered_.reset();
    hiddenByFilter->hide();
    clearFilterButton->hide();
    net::RouteQuery query;
    const auto address = net::ParseAddress(destination->text().trimmed().toStdString());
    if (!address) {
        showAnswer(tr("Not an IPv4 or IPv6 address: %1").arg(destination->text().trimmed()));
        return;
    }
    query.destination = *address;
    if (const QString from = source->text().trimmed(); !from.isEmpty()) {
        const auto parsed = net::ParseAddress(from.toStdString());
        if (!parsed || parsed->family != address->family) {
            showAnswer(tr("Not a source address of the same family: %1").arg(from));
            return;
        }
        query.source = *parsed;
    }
    // The name is passed on unchecked, and empty when the field is.
    query.inputInterface = inputInterface->text().trimmed().toStdString();
    // An empty field leaves the mark unset, which differs from a mark of 0: the test below is for
    // a missing value, not for zero.
    if (const QString text = mark->text().trimmed(); !text.isEmpty()) {
        query.mark = ParseMark(text.toStdString());
        if (!query.mark) {
            showAnswer(tr("Not a mark: %1").arg(text));
            return;
        }
    }

    const net::Snapshot &state = net::CurrentSource().current();
    // The answer names its rule by position in this filtered list, so it must be looked up here
    // and not in state.rules.
    std::vector<net::Rule> rules;
    for (const net::Rule &rule : state.rules) {
        if (rule.family == address->family)
            rules.push_back(rule);
    }
    const net::RouteAnswer found = net::LookUpRoute(query, rules, &state);
    const net::RouteNames names = net::RouteNames::Read();
    // The rule on a line of its own, what the kernel does after it on the next.
    QStringList lines;
    QStringList parts;
    if (found.rule) {
        const net::Rule &rule = rules[*found.rule];
        lines << tr("Rule: %1: %2 %3")
                     .arg(rule.priority)
                     .arg(QString::fromStdString(RuleSelectorText(rule, names)),
                          QString::fromStdString(RuleActionText(rule, names)));
    }
    // This case has an error text too, so it must be tested before the plain error below, which
    // has no route to name or select.
    if (!found.error.empty() && found.refusing) {
        // The route that turns the packet away: named, and found in the list.
        const net::Route &route = *found.refusing;
        parts << tr("Table: %1").arg(QString::fromStdString(names.table(route.table)));
        parts << tr("Route: %1").arg(QString::fromStdString(net::PrefixText(route.destination)));
        parts << tr("Type: %1").arg(QString::fromStdString(net::RouteNames::type(route.type)));
        lines << parts.join(QStringLiteral(" \u00b7 "));
        lines << tr("Refused by this route: %1").arg(QString::fromStdString(found.error));
        showAnswer(lines.join(QLatin1Char('\n')));
        answered_ = route;
        showInList(route);
        return;
    }
    // answered_ stays empty here: there is no route to find in the list.
    if (!found.error.empty()) {
        lines << tr("No route: %1").arg(QString::fromStdString(found.error));
        showAnswer(lines.join(QLatin1Char('\n')));
        return;
    }
    // Two routes make up the answer. The resolved one gives the table, gateway, interface, source
    // address and type; the matched one gives the prefix and is the one looked for in the list.
    const net::Route &route = found.resolved;
    parts << tr("Table: %1").arg(QString::fromStdString(names.table(route.table)));
    parts << tr("Route: %1").arg(QString::fromStdString(net::PrefixText(found.matched.destination)));
    if (!route.gateway().none())
        parts << tr("Gateway: %1").arg(QString::fromStdString(net::AddressText(route.gateway())));
    // Index 0 means no interface, so the part is left out rather than shown as "0".
    if (route.ifIndex() != 0)
        parts << tr("Interface: %1").arg(QString::fromStdString(InterfaceName(state, route.ifIndex())));
    if (!route.source.none())
        parts << tr("Source address: %1").arg(QString::fromStdString(net::AddressText(route.source)));
    if (route.type != net::RouteType::Unicast)
        parts << tr("Type: %1").arg(QString::fromStdString(net::RouteNames::type(route.type)));
    lines << parts.join(QStringLiteral(" \u00b7 "));
    showAnswer(lines.join(QLatin1Char('\n')));
    // A copy is kept, since found ends with this call while the clear button may need the route
    // later.
    answered_ = found.matched;
    showInList(found.matched);
}
