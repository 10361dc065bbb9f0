#include "widgets/ListView.h"

#include "base/HugePages.h"
#include "base/MoveInPlace.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>
#include <stdexcept>

namespace {

// Where `id` stands in [first, last), which `less` orders; -1 when it is not there.
int PlaceOf(std::vector<RowId>::const_iterator first, std::vector<RowId>::const_iterator last, RowId id,
            const RowListModel::Less &less)
{
    auto it = std::lower_bound(first, last, id, less);
    for (; it != last && !less(id, *it); ++it) {
        if (*it == id)
            return int(it - first);
    }
    // Rows the order cannot tell apart: look everywhere.
    auto found = std::find(first, last, id);
    return found == last ? -1 : int(found - first);
}

// The column header's model: the list's columns and their headings, no rows.
class ColumnHeadings : public QAbstractTableModel {
public:
    ColumnHeadings(QAbstractItemModel *rows, QObject *parent) : QAbstractTableModel(parent), rows_(rows)
    {
        connect(rows, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }
    int rowCount(const QModelIndex &) const override { return 0; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : rows_->columnCount(); }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return rows_->headerData(section, orientation, role);
    }

private:
    QAbstractItemModel *rows_;
};

} // namespace

RowListModel::RowListModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent), headers_(std::move(headers))
{
}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int RowListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(headers_.size());
}

std::string RowListModel::cell(RowId id, int column) const
{
    const auto found = texts_.find(id);
    return found == texts_.end() || column < 0 || column >= kCells ? std::string() : found->second[std::size_t(column)];
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount() || index.row() >= count())
        return {};
    if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
        if (!notes_.empty()) {
            if (const auto note = notes_.find(idAt(index.row())); note != notes_.end())
                return QString::fromStdString(note->second);
        }
        if (role == Qt::AccessibleDescriptionRole)
            return {};
    } else if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    const std::string text = this->text(index.row(), index.column());
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headers_.size())
        return headers_[section];
    return {};
}

void RowListModel::clear()
{
    if (!bulk_)
        beginResetModel();
    next_ = 0;
    free_.clear();
    source_.clear();
    order_.clear();
    order_.shrink_to_fit();
    texts_.clear();
    notes_.clear();
    clearRows();
    sortColumn_ = -1;
    if (!bulk_)
        endResetModel();
}

void RowListModel::reserve(std::size_t rows)
{
    ReserveHuge(source_, rows);
    reserveRows(rows);
}

RowId RowListModel::newId()
{
    if (!free_.empty()) {
        const RowId id = free_.back();
        free_.pop_back();
        return id;
    }
    if (next_ == UINT32_MAX)
        throw std::length_error("list too large");
    return next_++;
}

void RowListModel::appendRow(std::string_view caption, std::string_view sub0, std::string_view sub1,
                             std::string_view sub2, std::string_view note)
{
    const RowId id = newId();
    texts_.insert_or_assign(id, std::array<std::string, kCells>{std::string(caption), std::string(sub0),
                                                                std::string(sub1), std::string(sub2)});
    appendId(id);
    if (!note.empty())
        notes_.insert_or_assign(id, std::string(note));
}

void RowListModel::appendId(RowId id)
{
    const int at = count();
    if (!bulk_)
        beginInsertRows({}, at, at);
    source_.push_back(id);
    if (sorted())
        order_.push_back(id);
    if (!bulk_)
        endInsertRows();
}

void RowListModel::columnChanged(int column)
{
    if (!bulk_ && count() > 0)
        emit dataChanged(index(0, column), index(count() - 1, column), {Qt::DisplayRole});
}

