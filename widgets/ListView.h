#pragma once
// Report-style lists that hold up to millions of rows. A row is kept in 24
// bytes: either four numbers of texts kept beside the rows (the short lists),
// or three IPv4 addresses and a name key (the active routes), whose texts are
// made only when a cell is read or painted.
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using RowId = std::uint32_t; // a row's number, kept while the row exists

struct ListRow {
    // Address row: three addresses as stored (network byte order), shown in
    // dotted decimal, and a name key shown as the model's name for it.
    // Text row: the numbers of its four texts.
    std::uint32_t cells[4] = {};
    // The owner's ordering data (a route's metric and TOS); never shown.
    std::uint32_t extra = 0;
    std::uint8_t extra2 = 0;
    bool text = false;
    bool operator==(const ListRow &) const = default;
};

class RowListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kCells = 4; // caption and three sub-items
    using Less = std::function<bool(RowId, RowId)>;
    // A number that orders a row as `Less` does against any other row that
    // has one, or none.
    using SortKey = std::function<std::optional<std::uint64_t>(RowId)>;

    explicit RowListModel(QStringList headers, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int count() const { return int(source_.size()); }
    RowId idAt(int row) const { return sorted() ? order_[std::size_t(row)] : source_[std::size_t(row)]; }
    const ListRow &row(RowId id) const { return rows_[id]; }
    // Cell 0 is the caption, 1 to 3 the sub-items; missing sub-items are empty.
    std::string cell(RowId id, int column) const;
    std::string text(int row, int column) const { return cell(idAt(row), column); }
    // The address a cell shows, when it is an address cell.
    std::optional<std::uint32_t> address(RowId id, int column) const
    {
        const ListRow &row = rows_[id];
        return !row.text && column < 3 ? std::optional<std::uint32_t>(row.cells[column]) : std::nullopt;
    }

    void clear();
    // A text row; a non-empty `note` is the row's tooltip and accessible
    // description, kept only for the rows that have one.
    void appendRow(std::string_view caption, std::string_view sub0 = {},
                   std::string_view sub1 = {}, std::string_view sub2 = {}, std::string_view note = {});
    std::string note(RowId id) const
    {
        const auto found = notes_.find(id);
        return found == notes_.end() ? std::string() : found->second;
    }
    void appendAddressRow(const ListRow &row);
    void reserve(std::size_t rows);

    // The text shown for a name key of the address rows; a key without one
    // shows empty text. A change repaints the column.
    void setName(std::uint32_t key, std::string text);
    bool hasName(std::uint32_t key) const { return names_.count(key) != 0; }
    // The name key of an address row.
    std::optional<std::uint32_t> nameKey(RowId id) const
    {
        const ListRow &row = rows_[id];
        return row.text ? std::nullopt : std::optional<std::uint32_t>(row.cells[3]);
    }
    std::vector<std::uint32_t> nameKeys() const;
    std::string name(std::uint32_t key) const
    {
        const auto found = names_.find(key);
        return found == names_.end() ? std::string() : found->second;
    }

    // The rows in the order they were filled in or placed; shown in it
    // unless sorted.
    const std::vector<RowId> &sourceOrder() const { return source_; }
    bool sorted() const { return sortColumn_ >= 0; }
    int sortColumn() const { return sortColumn_; } // -1 while in source order
    // Shows the rows ordered by `less`, rows that sort equal in source
    // order; one layout change. Kept through applyBatch until clear(). Rows
    // that `key` gives a number are ordered by it alone, each read once.
    void sortRows(int column, const Less &less, const SortKey &key = {});

    // One set of changes, told to the views as a few rows added or taken at
    // the end and one layout change, whatever the list's size: `removed`
    // rows go, `added` rows are placed among the others by `sourceLess`
    // (the source's order, which the rows are in) and, while sorted, by
    // `shownLess` and then `sourceLess`. The ids of the added rows are
    // written to `addedIds`.
    void applyBatch(const std::vector<RowId> &removed, const std::vector<ListRow> &added, const Less &sourceLess,
                    const Less &shownLess, std::vector<RowId> *addedIds = nullptr);

    // Between beginBulk and endBulk the model tells views nothing until the
    // end, where it gives one reset instead of a signal per row.
    void beginBulk();
    void endBulk();

private:
    RowId take(const ListRow &row);
    void changeOrder(std::vector<RowId> &order, const std::vector<RowId> &removed, std::vector<RowId> added,
                     const Less &less);

    QStringList headers_;
    std::vector<ListRow> rows_;              // by RowId
    std::vector<RowId> free_;                // ids of rows taken out, for reuse
    std::vector<RowId> source_;              // source order
    std::vector<RowId> order_;               // display order while sorted
    std::vector<std::string> texts_;         // the cells of text rows
    std::unordered_map<std::uint32_t, std::string> names_;
    std::unordered_map<RowId, std::string> notes_;
    int sortColumn_ = -1;
    int bulk_ = 0;
};

class ListView : public QTableView {
    Q_OBJECT
public:
    explicit ListView(QStringList headers, QWidget *parent = nullptr);

    // The column headings, as a tree view names them.
    QHeaderView *header() const { return horizontalHeader(); }
    RowListModel *Items() const { return model_; }
    int Count() const { return model_->count(); }
    void Clear() { model_->clear(); }
    void AddRow(std::string_view caption, std::string_view sub0 = {},
                std::string_view sub1 = {}, std::string_view sub2 = {}, std::string_view note = {})
    {
        model_->appendRow(caption, sub0, sub1, sub2, note);
    }
    std::string Caption(int row) const { return model_->text(row, 0); }
    std::string SubItem(int row, int index) const { return model_->text(row, index + 1); }
    // The selected row in display order, or -1.
    int Selected() const;
    void Select(int row);

    // Runs `change` and keeps the same row at the top of the view where it
    // still exists (else the first one after it that does).
    void KeepingTopRow(const std::function<void()> &change);
    // Runs `refill`, which empties the list and fills it again, then gives
    // back what the user had: `resort` sorts again (it is called only when
    // the list was sorted, with the column), and the selected row and the
    // top row are found again by their texts.
    void RefillKeeping(const std::function<void()> &refill, const std::function<void(int column)> &resort);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void doItemsLayout() override;
    void changeEvent(QEvent *event) override;

private:
    void showAtTop(int row);
    std::vector<RowId> shownIds() const;
    int topRow() const;
    int rowOfTexts(const std::vector<std::string> &texts, int near) const;
    std::vector<std::string> textsOf(int row) const;
    void fitRowHeight();

    RowListModel *model_;
    bool quietLayout_ = false; // the next layout needs no painting
    QTimer geometryLater_;
};

// Empties the list for a refill and makes the refill one reset for the view.
class BulkFill {
public:
    explicit BulkFill(ListView *list) : model_(list->Items()) { model_->beginBulk(); model_->clear(); }
    ~BulkFill() { model_->endBulk(); }
    BulkFill(const BulkFill &) = delete;
    BulkFill &operator=(const BulkFill &) = delete;

private:
    RowListModel *model_;
};
