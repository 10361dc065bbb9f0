#include "widgets/ListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <stdexcept>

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

std::string_view RowListModel::cell(RowId id, int column) const
{
    std::size_t k = std::size_t(id) * kCells + std::size_t(column);
    std::uint32_t begin = k == 0 ? 0 : ends_[k - 1];
    return std::string_view(arena_).substr(begin, ends_[k] - begin);
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= kCells)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
        return {};
    std::string_view text = this->text(index.row(), index.column());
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
    arena_.clear();
    ends_.clear();
    order_.clear();
    if (!bulk_)
        endResetModel();
}

void RowListModel::reserve(std::size_t rows, std::size_t bytes)
{
    arena_.reserve(bytes);
    ends_.reserve(rows * kCells);
    order_.reserve(rows);
}

void RowListModel::appendRow(std::string_view caption, std::string_view sub0,
                             std::string_view sub1, std::string_view sub2)
{
    std::size_t added = caption.size() + sub0.size() + sub1.size() + sub2.size();
    if (arena_.size() + added > UINT32_MAX || order_.size() >= UINT32_MAX)
        throw std::length_error("list too large");
    int row = count();
    if (!bulk_)
        beginInsertRows({}, row, row);
    for (std::string_view cell : {caption, sub0, sub1, sub2}) {
        arena_.append(cell);
        ends_.push_back(std::uint32_t(arena_.size()));
    }
    order_.push_back(RowId(row));
    if (!bulk_)
        endInsertRows();
}

void RowListModel::sortRows(const std::function<bool(RowId, RowId)> &less)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QModelIndexList before = persistentIndexList();
    std::vector<RowId> oldOrder;
    if (!before.isEmpty())
        oldOrder = order_;
    std::stable_sort(order_.begin(), order_.end(), less);
    if (!before.isEmpty()) {
        std::vector<int> rowOf(order_.size());
        for (std::size_t row = 0; row < order_.size(); ++row)
            rowOf[order_[row]] = int(row);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before)
            after.append(this->index(rowOf[oldOrder[std::size_t(index.row())]], index.column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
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

TListView::TListView(QStringList headers, QWidget *parent)
    : QTreeView(parent), model_(new RowListModel(std::move(headers), this))
{
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
}

int TListView::Selected() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListView::Select(int row)
{
    QModelIndex index = model_->index(row, 0);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setCurrentIndex(index);
}
