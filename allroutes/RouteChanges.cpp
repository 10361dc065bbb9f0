// Add…, Edit…, Delete and Undo on the page of every route: each builds the
// route tool's lines, runs them the way every route command runs and offers
// the lines that put the change back.
#include "allroutes/AllRoutesPage.h"

#include "allroutes/AllRouteModel.h"
#include "allroutes/InterfaceOffers.h"
#include "allroutes/RouteDialog.h"
#include "allroutes/RouteSentence.h"
#include "allroutes/StoredRoutes.h"
#include "allroutes/UndoOffer.h"
#include "allroutes/UndoPlan.h"
#include "platform/NetworkSource.h"
#include "platform/RoutesNow.h"
#include "routes/RouteCommands.h"
#include "widgets/Dialogs.h"
#include "widgets/Labels.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

using allroutes::RouteFields;

namespace {

// A route the tool can change: one of its types, one next hop at most.
bool Changeable(const net::Route &route)
{
    // Several next hops rule a route out because the edit form holds one gateway and one
    // interface. Deleting asks for the type alone, so a multipath route can still be deleted.
    return allroutes::ToolType(route.type) && route.hops.size() <= 1;
}

bool Multipath(const net::Route &route)
{
    return route.hops.size() > 1;
}

std::vector<std::string> NamesOf(const std::vector<allroutes::InterfaceOffer> &offers)
{
    std::vector<std::string> names;
    for (const allroutes::InterfaceOffer &offer : offers)
        names.push_back(offer.name);
    return names;
}

QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

// The button only mirrors the action: a click triggers it, and its enabled state follows
// enabledChanged. The state at creation is not copied, so the connections must exist before
// updateChangeActions first disables an action. The accessible name drops the mnemonic mark and
// the ellipsis, so "&Add…" is read as "Add".
QPushButton *ChangeButton(QAction *action, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    button->setObjectName(name);
    // The page's controls read in the filter's size, not the tab captions'.
    button->setFont(SansFont(9));
    button->setAccessibleName(action->text().remove(QLatin1Char('&')).remove(QStringLiteral("…")));
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    return button;
}

// Gives 0 when no offer has the name, which also covers a route without an interface. The cell
// texts treat index 0 as no interface too.
std::uint32_t IndexOfName(const std::vector<allroutes::InterfaceOffer> &offers, const std::string &name)
{
    for (const allroutes::InterfaceOffer &offer : offers) {
        if (offer.name == name)
            return offer.index;
    }
    return 0;
}

} // namespace

// Builds the three actions once and uses them for the list's keys and for the buttons, so that one
// enabled state governs both. The selection and row signals are connected after the buttons exist,
// and the closing updateChangeActions sets the first state.
void AllRoutesPage::layOutChanges(QWidget *beside)
{
    auto *separator = new QAction(routes);
    separator->setSeparator(true);
    routes->addAction(separator);
    addAction = new QAction(tr("&Add…"), routes);
    addAction->setShortcut(QKeySequence(Qt::Key_Insert));
    editAction = new QAction(tr("&Edit…"), routes);
    editAction->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    deleteAction = new QAction(tr("&Delete"), routes);
    deleteAction->setShortcut(QKeySequence::Delete);
    for (QAction *action : {addAction, editAction, deleteAction}) {
        // The keys work only while the list itself has the focus, so Delete or Return pressed in
        // another control of the page does not reach these actions.
        action->setShortcutContext(Qt::WidgetShortcut);
        routes->addAction(action);
    }
    connect(addAction, &QAction::triggered, this, &AllRoutesPage::addRoute);
    connect(editAction, &QAction::triggered, this, &AllRoutesPage::editRoute);
    connect(deleteAction, &QAction::triggered, this, &AllRoutesPage::deleteRoutes);
    connect(routes, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click calls editRoute directly and not through the action, so the action's
        // state has to be asked here.
        if (editAction->isEnabled())
            editRoute();
    });

    auto *buttons = new QVBoxLayout;
    addButton = ChangeButton(addAction, QStringLiteral("addRouteButton"), beside);
    editButton = ChangeButton(editAction, QStringLiteral("editRouteButton"), beside);
    deleteButton = ChangeButton(deleteAction, QStringLiteral("deleteRoutesButton"), beside);
    for (QPushButton *button : {addButton, editButton, deleteButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    // The cast is unchecked: the widget passed in must already have a box layout.
    static_cast<QBoxLayout *>(beside->layout())->addLayout(buttons);

    connect(routes->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The user chose other rows: a route still to select is no longer wanted.
        if (!selecting_)
            toSelect_.clear();
        updateChangeActions();
    });
    // Rows that go take their selection with them without a word from the
    // selection model: the buttons are told by the rows themselves.
    connect(rows, &QAbstractItemModel::modelReset, this, &AllRoutesPage::updateChangeActions);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &AllRoutesPage::updateChangeActions);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &AllRoutesPage::updateChangeActions);
    connect(rows, &QAbstractItemModel::dataChanged, this, &AllRoutesPage::updateChangeActions);
    updateChangeActions();
}

