#pragma once
// The active route list's rows: each route kept as the source gives it, in
// the 24 bytes of its compact form, and shown as text only when a cell is
// read: destination, mask and gateway in dotted decimal, the interface by its
// name. The metric and TOS place a route in the kernel's order and, with the
// interface index, tell it apart when it is deleted (RowRoute.h).
#include "base/HugePages.h"
#include "platform/NetworkSource.h"
#include "platform/model/Route.h"
#include "widgets/ListView.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class RouteRowModel : public RowListModel {
    Q_OBJECT
public:
    explicit RouteRowModel(QStringList headers, QObject *parent = nullptr);

    std::string cell(RowId id, int column) const override;
    // The route on a row; none for a row given as texts.
    const net::Ipv4Route *route(RowId id) const { return textRow(id) ? nullptr : &routes_[id]; }
    // The address (network order) a cell of a route's row shows.
    std::optional<std::uint32_t> address(RowId id, int column) const;

    void appendRoute(const net::Ipv4Route &route);
    // Takes `removed` rows out and places `added` routes among the others
    // (see placeBatch).
    void applyBatch(const std::vector<RowId> &removed, const std::vector<net::Ipv4Route> &added,
                    const Less &sourceLess, const Less &shownLess);

    // The text shown for an interface index; an index without one shows
    // empty text. A change repaints the column.
    void setName(std::uint32_t ifIndex, std::string text);
    bool hasName(std::uint32_t ifIndex) const { return names_.count(ifIndex) != 0; }
    std::string name(std::uint32_t ifIndex) const;
    // The interface indexes that have a name.
    std::vector<std::uint32_t> nameKeys() const;
    // The interface index of a route's row.
    std::optional<std::uint32_t> nameKey(RowId id) const;

    // The network state generation the rows show (0: not filled from the
    // source) and whether they stand in the kernel's order; set by each
    // filling, kept by clear().
    unsigned long long shownGeneration() const { return generation_; }
    bool inKernelOrder() const { return kernelOrder_; }
    void setShown(unsigned long long generation, bool kernelOrder);

private:
    void clearRows() override;
    void reserveRows(std::size_t rows) override { ReserveHuge(routes_, rows); }

    std::vector<net::Ipv4Route> routes_; // by RowId
    std::unordered_map<std::uint32_t, std::string> names_;
    unsigned long long generation_ = 0;
    bool kernelOrder_ = false;
};

// The route rows of a list made over a RouteRowModel; null for another list.
RouteRowModel *RouteRows(const ListView *list);

