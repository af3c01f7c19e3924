#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/grid_text.h"
#include "store/log_store.h"
#include "store/record_sink.h"
#include "store/selection.h"

namespace tallyrig {

/// QSO counts by continent and band slot, read by the continent grid and chart.
struct ContinentTally {
    static constexpr std::size_t kContinents = 7;
    /// Slots 0..9 are 6m..160m, then satellite ("<BAND:3>SAT") and other band.
    static constexpr std::size_t kSlots = 12;
    static constexpr std::size_t kSatSlot = 10;
    static constexpr std::size_t kOtherSlot = 11;
    static constexpr std::array<std::string_view, kContinents> kCodes = {"AF", "AN", "AS", "EU",
                                                                         "NA", "OC", "SA"};

    /// The QSOs of continent c (index into kCodes) in slot s: counts[c][s].
    std::array<std::array<std::int64_t, kSlots>, kContinents> counts{};
    /// Each continent's sum of its twelve slots.
    std::array<std::int64_t, kContinents> totals{};

    /// The slot counts of a walk of other records, such as another range of the log; the
    /// totals are left for computeTotals.
    ContinentTally& operator+=(const ContinentTally& other) {
        for (std::size_t c = 0; c < kContinents; ++c) {
            for (std::size_t s = 0; s < kSlots; ++s) counts[c][s] += other.counts[c][s];
        }
        return *this;
    }
};

/// The sink's tally of a cell: continent * kSlots + slot.
constexpr std::size_t continentTallyIndex(std::size_t continent, std::size_t slot) {
    return continent * ContinentTally::kSlots + slot;
}

/// Counts the records of allQso with a continent for the selection's operators, then the
/// totals. Every record's operator extraction runs, for all operators too; a record without
/// a usable OPERATOR field counts for the operator extracted before it, and the walk hands
/// on the last one. sink, when given, hears each record counted under continentTallyIndex.
Walked<ContinentTally> countContinents(const LogStore& store, const Selection& selection,
                                       const WalkState& walk, RecordSink* sink = nullptr);
/// countContinents with allQso cut into sinks.size() contiguous ranges (fewer for a log of
/// fewer records) counted at once: sinks[k] hears the records of range k, in record order,
/// on the thread that counts it. The tally and the walk state are countContinents' own.
Walked<ContinentTally> countContinentsWithRangeSinks(const LogStore& store,
                                                     const Selection& selection,
                                                     const WalkState& walk,
                                                     const std::vector<RecordSink*>& sinks);
/// Each continent's total: the sum of its twelve slot counters.
void computeTotals(ContinentTally& tally);

/// The grid as laid out before counting: headings only (14 x 8).
GridText continentHeaderGrid();
/// The grid after the count: the slot counters and the totals as they stand in tally.
GridText continentGrid(const ContinentTally& tally);
/// "Continent summary by Operator: " and the operator.
std::string continentCaption(const std::string& operatorItem);

/// The note below the grid.
inline constexpr std::string_view kContinentBandNote = "Band+: Other Band except 6m to 160m";

struct ContinentSummary {
    std::string caption;
    GridText grid;
    ContinentTally tally;
};

/// What the continent window shows on opening: countContinents, then caption and grid.
Walked<ContinentSummary> continentSummary(const LogStore& store, const Selection& selection,
                                          const WalkState& walk);

}  // namespace tallyrig
