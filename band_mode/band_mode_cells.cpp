/*
 * Links a cell of the main grid back to the records behind it. One function names the tallies a
 * cell adds up, the other repeats the count with sinks attached, and both rest on the numbering of
 * bandModeTallyIndex.
 */
#include "band_mode/band_mode_cells.h"

#include "store/range_walk.h"

namespace tallyrig {

std::optional<QsoCellTallies> bandModeCellTallies(std::size_t row, std::size_t column) {
    // Band slots down, mode groups across, each with its total.
    return totalledGridCell({kBandSlots, kModeGroups}, row, column,
                            [](std::size_t slot, std::size_t g) {
                                // The index runs group by group, not row by row: slot 2 in group 1
                                // is 1 * 12 + 2 = 14.
                                return bandModeTallyIndex(static_cast<ModeGroup>(g), slot);
                            });
}

QsoList collectBandModeQsos(const LogStore& store, const Selection& selection,
                            const WalkState& before, QsoCollector collector) {
    return collectRangeWalk(collector, listWalkRanges(store.allQso.size()),
                            [&](const std::vector<RecordSink*>& sinks) {
                                countBandModeWithRangeSinks(store, selection, before, sinks);
                            });
}

}  // namespace tallyrig
