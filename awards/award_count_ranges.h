#pragma once

#include <cstddef>

#include "awards/award_count.h"

// The threads behind Check and Check_2, open to tests so that a count on one thread can be
// set beside the same count on several.

namespace tallyrig {

/// How many threads Check and Check_2 share a log of `records` records out over.
unsigned awardCountThreads(std::size_t records);

/// Check (oneOperator false) or Check_2 (oneOperator true), with allQso cut into `threads`
/// contiguous ranges (at most one a record), each counted on a thread of its own. Every
/// number of threads gives the same tallies, entries in the same order, and the same slot.
/// progress is told from the calling thread only.
void countAwards(LogStore& store, AwardTally& tally, const Progress& progress, bool oneOperator,
                 unsigned threads);

}  // namespace tallyrig
