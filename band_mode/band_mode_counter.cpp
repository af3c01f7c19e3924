/*
 * Sorts each counted record into one cell of mode group by band slot, then turns the cells into
 * totals and grid text. The operator slot carries the current operator from record to record,
 * starting from the walk state passed in, and its last value goes out in the result for the next
 * walk. The count runs either in one pass or over ranges whose tallies are summed; in both cases
 * the totals are computed last, from the finished cells. The grid functions only read a tally, so
 * those totals must already be there.
 */
#include "band_mode/band_mode_counter.h"

#include "store/operator_slot.h"
#include "store/range_walk.h"

namespace tallyrig {

namespace {

// A literal's position is its slot number, so the order must match the first ten entries of
// kSlotNames and the band order documented for kBandSlots.
constexpr std::array<Lit, 10> kBandLits = {
    Lit::Band6m,  Lit::Band10m, Lit::Band12m, Lit::Band15m, Lit::Band17m,
    Lit::Band20m, Lit::Band30m, Lit::Band40m, Lit::Band80m, Lit::Band160m,
};

constexpr std::array<Lit, 6> kDigLits = {Lit::ModePsk, Lit::ModeRtty, Lit::ModeFt8,
                                         Lit::ModeJt9, Lit::ModeJt65, Lit::ModeMfsk};

constexpr std::array<const char*, kBandSlots> kSlotNames = {
    "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m", "SAT", "OtherBand"};
constexpr std::array<const char*, kModeGroups> kGroupNames = {"CW", "DIG", "PHO", "OtherMode"};

// The first band found wins, and the propagation mode is looked at only when none of the ten bands
// is set: a satellite QSO with a 10m literal counts in slot 1, not in SAT.
std::size_t bandSlot(const Record& r) {
    for (std::size_t s = 0; s < kBandLits.size(); ++s) {
        if (r.has(kBandLits[s])) return s;
    }
    return r.has(Lit::PropSat) ? kSatSlot : kOtherBandSlot;
}

// Tested in a fixed order, so a record lands in exactly one group even if it carries several mode
// literals.
ModeGroup modeGroup(const Record& r) {
    if (r.has(Lit::ModeCw)) return ModeGroup::Cw;
    for (Lit lit : kDigLits) {
        if (r.has(lit)) return ModeGroup::Dig;
    }
    if (r.has(Lit::ModeSsb) || r.has(Lit::ModeFm)) return ModeGroup::Pho;
    return ModeGroup::Other;
}

// The walk without a sink is the one the windows run: it tests for none per record.
template <bool kWithSink>
void count(const LogStore& store, OperatorSlot& slot, bool filter, BandModeTally& tally,
           RecordSink* sink, std::size_t first, std::size_t end) {
    // Held here: the slot's update is a call, after which the store's vector would be
    // read again.
    const Record* const records = store.allQso.data();
    for (std::size_t i = first; i < end; ++i) {
        const Record& r = records[i];
        // The update must stand first in the condition: it has to run for every record, even
        // unfiltered, or later records without an operator would inherit the wrong one.
        if (!slot.update(r) && filter) continue;
        const ModeGroup g = modeGroup(r);
        const std::size_t s = bandSlot(r);
        ++tally.cell(g, s);
        if constexpr (kWithSink) {
            // The sink gets the record's index in the whole of allQso, not its offset within the
            // range.
            sink->take(bandModeTallyIndex(g, s), static_cast<std::uint32_t>(i), {});
        }
    }
}

}  // namespace

Walked<BandModeTally> countBandMode(const LogStore& store, const Selection& selection,
                                    const WalkState& walk, RecordSink* sink) {
    Walked<BandModeTally> result{{}, walk};
    OperatorSlot slot(store, walk.recordOperator, selection.operatorCounted());
    const bool filter = !selection.allOperators();
    const std::size_t records = store.allQso.size();
    if (sink != nullptr) {
        count<true>(store, slot, filter, result.tally, sink, 0, records);
    } else {
        count<false>(store, slot, filter, result.tally, nullptr, 0, records);
    }
    // Taken only after the walk, when the slot holds the operator in force after the last record.
    result.after.recordOperator = std::string(slot.value());
    computeTotals(result.tally);
    return result;
}

Walked<BandModeTally> countBandModeWithRangeSinks(const LogStore& store, const Selection& selection,
                                                  const WalkState& walk,
                                                  const std::vector<RecordSink*>& sinks) {
    // The number of sinks sets the number of ranges, so an empty list gives nothing to cut and the
    // plain count serves instead.
    if (sinks.empty()) return countBandMode(store, selection, walk);
    const bool filter = !selection.allOperators();
    const RangeParts<BandModeTally> counted = countInRanges<BandModeTally>(
        store, selection, walk.recordOperator, sinks,
        [&](OperatorSlot& slot, BandModeTally& part, RecordSink* sink, std::size_t first,
            std::size_t end) { count<true>(store, slot, filter, part, sink, first, end); });
    Walked<BandModeTally> result{counted.sum(), walk};
    result.after.recordOperator = counted.endOperator;
    // BandModeTally's += adds cells only, so the totals are made here, once, from the summed
    // cells.
    computeTotals(result.tally);
    return result;
}

// Clears the old totals first, so calling it again on the same tally does not double them. The
// grand total sums the mode totals, each complete once its inner loop ends.
void computeTotals(BandModeTally& tally) {
    tally.modeTotal.fill(0);
    tally.bandTotal.fill(0);
    tally.grandTotal = 0;
    for (std::size_t g = 0; g < kModeGroups; ++g) {
        for (std::size_t s = 0; s < kBandSlots; ++s) {
            tally.modeTotal[g] += tally.bandModeCount[g][s];
            tally.bandTotal[s] += tally.bandModeCount[g][s];
        }
        tally.grandTotal += tally.modeTotal[g];
    }
}

GridText bandModeHeaderGrid() {
    // Fifteen rows are the head, 12 slots, the total in row 13 and the "-" row 14; six columns are
    // the names, 4 groups and the total in column 5.
    GridText grid = emptyGrid(15, 6);
    grid[0][0] = "(QSOs)";
    for (std::size_t g = 0; g < kModeGroups; ++g) grid[0][g + 1] = kGroupNames[g];
    grid[0][5] = "Total";
    for (std::size_t s = 0; s < kBandSlots; ++s) grid[s + 1][0] = kSlotNames[s];
    grid[13][0] = "Total";
    grid[14][0] = "-";
    return grid;
}

GridText bandModeGrid(const BandModeTally& tally) {
    GridText grid = bandModeHeaderGrid();
    for (std::size_t g = 0; g < kModeGroups; ++g) {
        for (std::size_t s = 0; s < kBandSlots; ++s) {
            grid[s + 1][g + 1] = plainNumber(tally.bandModeCount[g][s]);
        }
        grid[13][g + 1] = plainNumber(tally.modeTotal[g]);
        grid[14][g + 1] = "-";
    }
    for (std::size_t s = 0; s < kBandSlots; ++s) grid[s + 1][5] = plainNumber(tally.bandTotal[s]);
    grid[13][5] = plainNumber(tally.grandTotal);
    grid[14][5] = "-";
    return grid;
}

std::string bandModeCaption(const std::string& operatorItem) {
    return "QSOs summary by Operator: " + operatorItem;
}

std::string unknownDxccLine(std::int64_t unknownQsoCount) {
    // A minus sign takes the place of the leading blank: 7 gives " 7", -1 gives "-1".
    const std::string n = unknownQsoCount < 0 ? std::to_string(unknownQsoCount)
                                              : " " + std::to_string(unknownQsoCount);
    return n + " QSO with unknown DXCC (all operator) in this Logbook";
}

Walked<BandModeSummary> bandModeSummary(const LogStore& store, const Selection& selection,
                                        const WalkState& walk) {
    Walked<BandModeTally> counted = countBandMode(store, selection, walk);
    BandModeSummary summary{bandModeCaption(selection.operatorItem()),
                            unknownDxccLine(store.unknownQsoCount), bandModeGrid(counted.tally),
                            counted.tally};
    return {std::move(summary), std::move(counted.after)};
}

}  // namespace tallyrig
