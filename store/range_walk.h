#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/workers.h"
#include "store/log_store.h"
#include "store/operator_slot.h"
#include "store/record_sink.h"
#include "store/selection.h"

namespace tallyrig {

/// One contiguous range of allQso for a walk shared out over threads, and the operator
/// slot it starts with: the one the records before it leave.
struct WalkRange {
    std::size_t first = 0;
    std::size_t end = 0;
    /// Views start or a record's text or the store's operator list.
    std::string_view startOperator;
};

/// allQso cut into at most `count` ranges of sizes that differ by one at most (one for an
/// empty log), each with the slot it starts with when the walk starts with start.
std::vector<WalkRange> walkRanges(const LogStore& store, std::string_view start, std::size_t count);

/// The ranges a list walk of a log of `records` records is shared out over: one below the
/// size where threads cost more than they save.
unsigned listWalkRanges(std::size_t records);

/// What countInRanges counted: each range's part, in range order, and the operator slot
/// after the last record.
template <typename Part>
struct RangeParts {
    std::vector<Part> parts;
    std::string endOperator;

    /// The parts added up in range order (Part::operator+=).
    Part sum() const {
        Part total{};
        for (const Part& part : parts) total += part;
        return total;
    }
};

/// A counter's walk shared out over ranges of allQso counted at once, a range a sink (one
/// sink at least): count(slot, part, sink, first, end) counts allQso[first, end) into part,
/// slot starting from the operator the records before the range leave.
template <typename Part, typename Count>
RangeParts<Part> countInRanges(const LogStore& store, const Selection& selection,
                               std::string_view start, const std::vector<RecordSink*>& sinks,
                               Count count) {
    const std::vector<WalkRange> ranges = walkRanges(store, start, sinks.size());
    RangeParts<Part> counted;
    counted.parts.resize(ranges.size());
    std::vector<std::string_view> last(ranges.size());
    runOnWorkers(static_cast<unsigned>(ranges.size()), [&](unsigned k) {
        OperatorSlot slot(store, ranges[k].startOperator, selection.operatorCounted());
        count(slot, counted.parts[k], sinks[k], ranges[k].first, ranges[k].end);
        last[k] = slot.value();
    });
    counted.endOperator = std::string(last.back());
    return counted;
}

}  // namespace tallyrig
