#pragma once

#include <vector>

#include "awards/award_count.h"
#include "store/log_store.h"
#include "store/progress.h"
#include "store/selection.h"
#include "timeline/timeline.h"

namespace tallyrig {

class CountryFile;

/// The awards of the award progress as the timeline reads them from the award count's
/// sink: titles, columns and value names as the progress has them, each column with the
/// numbers of its Worked and Confirmed tallies. countryFile (may be null) names entities.
std::vector<TimelineAward> awardTimelineAwards(const AwardTally& tally,
                                               const CountryFile* countryFile);

/// One award count for selection, told to the timeline's sink: every award and column of
/// the timeline from one walk, and the walk state it leaves.
Walked<TimelineSource> countAwardTimelines(const LogStore& store, const Selection& selection,
                                           const WalkState& before, const CountryFile* countryFile,
                                           const Progress& progress = {});

}  // namespace tallyrig