void RowListModel::sortRows(int column, const Less &less, const SortKey &key)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<RowId> ids;
    ids.reserve(std::size_t(before.size()));
    for (const QModelIndex &index : before)
        ids.push_back(idAt(index.row()));
    // From source order, so rows that sort equal stand as the source lists them.
    order_ = source_;
    if (key) {
        std::vector<std::uint64_t> keys(next_);
        std::vector<bool> keyed(next_);
        for (RowId id : source_) {
            if (const auto k = key(id)) {
                keys[id] = *k;
                keyed[id] = true;
            }
        }
        std::stable_sort(order_.begin(), order_.end(), [&](RowId a, RowId b) {
            return keyed[a] && keyed[b] ? keys[a] < keys[b] : less(a, b);
        });
    } else {
        std::stable_sort(order_.begin(), order_.end(), less);
    }
    sortColumn_ = column;
    if (!before.isEmpty()) {
        // A handful of indexes: looked for one by one rather than through a table of every row.
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const auto at = std::find(order_.begin(), order_.end(), ids[std::size_t(i)]);
            after.append(index(int(at - order_.begin()), before[i].column()));
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Takes the removed rows out of `order`, which `less` orders, and puts the
// added ones (already stored) in their places, moving each stretch between
// changes once, without a second copy of the order.
void RowListModel::changeOrder(std::vector<RowId> &order, const std::vector<RowId> &removed, std::vector<RowId> added,
                               const Less &less)
{
    std::vector<std::size_t> gone;
    gone.reserve(removed.size());
    for (RowId id : removed)
        gone.push_back(std::size_t(PlaceOf(order.begin(), order.end(), id, less)));
    std::sort(gone.begin(), gone.end());
    std::sort(added.begin(), added.end(), less);
    std::vector<std::size_t> at(added.size());
    for (std::size_t i = 0; i < added.size(); ++i)
        at[i] = std::size_t(std::upper_bound(order.begin(), order.end(), added[i], less) - order.begin());

    // One gap per row put in (before a removal at the same place) and one
    // per row taken out, in order.
    std::vector<Gap> gaps;
    std::vector<RowId> putIn;
    gaps.reserve(gone.size() + added.size());
    putIn.reserve(gaps.capacity());
    std::size_t g = 0;
    std::size_t a = 0;
    while (g < gone.size() || a < added.size()) {
        if (a < added.size() && (g == gone.size() || at[a] <= gone[g])) {
            gaps.push_back({at[a], at[a], 1});
            putIn.push_back(added[a++]);
        } else {
            gaps.push_back({gone[g], gone[g] + 1, 0});
            putIn.push_back(0);
            ++g;
        }
    }
    MoveInPlace(order, gaps, [&](std::size_t gap, std::size_t room) {
        if (gaps[gap].count)
            order[room] = putIn[gap];
    });
}

std::vector<RowId> RowListModel::idsAt(const QModelIndexList &indexes, const std::vector<RowId> &shown)
{
    std::vector<RowId> ids;
    ids.reserve(std::size_t(indexes.size()));
    for (const QModelIndex &index : indexes)
        ids.push_back(shown[std::size_t(index.row())]);
    return ids;
}

void RowListModel::movePersistent(const QModelIndexList &persistent, const std::vector<RowId> &ids,
                                  const std::function<int(RowId)> &rowOf)
{
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const int row = rowOf(ids[std::size_t(i)]);
        moved.append(row >= 0 ? index(row, persistent[i].column()) : QModelIndex());
    }
    changePersistentIndexList(persistent, moved);
}

void RowListModel::release(const std::vector<RowId> &removed)
{
    for (RowId id : removed) {
        free_.push_back(id);
        if (!notes_.empty())
            notes_.erase(id);
        if (!texts_.empty())
            texts_.erase(id);
    }
}

