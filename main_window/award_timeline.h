#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "awards/award_count.h"
#include "awards/award_progress.h"
#include "awards/more_awards.h"
#include "store/log_store.h"
#include "store/progress.h"
#include "store/selection.h"
#include "timeline/timeline.h"

namespace tallyrig {

class CountryFile;

/// The awards of the award progress as the timeline reads them from the walks' sinks: the
/// award table's six, then (more not null) those of the More awards window; titles, columns
/// and value names as the progress has them, each column with the numbers of its Worked and
/// Confirmed tallies (the More awards walk's after the award count's). countryFile (may be
/// null) names entities. progress, when given, gets the awards' progress the timeline's are
/// made from, in the same order.
std::vector<TimelineAward> awardTimelineAwards(const AwardTally& tally, const MoreAwardsTally* more,
                                               const CountryFile* countryFile,
                                               std::vector<AwardProgress>* progress = nullptr);

/// The More awards walk numbers its tallies from 0 as well: they follow the award count's.
inline constexpr std::size_t kMoreAwardsTallies = kAwardTallyCount;

/// By the timeline sinks' tally numbers, whether the timeline reads the tally: Worked and
/// Confirmed, neither Granted nor the More awards' lines.
std::shared_ptr<const std::vector<bool>> timelineTallies();

/// Merges every sink into sinks[0]: `walks` walks' sinks, each walk's side by side, as
/// many each, their tallies apart. Each walk's neighbours in pairs at once, then pairs of
/// pairs, then the walks' together: log2 of the sinks' merges one after the other rather
/// than one for every sink, and no walk's values carried from merge to merge through
/// another's. What the other sinks are left with is of no use; stamps: theirs.
void mergeTimelineSinks(std::vector<FirstQsoSink>& sinks, std::size_t walks,
                        const std::shared_ptr<QsoStampCache>& stamps);

/// The award count for selection and the More awards walk beside it, told to the
/// timeline's sinks: every award and column of the timeline, and the award count's walk
/// state.
Walked<TimelineSource> countAwardTimelines(const LogStore& store, const Selection& selection,
                                           const WalkState& before, const CountryFile* countryFile,
                                           const Progress& progress = {},
                                           std::vector<AwardProgress>* progressOut = nullptr);

}  // namespace tallyrig
