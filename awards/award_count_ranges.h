#pragma once

#include <cstddef>

#include "awards/award_count.h"

// The threads behind countAwards, open to tests so that a count on one thread can be set
// beside the same count on several.

namespace tallyrig {

/// How many threads countAwards shares a log of `records` records out over.
unsigned awardCountThreads(std::size_t records);

/// countAwards with allQso cut into `threads` contiguous ranges (at most one a record),
/// each counted on a thread of its own; one range when a sink is given. Every number of
/// threads gives the same tallies, entries in the same order, and the same walk state.
/// progress is told from the calling thread only.
Walked<AwardTally> countAwardsOnThreads(const LogStore& store, const Selection& selection,
                                        const WalkState& before, const Progress& progress,
                                        unsigned threads, RecordSink* sink = nullptr);

}  // namespace tallyrig
