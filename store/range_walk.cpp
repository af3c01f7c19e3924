/*
 * Cuts the log into contiguous ranges that can be counted apart, and works out in advance the
 * operator slot a walk would hold on reaching each.
 */
#include "store/range_walk.h"

#include <algorithm>
#include <optional>

#include "base/workers.h"

namespace tallyrig {

namespace {

/// The operator extraction of the last record of [first, end) that yields one.
std::optional<std::string_view> lastOperator(const LogStore& store, std::size_t first,
                                             std::size_t end) {
    const auto& entries = store.operatorList.entries();
    // i stays one above the index, so the unsigned count stops at first without passing below
    // zero.
    for (std::size_t i = end; i > first; --i) {
        const Record& r = store.allQso[i - 1];
        const std::int32_t id = r.operatorId();
        if (id >= 0) return entries[static_cast<std::size_t>(id)];
        if (id == Record::kNotListed) {
            if (const auto op = r.operatorValue()) return op;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<WalkRange> walkRanges(const LogStore& store, std::string_view start,
                                  std::size_t count) {
    const std::size_t records = store.allQso.size();
    count = std::clamp<std::size_t>(count, 1, std::max<std::size_t>(records, 1));
    std::vector<WalkRange> ranges(count);
    const std::size_t base = records / count;
    const std::size_t longer = records % count;
    std::string_view slot = start;
    for (std::size_t k = 0; k < count; ++k) {
        WalkRange& r = ranges[k];
        // The first ranges take the remainder, one record each: 10 records in 3 ranges give [0,
        // 4), [4, 7) and [7, 10).
        r.first = k * base + std::min(k, longer);
        r.end = r.first + base + (k < longer ? 1 : 0);
        r.startOperator = slot;
        // A range that yields no operator hands on the slot it was given.
        if (const auto op = lastOperator(store, r.first, r.end)) slot = *op;
    }
    return ranges;
}

unsigned listWalkRanges(std::size_t records) {
    return walkThreads(records);
}

}  // namespace tallyrig
