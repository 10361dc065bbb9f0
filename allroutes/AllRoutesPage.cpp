#include "allroutes/AllRoutesPage.h"

#include "allroutes/AllRouteModel.h"
#include "allroutes/IpRouteLine.h"
#include "allroutes/LookupForm.h"
#include "allroutes/RouteDialog.h"
#include "allroutes/UndoOffer.h"
#include "platform/NetworkSource.h"
#include "platform/RuleText.h"
#include "widgets/Labels.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How long a route a change made waits to be selected once listed.
constexpr int kSelectWithinMs = 2000;

// The selected rows that are kept through a refill: a few are enough to
// find the user's place again; a select-all of a million is not remembered.
constexpr int kKeptSelection = 256;

// The filter's reason, in the user's language: the filter says it in one of
// a few fixed English forms around the word it could not read.
QString ProblemText(const std::string &problem)
{
    static const QRegularExpression needsValue(QStringLiteral("^\u201c(.*)\u201d needs a value after it$"));
    static const QRegularExpression isNot(QStringLiteral("^\u201c(.*)\u201d is not (.*)$"));
    const QString text = QString::fromStdString(problem);
    if (const auto match = needsValue.match(text); match.hasMatch())
        return AllRoutesPage::tr("\u201c%1\u201d needs a value after it").arg(match.captured(1));
    const auto match = isNot.match(text);
    if (!match.hasMatch())
        return text;
    const QString word = match.captured(1);
    const QString what = match.captured(2);
    if (what == QLatin1String("an address"))
        return AllRoutesPage::tr("\u201c%1\u201d is not an address").arg(word);
    if (what == QLatin1String("a table"))
        return AllRoutesPage::tr("\u201c%1\u201d is not a table").arg(word);
    if (what == QLatin1String("a protocol"))
        return AllRoutesPage::tr("\u201c%1\u201d is not a protocol").arg(word);
    if (what == QLatin1String("a metric"))
        return AllRoutesPage::tr("\u201c%1\u201d is not a metric").arg(word);
    if (what == QLatin1String("a scope"))
        return AllRoutesPage::tr("\u201c%1\u201d is not a scope").arg(word);
    if (what == QLatin1String("a route type"))
        return AllRoutesPage::tr("\u201c%1\u201d is not a route type").arg(word);
    return text;
}

} // namespace

AllRoutesPage::AllRoutesPage(QWidget *parent, Build build) : QWidget(parent)
{
    undo = new UndoOffer(this);
    runDialog = [](RouteDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    if (build == Build::Now)
        buildControls();
}

void AllRoutesPage::buildControls()
{
    if (!filterField)
        layOut();
}

// Built before the page is shown, so its controls show with it.
void AllRoutesPage::setVisible(bool visible)
{
    if (visible)
        buildControls();
    QWidget::setVisible(visible);
}

void AllRoutesPage::layOut()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto *filterRow = new QHBoxLayout;
    auto *filterLabel = new QLabel(tr("&Filter:"), this);
    filterLabel->setFont(SansFont(9));
    filterField = new QLineEdit(this);
    filterField->setObjectName(QStringLiteral("filterField"));
    filterField->setFont(SansFont(9));
    filterField->setPlaceholderText(tr("text, address or prefix, dev NAME, via ADDRESS, table T, proto P, metric N, -4, -6"));
    filterField->setAccessibleName(tr("Filter"));
    filterField->installEventFilter(this);
    filterLabel->setBuddy(filterField);
    shownCount = new QLabel(this);
    shownCount->setObjectName(QStringLiteral("shownCount"));
    shownCount->setFont(SansFont(9));
    shownCount->setAccessibleName(tr("Routes shown"));
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterField, 1);
    filterRow->addWidget(shownCount);
    layout->addLayout(filterRow);
    filterProblem = new QLabel(this);
    filterProblem->setObjectName(QStringLiteral("filterProblem"));
    filterProblem->setFont(SansFont(9));
    filterProblem->setAccessibleName(tr("Filter problem"));
    filterProblem->hide();
    layout->addWidget(filterProblem);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    rows = new AllRouteModel;
    auto *listPane = new QWidget(split);
    auto *listRow = new QHBoxLayout(listPane);
    listRow->setContentsMargins(0, 0, 0, 0);
    routes = new ListView(rows, listPane);
    listRow->addWidget(routes, 1);
    routes->setObjectName(QStringLiteral("allRoutes"));
    routes->setFont(TimesFont(10));
    routes->setAccessibleName(tr("All Routes"));
    routes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    routes->header()->setSortIndicatorShown(true);
    routes->header()->setSortIndicator(-1, Qt::AscendingOrder);
    routes->header()->setStretchLastSection(true);
    fitColumns();
    connect(routes->header(), &QHeaderView::sectionClicked, this, [this](int column) { sortByColumn(column); });
    auto *copy = new QAction(tr("&Copy"), routes);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copySelectedRoutes(); });
    routes->addAction(copy);
    routes->setContextMenuPolicy(Qt::ActionsContextMenu);
    layOutChanges(listPane);

    details = new QTabWidget(split);
    details->setObjectName(QStringLiteral("routeDetails"));
    details->setFont(SansFont(9));
    details->setAccessibleName(tr("Policy rules and route lookup"));
    rules = new ListView({tr("Family"), tr("Priority"), tr("Selector"), tr("Action")}, details);
    rules->setObjectName(QStringLiteral("policyRules"));
    rules->setFont(TimesFont(10));
    rules->setAccessibleName(tr("Policy Rules"));
    rules->header()->setStretchLastSection(true);
    rules->setColumnWidth(0, 50);
    rules->setColumnWidth(1, 70);
    rules->setColumnWidth(2, 250);
    details->addTab(rules, tr("Policy Rules"));
    lookup = new LookupForm(details);
    lookup->setObjectName(QStringLiteral("whichRoute"));
    lookup->setAccessibleName(tr("Which Route?"));
    lookup->showRoute = [this](const net::Route &route) {
        if (select(route))
            return LookupForm::Shown::Selected;
        return filterField->text().trimmed().isEmpty() ? LookupForm::Shown::NotListed
                                                       : LookupForm::Shown::HiddenByFilter;
    };
    lookup->clearFilter = [this] { filterField->clear(); };
    details->addTab(lookup, tr("Which Route?"));
    split->addWidget(listPane);
    split->addWidget(details);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    connect(filterField, &QLineEdit::textChanged, this, &AllRoutesPage::applyFilter);
    setTabOrder(filterField, routes);
    setTabOrder(routes, addButton);
    setTabOrder(addButton, editButton);
    setTabOrder(editButton, deleteButton);
    setTabOrder(deleteButton, details);
}