void RowListModel::placeBatch(const std::vector<RowId> &removed, const std::vector<RowId> &ids,
                              const Less &sourceLess, const Less &shownLess)
{
    if (removed.empty() && ids.empty())
        return;
    const Less displayLess = sorted() ? Less([&](RowId a, RowId b) {
        return shownLess(a, b) || (!shownLess(b, a) && sourceLess(a, b));
    })
                                      : sourceLess;
    const int before = count();
    const int after = before - int(removed.size()) + int(ids.size());
    std::vector<RowId> &shown = sorted() ? order_ : source_;

    // Added rows first come in at the end, so the view's rows outnumber
    // neither the old list nor the new one.
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        source_.insert(source_.end(), ids.begin(), ids.begin() + (after - before));
        if (sorted())
            order_.insert(order_.end(), ids.begin(), ids.begin() + (after - before));
        endInsertRows();
    }

    // The vertical header holds default rows only, so it has nothing to map
    // again; telling it the layout change is across columns spares it a pass
    // over every row.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::HorizontalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    const std::vector<RowId> persistentIds = idsAt(persistent, shown);

    std::vector<RowId> gone = removed;
    std::sort(gone.begin(), gone.end());
    // The placeholders at the end go too, before the rows are placed.
    if (after > before) {
        source_.resize(std::size_t(before));
        if (sorted())
            order_.resize(std::size_t(before));
    }
    changeOrder(source_, removed, ids, sourceLess);
    if (sorted())
        changeOrder(order_, removed, ids, displayLess);
    // Rows that go while the list gets shorter stand at the end until
    // they are taken out below.
    for (std::size_t i = 0; int(shown.size()) < before; ++i)
        shown.push_back(removed[i]);

    movePersistent(persistent, persistentIds, [&](RowId id) {
        return std::binary_search(gone.begin(), gone.end(), id) ? -1
                                                                 : PlaceOf(shown.begin(), shown.begin() + after, id, displayLess);
    });
    emit layoutChanged({}, QAbstractItemModel::HorizontalSortHint);

    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        shown.resize(std::size_t(after));
        endRemoveRows();
    }
    release(removed);
}

int RowListModel::rowOfId(RowId id) const
{
    const std::vector<RowId> &shown = sorted() ? order_ : source_;
    const auto found = std::find(shown.begin(), shown.end(), id);
    return found == shown.end() ? -1 : int(found - shown.begin());
}

void RowListModel::keepRows(const std::function<bool(RowId)> &keep)
{
    const int before = count();
    std::vector<bool> gone(next_);
    std::vector<RowId> removed;
    for (RowId id : source_) {
        if (!keep(id)) {
            gone[id] = true;
            removed.push_back(id);
        }
    }
    if (removed.empty())
        return;
    const int after = before - int(removed.size());
    std::vector<RowId> &shown = sorted() ? order_ : source_;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::HorizontalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    const std::vector<RowId> persistentIds = idsAt(persistent, shown);
    const auto isGone = [&](RowId id) { return bool(gone[id]); };
    source_.erase(std::remove_if(source_.begin(), source_.end(), isGone), source_.end());
    if (sorted())
        order_.erase(std::remove_if(order_.begin(), order_.end(), isGone), order_.end());
    // The rows taken out stand at the end until the views are told below.
    shown.insert(shown.end(), removed.begin(), removed.end());
    std::vector<int> rowOf(next_, -1);
    for (int row = 0; row < after; ++row)
        rowOf[shown[std::size_t(row)]] = row;
    movePersistent(persistent, persistentIds, [&](RowId id) { return rowOf[id]; });
    emit layoutChanged({}, QAbstractItemModel::HorizontalSortHint);

    beginRemoveRows({}, after, before - 1);
    shown.resize(std::size_t(after));
    endRemoveRows();
    release(removed);
}

void RowListModel::beginBulk()
{
    if (bulk_++ == 0)
        beginResetModel();
}

void RowListModel::endBulk()
{
    if (--bulk_ == 0)
        endResetModel();
}

ListView::ListView(QStringList headers, QWidget *parent) : ListView(new RowListModel(std::move(headers)), parent)
{
}

ListView::ListView(RowListModel *model, QWidget *parent) : QTableView(parent), model_(model)
{
    model_->setParent(this);
    setModel(model_);
    // A report list: no grid, no row numbers, whole rows selected one at a
    // time, Tab leaving the list.
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A row at a time: the top row is the scroll bar's value, read without
    // the header working out where every row of a long list starts.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The model's layout changes move rows, never columns: the column header
    // has nothing to redo for them, and would paint itself again each time.
    // It reads the columns from a model of its own, which has no rows.
    header()->setModel(new ColumnHeadings(model_, this));
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setHighlightSections(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    fitRowHeight();
    geometryLater_.setSingleShot(true);
    geometryLater_.setInterval(1000);
    connect(&geometryLater_, &QTimer::timeout, this, [this] { updateGeometries(); });
}

void ListView::fitRowHeight()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
    QTableView::changeEvent(event);
}