// Edit needs exactly one route, Delete at least one, and each of them of a type the tool handles.
// The test for an empty selection is needed because all_of is true for an empty range.
void AllRoutesPage::updateChangeActions()
{
    const std::vector<net::Route> selected = selectedRoutes();
    editAction->setEnabled(selected.size() == 1 && Changeable(selected.front()));
    deleteAction->setEnabled(!selected.empty() &&
                             std::all_of(selected.begin(), selected.end(),
                                         [](const net::Route &route) { return allroutes::ToolType(route.type); }));
}

std::vector<net::Route> AllRoutesPage::selectedRoutes() const
{
    QModelIndexList selected = routes->selectionModel()->selectedRows();
    // The selection model gives the rows in no promised order. Sorting makes the question, the
    // deletions and the status text follow the list from top to bottom.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    // The routes are held by value, so callers can keep them while the list changes under an open
    // dialog or a running command.
    std::vector<net::Route> chosen;
    for (const QModelIndex &index : selected)
        chosen.push_back(rows->route(rows->idAt(index.row())));
    return chosen;
}

std::string AllRoutesPage::interfaceName(std::uint32_t ifIndex) const
{
    return allroutes::OfferedName(net::CurrentSource().current(), ifIndex);
}

bool AllRoutesPage::stored(const net::Route &route) const
{
    return allroutes::IsStored(route, interfaceName(route.ifIndex()), PersistentStorePath());
}

// True only for an outcome of Done. The text is filled in either way, so a caller can report it
// after a false.
bool AllRoutesPage::run(const std::vector<std::string> &command, std::string &text)
{
    const CommandOutcome outcome = RunRouteCommand(command, routeLists);
    text = outcome.text;
    return outcome.kind == CommandOutcome::Done;
}

std::optional<RouteFields> AllRoutesPage::runDialogLine(RouteDialog &dialog)
{
    // The dialog stays open while its line runs and shows a refusal itself;
    // the status line says it too.
    dialog.runLine = [this](const std::vector<std::string> &command) {
        const CommandOutcome outcome = RunRouteCommand(command, routeLists);
        if (outcome.kind != CommandOutcome::Done)
            emit statusText(Text(outcome.text));
        return outcome;
    };
    // runLine must be set before the dialog runs, since without it the dialog accepts without
    // running anything. Once runDialog returns true, the line has therefore already succeeded, and
    // the fields describe a change that has been made.
    if (!runDialog(dialog))
        return std::nullopt;
    return dialog.form().fields();
}

// The dialog runs the line itself; what follows happens only after success. The route is then
// looked up as it now stands, and the undo plan is built from that result and not from the typed
// text alone.
void AllRoutesPage::addRoute()
{
    std::vector<allroutes::InterfaceOffer> offers = allroutes::InterfaceOffers(net::CurrentSource().current());
    RouteDialog dialog(allroutes::RouteForm(allroutes::RouteForm::Mode::Add, rows->names(), NamesOf(offers)), offers, this);
    const auto route = runDialogLine(dialog);
    if (!route)
        return;
    emit statusText(tr("Added %1").arg(Text(allroutes::RouteSentence(*route, rows->names()))));
    const net::Route made = madeRoute(*route);
    allroutes::UndoPlan plan;
    plan.lines = {allroutes::ExactDeleteLine(allroutes::FieldsOf(made, route->ifName, route->keep))};
    // The true means the route must still be in its place when Undo runs; otherwise undoLast
    // leaves the table alone.
    plan.expected = {{made, true}};
    undo->offer(std::move(plan), tr("Undone: %1 deleted again").arg(sentence(made)));
    showRoutes({made});
}