// Each column as wide as its heading or a typical cell of it, whichever is
// wider, so that all of them fit beside each other in the window's design
// size; a wider cell is cut short, and the user can widen its column.
void AllRoutesPage::fitColumns()
{
    static const char *const typical[] = {"unreachable 198.51.100.0/24", "2001:db8:100::1", "wan1", "1024",
                                          "kernel", "main", "global", "blackhole"};
    const QFontMetrics cells(routes->font());
    const QFontMetrics headings(routes->header()->font());
    // Room for the sort arrow and the cell's margins.
    const int room = headings.height() + 8;
    for (int column = 0; column < rows->columnCount(); ++column) {
        const QString heading = rows->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString cell = column < int(std::size(typical)) ? QString::fromLatin1(typical[column]) : QString();
        routes->setColumnWidth(column, std::max(cells.horizontalAdvance(cell) + 8, headings.horizontalAdvance(heading) + room));
    }
}

// The route pages share a tab widget whose height the window's splitter
// keeps as it was: this page fits in it as the two lists do, its list and
// panes shrinking rather than pushing the splitter.
QSize AllRoutesPage::minimumSizeHint() const
{
    return {100, 80};
}

void AllRoutesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (filled_)
        return;
    filled_ = true;
    // Its icon is a search of the icon theme's folders, the costliest step of
    // building the window: done when the page is first seen, not at start.
    filterField->setClearButtonEnabled(true);
    net::NetworkSource &source = net::CurrentSource();
    fillFrom(source.current());
}

void AllRoutesPage::fillFrom(const net::Snapshot &state)
{
    rows->setInterfaces(state.adapters);
    rows->fill(state);
    sortAgain();
    showRules(state);
    showCount();
}

