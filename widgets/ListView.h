#pragma once
// Report-style lists that hold up to millions of rows: each row is a caption
// and three sub-items kept as bytes in one arena, and text for the screen is
// made only for the rows the view paints.
#include <QAbstractTableModel>
#include <QStringList>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using RowId = std::uint32_t; // a row's place in insertion order since the last clear

class RowListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kCells = 4; // caption and three sub-items

    explicit RowListModel(QStringList headers, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int count() const { return int(order_.size()); }
    RowId idAt(int row) const { return order_[std::size_t(row)]; }
    // Cell 0 is the caption, 1 to 3 the sub-items; missing sub-items are empty.
    std::string_view cell(RowId id, int column) const;
    std::string_view text(int row, int column) const { return cell(idAt(row), column); }

    void clear();
    void appendRow(std::string_view caption, std::string_view sub0 = {},
                   std::string_view sub1 = {}, std::string_view sub2 = {});
    void reserve(std::size_t rows, std::size_t bytes);
    // Orders the rows by `less` on their ids; stable, one layout change.
    void sortRows(const std::function<bool(RowId, RowId)> &less);

    // Between beginBulk and endBulk the model tells views nothing until the
    // end, where it gives one reset instead of a signal per row.
    void beginBulk();
    void endBulk();

private:
    QStringList headers_;
    std::string arena_;
    std::vector<std::uint32_t> ends_;  // end offset of every cell, kCells per row
    std::vector<RowId> order_;         // display order
    int bulk_ = 0;
};

class TListView : public QTreeView {
    Q_OBJECT
public:
    explicit TListView(QStringList headers, QWidget *parent = nullptr);

    RowListModel *Items() const { return model_; }
    int Count() const { return model_->count(); }
    void Clear() { model_->clear(); }
    void AddRow(std::string_view caption, std::string_view sub0 = {},
                std::string_view sub1 = {}, std::string_view sub2 = {})
    {
        model_->appendRow(caption, sub0, sub1, sub2);
    }
    std::string_view Caption(int row) const { return model_->text(row, 0); }
    std::string_view SubItem(int row, int index) const { return model_->text(row, index + 1); }
    // The selected row in display order, or -1.
    int Selected() const;
    void Select(int row);

private:
    RowListModel *model_;
};

// Empties the list for a refill and makes the refill one reset for the view.
class BulkFill {
public:
    explicit BulkFill(TListView *list) : model_(list->Items()) { model_->beginBulk(); model_->clear(); }
    ~BulkFill() { model_->endBulk(); }
    BulkFill(const BulkFill &) = delete;
    BulkFill &operator=(const BulkFill &) = delete;

private:
    RowListModel *model_;
};
