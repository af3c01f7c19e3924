/*
 * Maps a cell of the continent grid to the tallies behind it, and walks the log again to collect
 * the QSOs that the count reports.
 */
#include "continents/continent_cells.h"

#include "store/range_walk.h"

namespace tallyrig {

std::optional<QsoCellTallies> continentCellTallies(std::size_t row, std::size_t column) {
    // Band slots down with their total, continents across.
    return totalledGridCell({ContinentTally::kSlots, ContinentTally::kContinents, true, false}, row,
                            column, [](std::size_t slot, std::size_t continent) {
                                // The grid hands over its row first, slot then continent, while
                                // the tally index takes the continent first, so the two are
                                // swapped here.
                                return continentTallyIndex(continent, slot);
                            });
}

QsoList collectContinentQsos(const LogStore& store, const Selection& selection,
                             const WalkState& before, QsoCollector collector) {
    return collectRangeWalk(collector, listWalkRanges(store.allQso.size()),
                            [&](const std::vector<RecordSink*>& sinks) {
                                countContinentsWithRangeSinks(store, selection, before, sinks);
                            });
}

}  // namespace tallyrig
