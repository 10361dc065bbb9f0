#pragma once
// The rows of the page of every route: each route the filter takes, kept as
// the source gives it. The main table's IPv4 routes, most of a full table,
// stay in their 24-byte compact form; every other route is kept whole.
#include "allroutes/RouteCells.h"
#include "allroutes/RouteFilter.h"
#include "platform/NetworkSource.h"
#include "platform/RouteNames.h"
#include "widgets/ListView.h"

#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

class AllRouteModel : public RowListModel {
    Q_OBJECT
public:
    static constexpr int kColumns = allroutes::RouteColumnCount;

    explicit AllRouteModel(QObject *parent = nullptr);

    std::string cell(RowId id, int column) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The route on a row, whole.
    net::Route route(RowId id) const;

    // Empties the list and fills it with the routes of `state` the filter takes.
    void fill(const net::Snapshot &state);
    // Applies what changed after shownGeneration(): the main table's rows one
    // by one, the other routes by what differs. False, with the list
    // untouched, when that cannot be done exactly: fill again.
    bool applyChanges(const net::Changes &changes, const net::Snapshot &state);
    // The generation the rows show; 0 before the first fill.
    unsigned long long shownGeneration() const { return generation_; }

    const allroutes::RouteFilter &filter() const { return filter_; }
    // Takes the rows a narrower filter leaves out away, in place; false when
    // `filter` is not narrower and the list must be filled again.
    bool narrowTo(allroutes::RouteFilter filter);
    void setFilter(allroutes::RouteFilter filter);

    const net::RouteNames &names() const { return names_; }
    // What the cells are written with.
    allroutes::RouteText routeText() const { return {&names_, &interfaces_}; }
    void setNames(net::RouteNames names);
    // Interface names by index, from the source's adapters; a change repaints.
    void setInterfaces(const std::vector<net::Adapter> &adapters);

    // Sorts by a column, numbers and addresses as numbers; Qt::DescendingOrder reverses.
    void sortBy(int column, Qt::SortOrder order);
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // The shown row of the route the table holds as `route` (same family,
    // table, destination, TOS and metric), or -1 when it is not shown.
    int rowOf(const net::Route &route) const;
    // The same route's row id, found in the kernel's order without a pass
    // over the rows; none when it is not shown.
    std::optional<RowId> idOf(const net::Route &route) const;

private:
    // Where a route stands in the kernel's order of every table (IPv6 routes
    // among themselves: see KernelLess).
    using OrderKey = std::tuple<net::Family, std::uint32_t, std::uint32_t, std::uint32_t, int, int, std::uint32_t>;
    OrderKey keyOf(RowId id) const;
    bool kernelLess(RowId a, RowId b) const;
    bool shownLess(RowId a, RowId b) const;
    int compareColumn(RowId a, RowId b, int column) const;
    bool takes(const net::Ipv4Route &row) const;
    bool takes(const net::Route &route) const;
    RowId store(const net::Ipv4Route &row);
    RowId store(const net::Route &route);
    bool applyRows(const std::vector<net::RouteChange> &changes, std::vector<RowId> &removed,
                   std::vector<RowId> &added);
    void applyOthers(const std::vector<net::Route> &others, std::vector<RowId> &removed,
                     std::vector<RowId> &added);
    void clearRows() override;
    void reserveRows(std::size_t rows) override { compact_.reserve(rows); }

    // A row kept whole has the Detailed flag in its compact slot, whose
    // destination is then its place in wholes_: telling the two kinds apart
    // costs no look-up in the comparisons of a batch.
    bool isWhole(RowId id) const { return compact_[id].flags & net::Ipv4Route::Detailed; }
    const net::Route &whole(RowId id) const { return wholes_[compact_[id].destination]; }
    // Gives a whole row's place back once the row is gone.
    void release(RowId id);

    std::vector<net::Ipv4Route> compact_;            // by RowId
    std::vector<net::Route> wholes_;                 // the rows kept whole
    std::vector<std::uint32_t> freeSlots_;           // places in wholes_ to use again
    net::RouteNames names_;
    allroutes::InterfaceNames interfaces_;
    allroutes::RouteFilter filter_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    unsigned long long generation_ = 0;
};
