#pragma once
// The persistent route store: one route per line, DEST,MASK,GATEWAY,METRIC[,IFNAME].
// Lines of any other form are kept as they are.
#include "Outcome.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace routetool {

struct StoredRoute {
    std::uint32_t destination = 0;
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
    std::uint32_t metric = 0;  // 0: none given
    std::string ifName;        // empty: none given
    bool operator==(const StoredRoute &) const = default;
};

std::string StoreLine(const StoredRoute &route);
std::optional<StoredRoute> ParseStoreLine(std::string_view line);

// The store path built in.
std::string DefaultStorePath();

class Store {
public:
    explicit Store(std::string path) : path_(std::move(path)) {}
    const std::string &path() const { return path_; }

    // The lines as they stand; a missing store has none.
    Outcome read(std::vector<std::string> &lines) const;

    // Under the store's lock, hands the current lines to `change`; when it
    // returns true the edited lines replace the store in one atomic step, so
    // a reader or a crash sees either the old store or the new one.
    Outcome update(const std::function<bool(std::vector<std::string> &)> &change) const;

private:
    std::string path_;
};

} // namespace routetool