// Up, Down, Page Up, Page Down, Home and End move between rows; Left and
// Right scroll sideways.
QModelIndex ListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    switch (cursorAction) {
    case MoveHome:
        return model_->index(0, std::max(current.column(), 0));
    case MoveEnd:
        return model_->index(model_->count() - 1, std::max(current.column(), 0));
    case MoveLeft:
    case MoveRight: {
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(bar->value() + (cursorAction == MoveLeft ? -bar->singleStep() : bar->singleStep()));
        return current;
    }
    default:
        return QTableView::moveCursor(cursorAction, modifiers);
    }
}

int ListView::Selected() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::Select(int row)
{
    QModelIndex index = model_->index(row, 0);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setCurrentIndex(index);
}

void ListView::showAtTop(int row)
{
    // The scroll range follows the rows only at the next layout; bring it up to date first.
    updateGeometries();
    scrollTo(model_->index(row, std::max(columnAt(0), 0)), QAbstractItemView::PositionAtTop);
}

int ListView::topRow() const
{
    return model_->count() > 0 ? std::min(verticalScrollBar()->value(), model_->count() - 1) : -1;
}

std::vector<RowId> ListView::shownIds() const
{
    std::vector<RowId> ids;
    const int top = topRow();
    const int rows = viewport()->height() / std::max(verticalHeader()->defaultSectionSize(), 1) + 1;
    for (int row = top; row >= 0 && row < model_->count() && int(ids.size()) < rows; ++row)
        ids.push_back(model_->idAt(row));
    return ids;
}

void ListView::KeepingTopRow(const std::function<void()> &change)
{
    const int top = topRow();
    const std::vector<RowId> shown = shownIds();
    // The rows shown, as persistent indexes: the model moves them with its rows.
    std::vector<QPersistentModelIndex> rows;
    for (int row = top; row >= 0 && row < model_->count() && rows.size() < 64; ++row)
        rows.emplace_back(model_->index(row, 0));
    change();
    for (const QPersistentModelIndex &row : rows) {
        if (row.isValid()) {
            if (row.row() != top)
                showAtTop(row.row());
            break;
        }
    }
    // Changes out of sight leave the rows on screen as they were: no need to
    // paint them again (in a long list that is most changes).
    quietLayout_ = isVisible() && !shown.empty() && shownIds() == shown;
}

void ListView::doItemsLayout()
{
    if (!quietLayout_) {
        QTableView::doItemsLayout();
        return;
    }
    quietLayout_ = false;
    // The scroll range follows the row count; working it out has the header
    // place every row again, so in a long list under a stream of changes it
    // is done at most once a second.
    if (!geometryLater_.isActive())
        geometryLater_.start();
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
}

std::vector<std::string> ListView::textsOf(int row) const
{
    std::vector<std::string> texts;
    for (int column = 0; column < RowListModel::kCells; ++column)
        texts.push_back(model_->text(row, column));
    return texts;
}

// The row with these texts closest to `near`, or -1.
int ListView::rowOfTexts(const std::vector<std::string> &texts, int near) const
{
    const int count = model_->count();
    for (int distance = 0; distance < count; ++distance) {
        for (int row : {near - distance, near + distance}) {
            if (row >= 0 && row < count && textsOf(row) == texts)
                return row;
        }
        if (near - distance < 0 && near + distance >= count)
            break;
    }
    return -1;
}

void ListView::RefillKeeping(const std::function<void()> &refill, const std::function<void(int column)> &resort)
{
    const int column = model_->sortColumn();
    const int selected = Selected();
    const std::vector<std::string> selectedTexts = selected >= 0 ? textsOf(selected) : std::vector<std::string>();
    const int top = topRow();
    const std::vector<std::string> topTexts = top >= 0 ? textsOf(top) : std::vector<std::string>();

    refill();
    if (column >= 0)
        resort(column);
    if (selected >= 0) {
        const int row = rowOfTexts(selectedTexts, selected);
        if (row >= 0) {
            selectionModel()->select(model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
        }
    }
    if (top < 0)
        return;
    const int newTop = rowOfTexts(topTexts, top);
    if (model_->count() > 0)
        showAtTop(newTop >= 0 ? newTop : std::min(top, model_->count() - 1));
}