void AllRoutesPage::editRoute()
{
    const std::vector<net::Route> selected = selectedRoutes();
    // The same test as for the action's state, repeated so that the method holds its own
    // precondition whoever calls it.
    if (selected.size() != 1 || !Changeable(selected.front()))
        return;
    // A reference into the local copy, which stays valid and unchanged while the dialog is open.
    const net::Route &old = selected.front();
    const std::string ifName = interfaceName(old.ifIndex());
    // Asked before the dialog runs its line, because the undo plan needs to know whether the old
    // route was stored before the edit.
    const bool wasStored = stored(old);
    std::vector<allroutes::InterfaceOffer> offers = allroutes::InterfaceOffers(net::CurrentSource().current());
    allroutes::RouteForm form(allroutes::RouteForm::Mode::Edit, rows->names(), NamesOf(offers));
    form.values.destination = Text(net::PrefixText(old.destination));
    form.values.gateway = old.gateway().unspecified() ? QString() : Text(net::AddressText(old.gateway()));
    // A type without a next hop leaves the interface field empty, even if the route carries an
    // index.
    form.values.interfaceName = allroutes::HasNextHop(old.type) ? Text(ifName) : QString();
    form.values.metric = QString::number(old.metric);
    // The main table is shown as an empty field, whose placeholder reads "main"; another table is
    // given by number, so table 100 appears as "100".
    form.values.table = old.table == net::MainTable ? QString() : QString::number(old.table);
    form.values.type = Text(net::RouteNames::type(old.type));
    form.values.keep = wasStored;
    form.values.onLink = allroutes::FieldsOf(old, ifName, wasStored).onLink;
    // What the fields do not show stays as it was.
    form.protocol = old.protocol;
    form.source = old.source;
    RouteDialog dialog(std::move(form), offers, this);
    const auto route = runDialogLine(dialog);
    if (!route)
        return;
    emit statusText(tr("Changed %1 to %2")
                        .arg(Text(allroutes::RouteSentence(old, rows->routeText())),
                             Text(allroutes::RouteSentence(*route, rows->names()))));
    const net::Route made = madeRoute(*route);
    allroutes::UndoPlan plan;
    // CHANGE back would leave the old route stored: a route stored by the
    // edit alone is deleted, with its line, and the old one added again.
    if (route->keep && !wasStored)
        plan.lines = {allroutes::ExactDeleteLine(allroutes::FieldsOf(made, route->ifName, true)),
                      allroutes::AddLine(allroutes::FieldsOf(old, ifName, false))};
    else
        plan.lines = {allroutes::ChangeLine(allroutes::FieldsOf(old, ifName, wasStored))};
    // The route the edit made is what goes, and the old one's place, when it
    // moved, is free for it to come back to.
    plan.expected = {{made, true}};
    if (!allroutes::SamePlace(old, made))
        plan.expected.push_back({old, false});
    // undoLast passes these to showRoutes after its lines have run, so that the old route is the
    // one shown.
    plan.restored = {old};
    undo->offer(std::move(plan), tr("Undone: %1 changed back to %2").arg(sentence(made), sentence(old)));
    showRoutes({made});
}

// Each route gets its own command and its own result, so some can be deleted while others are
// refused. Only those actually deleted enter the status text and the undo plan, and of these only
// the ones with at most one next hop can be put back.
void AllRoutesPage::deleteRoutes()
{
    const std::vector<net::Route> selected = selectedRoutes();
    if (selected.empty() || !deleteAction->isEnabled())
        return;
    QStringList listed;
    // Worded before anything is deleted and kept in step with selected: the same position serves
    // the question here and the "Deleted" text later.
    for (const net::Route &route : selected)
        listed.append(Text(allroutes::RouteSentence(route, rows->routeText())));
    const QString question = selected.size() == 1
                                 ? tr("Delete the route %1?").arg(listed.front())
                                 : tr("Delete these %1 routes?").arg(selected.size()) + QStringLiteral("\n") +
                                       listed.join(QLatin1Char('\n'));
    if (MessageDlgWarning(question) != DialogAnswer::Ok)
        return;
    allroutes::UndoPlan putBack;
    QStringList deleted, notBack;
    QString refusal;
    for (std::size_t at = 0; at < selected.size(); ++at) {
        const net::Route &route = selected[at];
        const std::string ifName = interfaceName(route.ifIndex());
        // Has to be asked before the delete line runs. The answer goes into the fields used both
        // to delete the route and to add it again.
        const bool wasStored = stored(route);
        const RouteFields fields = allroutes::FieldsOf(route, ifName, wasStored);
        std::string text;
        if (!run(allroutes::DeleteLine(fields), text)) {
            refusal = Text(text);
            // A refused route gets no undo line, and the remaining routes are still tried.
            continue;
        }
        deleted.append(listed[at]);
        // Named by its destination alone: its next hops were told just before.
        if (Multipath(route))
            notBack.append(route.table == net::MainTable
                               ? Text(net::PrefixText(route.destination))
                               : Text(net::PrefixText(route.destination) + " table " + rows->names().table(route.table)));
        else {
            putBack.lines.push_back(allroutes::AddLine(fields));
            // The false asks for the opposite of addRoute's plan: the place must still be free
            // when Undo comes to add the route again.
            putBack.expected.push_back({route, false});
            putBack.restored.push_back(route);
        }
    }
    QStringList said;
    if (!deleted.isEmpty())
        said.append(deleted.size() == 1 ? tr("Deleted %1").arg(deleted.front())
                                        : tr("Deleted %1 routes: %2").arg(deleted.size()).arg(deleted.join(QStringLiteral("; "))));
    if (!refusal.isEmpty())
        said.append(refusal);
    if (!notBack.isEmpty())
        said.append(tr("Undo cannot put back %1: the route tool does not add routes with several next hops")
                        .arg(notBack.join(QStringLiteral("; "))));
    emit statusText(said.join(QStringLiteral(". ")));
    QStringList back;
    // The sentences are taken from the plan before it is moved into the offer below, after which
    // its list can no longer be relied on.
    for (const net::Route &route : putBack.restored)
        back.append(sentence(route));
    const QString undone = back.size() == 1 ? tr("Undone: %1 put back").arg(back.front())
                                            : tr("Undone: %1 routes put back: %2").arg(back.size()).arg(back.join(QStringLiteral("; ")));
    undo->offer(std::move(putBack), undone);
    showRoutes({});
}