// The filled list keeps what the user had: the sort, the selected routes
// and the route at the top, found again by what they are.
void AllRoutesPage::refillKeeping(const net::Snapshot &state)
{
    std::vector<net::Route> selected;
    for (const QModelIndex &index : routes->selectionModel()->selectedRows()) {
        if (selected.size() == kKeptSelection)
            break;
        selected.push_back(rows->route(rows->idAt(index.row())));
    }
    const int top = rows->count() > 0 ? std::min(routes->verticalScrollBar()->value(), rows->count() - 1) : -1;
    const std::optional<net::Route> topRoute = top >= 0 ? std::optional(rows->route(rows->idAt(top))) : std::nullopt;
    const int current = routes->currentIndex().isValid() ? routes->currentIndex().row() : -1;
    const std::optional<net::Route> currentRoute =
        current >= 0 ? std::optional(rows->route(rows->idAt(current))) : std::nullopt;

    rows->setInterfaces(state.adapters);
    rows->fill(state);
    sortAgain();

    QItemSelection selection;
    for (const net::Route &route : selected) {
        const int row = rows->rowOf(route);
        if (row >= 0)
            selection.select(rows->index(row, 0), rows->index(row, rows->columnCount() - 1));
    }
    routes->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (currentRoute) {
        if (const int row = rows->rowOf(*currentRoute); row >= 0)
            routes->selectionModel()->setCurrentIndex(rows->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    if (topRoute) {
        const int row = rows->rowOf(*topRoute);
        routes->verticalScrollBar()->setValue(row >= 0 ? row : std::min(top, rows->count() - 1));
    }
    showCount();
}

void AllRoutesPage::showNetworkChanges(net::NetworkSource &source)
{
    if (!filled_)
        return;
    const net::Changes changes = source.changesSince(rows->shownGeneration());
    const net::Snapshot &state = source.current();
    if (changes.interfaces)
        rows->setInterfaces(state.adapters);
    if (changes.rules || changes.interfaces)
        showRules(state);
    bool applied = false;
    // What the rows' changes do to the selection is no choice of the user's.
    selecting_ = true;
    routes->KeepingTopRow([&] { applied = rows->applyChanges(changes, state); });
    if (!applied)
        refillKeeping(state);
    selecting_ = false;
    showCount();
    selectShown();
}

void AllRoutesPage::showRoutes(std::vector<net::Route> shown)
{
    toSelect_ = std::move(shown);
    toSelectUntil_.setRemainingTime(kSelectWithinMs);
    showNetworkChanges(net::CurrentSource());
    updateChangeActions();
}

void AllRoutesPage::selectShown()
{
    if (toSelect_.empty() || !filled_)
        return;
    // Not listed by then (the filter hides it): the selection stays the user's.
    if (toSelectUntil_.hasExpired()) {
        toSelect_.clear();
        return;
    }
    QItemSelection selection;
    int first = -1;
    for (const net::Route &route : toSelect_) {
        const int row = rows->rowOf(route);
        if (row < 0)
            continue;
        selection.select(rows->index(row, 0), rows->index(row, rows->columnCount() - 1));
        if (first < 0)
            first = row;
    }
    // Not listed yet: the source has not told the change so far.
    if (first < 0)
        return;
    toSelect_.clear();
    selecting_ = true;
    routes->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    routes->selectionModel()->setCurrentIndex(rows->index(first, 0), QItemSelectionModel::NoUpdate);
    selecting_ = false;
    routes->scrollTo(rows->index(first, 0), QAbstractItemView::PositionAtCenter);
}

void AllRoutesPage::applyFilter(const QString &text)
{
    const std::string query = text.toStdString();
    auto parsed = allroutes::RouteFilter::Parse(query, rows->names());
    if (const auto *problem = std::get_if<std::string>(&parsed)) {
        filterProblem->setText(ProblemText(*problem));
        filterProblem->show();
        return;
    }
    filterProblem->hide();
    auto &filter = std::get<allroutes::RouteFilter>(parsed);
    if (!filled_)
        return rows->setFilter(std::move(filter));
    if (!rows->narrowTo(filter)) {
        rows->setFilter(std::move(filter));
        refillKeeping(net::CurrentSource().current());
    }
    showCount();
}

void AllRoutesPage::sortByColumn(int column)
{
    // A second click on the column reverses it.
    const Qt::SortOrder order = column == sortColumn_ && rows->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortColumn_ = column;
    rows->sortBy(column, order);
    routes->header()->setSortIndicator(column, order);
}

void AllRoutesPage::sortAgain()
{
    if (sortColumn_ >= 0)
        rows->sortBy(sortColumn_, rows->sortOrder());
}

// The selected rows, in the order shown, as `ip -batch` lines.
void AllRoutesPage::copySelectedRoutes()
{
    QModelIndexList selected = routes->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    std::sort(selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    std::string lines;
    for (const QModelIndex &index : selected) {
        lines += allroutes::IpRouteLine(rows->route(rows->idAt(index.row())), rows->routeText());
        lines += '\n';
    }
    QApplication::clipboard()->setText(QString::fromStdString(lines));
}

void AllRoutesPage::showRules(const net::Snapshot &state)
{
    BulkFill fill(rules);
    for (const net::Rule &rule : state.rules) {
        rules->AddRow(rule.family == net::Family::V6 ? "IPv6" : "IPv4", std::to_string(rule.priority),
                      RuleSelectorText(rule, rows->names()), RuleActionText(rule, rows->names()));
    }
}

void AllRoutesPage::showCount()
{
    shownCount->setText(tr("Routes shown: %1").arg(rows->count()));
}

bool AllRoutesPage::select(const net::Route &route)
{
    const int row = rows->rowOf(route);
    if (row < 0) {
        routes->selectionModel()->clearSelection();
        return false;
    }
    // Selected whatever modifier keys are held: a plain current-index move
    // would toggle or extend the selection with Ctrl or Shift down.
    routes->selectionModel()->setCurrentIndex(rows->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    routes->scrollTo(rows->index(row, 0), QAbstractItemView::PositionAtCenter);
    return true;
}

void AllRoutesPage::focusFilter()
{
    buildControls();
    filterField->setFocus(Qt::ShortcutFocusReason);
    filterField->selectAll();
}

// Esc in the filter field empties it, before any shortcut of the window
// takes the key.
bool AllRoutesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == filterField && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !filterField->text().isEmpty()) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                filterField->clear();
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}
