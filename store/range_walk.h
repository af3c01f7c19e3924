#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "store/log_store.h"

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

}  // namespace tallyrig