QString AllRoutesPage::sentence(const net::Route &route) const
{
    return Text(allroutes::RouteSentence(route, rows->routeText()));
}

net::Route AllRoutesPage::madeRoute(const RouteFields &fields)
{
    // Completed must leave a table set, because it is dereferenced below without a test. The
    // completed fields only direct the lookup; MadeRoute receives the fields as they were given.
    const RouteFields full = allroutes::Completed(fields);
    // The tool has ended, and the kernel told its change as it made it: the
    // source, brought up to date, holds the route without a read of a long table.
    const net::Snapshot &state = net::CurrentSource().current();
    const std::uint32_t ifIndex = IndexOfName(allroutes::InterfaceOffers(state), fields.ifName);
    return allroutes::MadeRoute(fields, ifIndex, net::RoutesIn(state, *full.table, {full.destination}));
}

// Why Undo leaves the table alone: what someone else changed since.
QString AllRoutesPage::changeText(const allroutes::PlaceChange &change) const
{
    using Kind = allroutes::PlaceChange::Kind;
    // Gone and Replaced return from within the switch. Taken leaves it for the last return, so the
    // function ends with a text whatever the kind.
    switch (change.kind) {
    case Kind::Gone:
        return tr("%1 is no longer in the table").arg(sentence(change.expected));
    case Kind::Replaced:
        return tr("%1 has been replaced by %2").arg(sentence(change.expected), sentence(change.found));
    case Kind::Taken:
        break;
    }
    return tr("%1 has been added since, in the place of %2").arg(sentence(change.found), sentence(change.expected));
}

// Undo works in three steps: read the places the plan depends on, compare them with what the plan
// expects, and run the lines only if nothing differs. A single difference stops the whole plan, so
// it is never begun on a table that is already known to have changed.
void AllRoutesPage::undoLast()
{
    if (!undo->offered())
        return;
    const QString undone = undo->undone();
    const allroutes::UndoPlan plan = undo->take();
    // Read again now, each table once: the list may be a moment behind the kernel.
    std::map<std::pair<net::Family, std::uint32_t>, std::vector<net::Prefix>> tables;
    // Places are grouped by family and table: two IPv4 routes and one IPv6 route from the main
    // table make two reads, the first with two destinations.
    for (const allroutes::ExpectedPlace &place : plan.expected)
        tables[{place.route.family(), place.route.table}].push_back(place.route.destination);
    std::vector<net::Route> now;
    QString unread;
    for (const auto &[table, destinations] : tables) {
        std::vector<net::Route> read;
        // A result other than 0 is an errno value, which strerror puts into words.
        if (const int error = net::CurrentSource().routesNow(table.second, destinations, read))
            unread = tr("the routing table could not be read: %1").arg(Text(std::strerror(error)));
        now.insert(now.end(), read.begin(), read.end());
    }
    QStringList changes;
    for (const allroutes::ExpectedPlace &place : plan.expected) {
        if (const auto change = allroutes::ChangeAt(place, now))
            changes.append(changeText(*change));
    }
    // A failed read makes routes look gone that may still be there, so the differences found are
    // replaced by the read error.
    if (!unread.isEmpty())
        changes = {unread};
    if (!changes.isEmpty()) {
        emit statusText(tr("Not undone: %1").arg(changes.join(QStringLiteral("; "))));
        return;
    }
    QStringList refusals;
    // The order matters: after an edit that stored the route, the delete line comes before the
    // line that adds the old one. A refusal is collected and the next line still runs.
    for (const std::vector<std::string> &line : plan.lines) {
        std::string text;
        if (!run(line, text))
            refusals.append(Text(text));
    }
    emit statusText(refusals.isEmpty() ? undone : tr("Undo failed: %1").arg(refusals.join(QStringLiteral("; "))));
    // Empty after undoing an addition, where no route comes back to be shown.
    showRoutes(plan.restored);
}
