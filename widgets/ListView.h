#pragma once
// Report-style lists that hold up to millions of rows. The model keeps the
// rows' order, their sort and what the views are told; a row is either a row
// of texts, kept here, or a derived model's own row, which it stores by its
// RowId and shows through cell().
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using RowId = std::uint32_t; // a row's number, kept while the row exists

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
    // Cell 0 is the caption, 1 to 3 the sub-items; missing sub-items are empty.
    virtual std::string cell(RowId id, int column) const;
    std::string text(int row, int column) const { return cell(idAt(row), column); }
    // Whether the row was given as texts (appendRow).
    bool textRow(RowId id) const { return !texts_.empty() && texts_.count(id) != 0; }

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
    void reserve(std::size_t rows);
    // The shown row of `id`, or -1: a pass over the rows.
    int rowOfId(RowId id) const;

    // The rows in the order they were filled in or placed; shown in it
    // unless sorted.
    const std::vector<RowId> &sourceOrder() const { return source_; }
    bool sorted() const { return sortColumn_ >= 0; }
    int sortColumn() const { return sortColumn_; } // -1 while in source order
    // Shows the rows ordered by `less`, rows that sort equal in source
    // order; one layout change. Kept through placeBatch until clear(). Rows
    // that `key` gives a number are ordered by it alone, each read once.
    void sortRows(int column, const Less &less, const SortKey &key = {});

    // Between beginBulk and endBulk the model tells views nothing until the
    // end, where it gives one reset instead of a signal per row.
    void beginBulk();
    void endBulk();

protected:
    // A derived model's own rows: it takes an id for each new row (one a
    // removed row had, or the next), stores the row under it, then shows it.
    RowId newId();
    template <class Row>
    static void Store(std::vector<Row> &rows, RowId id, const Row &row)
    {
        if (id >= rows.size())
            rows.resize(std::size_t(id) + 1);
        rows[id] = row;
    }
    // Shows the stored row `id` last.
    void appendId(RowId id);
    // One set of changes, told to the views as a few rows added or taken at
    // the end and one layout change, whatever the list's size: `removed`
    // rows go, the stored rows `added` are placed among the others by
    // `sourceLess` (the source's order, which the rows are in) and, while
    // sorted, by `shownLess` and then `sourceLess`.
    void placeBatch(const std::vector<RowId> &removed, const std::vector<RowId> &added, const Less &sourceLess,
                    const Less &shownLess);
    // Takes out every row `keep` refuses, in one pass, the order of the rest
    // kept: for taking out most of a long list at once.
    void keepRows(const std::function<bool(RowId)> &keep);
    // Tells the views a column's cells changed (unless filling in bulk).
    void columnChanged(int column);
    bool filling() const { return bulk_ > 0; }
    // What a derived model keeps beside its rows, emptied by clear().
    virtual void clearRows() {}
    virtual void reserveRows(std::size_t) {}

private:
    // The ids of the rows `indexes` stand on in `shown`.
    static std::vector<RowId> idsAt(const QModelIndexList &indexes, const std::vector<RowId> &shown);
    // Moves each persistent index to the row `rowOf` gives its row's id; -1: the row went.
    void movePersistent(const QModelIndexList &persistent, const std::vector<RowId> &ids,
                        const std::function<int(RowId)> &rowOf);
    // Frees the ids of rows taken out, with their notes and texts.
    void release(const std::vector<RowId> &removed);
    void changeOrder(std::vector<RowId> &order, const std::vector<RowId> &removed, std::vector<RowId> added,
                     const Less &less);

    QStringList headers_;
    RowId next_ = 0;                         // ids below it were given out
    std::vector<RowId> free_;                // ids of rows taken out, for reuse
    std::vector<RowId> source_;              // source order
    std::vector<RowId> order_;               // display order while sorted
    std::unordered_map<RowId, std::array<std::string, kCells>> texts_; // the text rows' cells
    std::unordered_map<RowId, std::string> notes_;
    int sortColumn_ = -1;
    int bulk_ = 0;
};

class ListView : public QTableView {
    Q_OBJECT
public:
    // A list of text rows.
    explicit ListView(QStringList headers, QWidget *parent = nullptr);
    // A list of `model`'s rows; the view owns it.
    explicit ListView(RowListModel *model, QWidget *parent = nullptr);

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
