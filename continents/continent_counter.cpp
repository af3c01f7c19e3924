/*
 * Turns the log's records into a table of QSO counts by continent and band slot, then into the
 * grid text that shows it. One walk over the records does all the counting, either whole or cut
 * into ranges, and the operator extracted from earlier records is carried through it. Totals are
 * derived only after the slot counts are complete. The grid functions just format a finished
 * tally, and continentSummary chains count, caption and grid for a window that opens.
 */
#include "continents/continent_counter.h"

#include <string_view>

#include "store/operator_slot.h"
#include "store/range_walk.h"

namespace tallyrig {

namespace {

using T = ContinentTally;

// Tried in this order: the first literal found decides.
constexpr std::array<Lit, T::kSatSlot + 1> kSlotLits = {
    Lit::Band6m,  Lit::Band10m, Lit::Band12m, Lit::Band15m,  Lit::Band17m, Lit::Band20m,
    Lit::Band30m, Lit::Band40m, Lit::Band80m, Lit::Band160m, Lit::BandSat,
};

// Same order as ContinentTally::kCodes, since an index found here is used as the row of counts and
// later picks the column heading.
constexpr std::array<Lit, T::kContinents> kContinentLits = {
    Lit::ContAf, Lit::ContAn, Lit::ContAs, Lit::ContEu, Lit::ContNa, Lit::ContOc, Lit::ContSa,
};

// Indexed by slot: the satellite heading stands at 10 and Band+ at 11, after the ten bands.
constexpr std::array<std::string_view, T::kSlots> kSlotHeadings = {
    "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m", "Satellite", "Band+"};

std::size_t slotOf(const Record& r) {
    for (std::size_t s = 0; s < kSlotLits.size(); ++s) {
        if (r.has(kSlotLits[s])) return s;
    }
    // No band literal was found, so the record still counts, under Band+.
    return T::kOtherSlot;
}

// The walk without a sink is the one the windows run: it tests for none per record.
template <bool kWithSink>
void count(const LogStore& store, OperatorSlot& slot, bool byOperator, ContinentTally& tally,
           RecordSink* sink, std::size_t first, std::size_t end) {
    // Held here: the slot's update is a call, after which the store's vector would be
    // read again.
    const Record* const records = store.allQso.data();
    for (std::size_t i = first; i < end; ++i) {
        const Record& r = records[i];
        // update must run for each record, even with all operators selected, because it carries
        // the operator on to later records. Its result matters only when one operator is chosen.
        if (!slot.update(r) && byOperator) continue;
        if (!r.has(Lit::Cont)) continue;
        const std::size_t s = slotOf(r);
        for (std::size_t c = 0; c < kContinentLits.size(); ++c) {
            if (r.has(kContinentLits[c])) {
                ++tally.counts[c][s];
                if constexpr (kWithSink) {
                    // A cell's index is continent * 12 + slot: EU (3) on 20m (5) gives 41. The
                    // record is named by its position in the whole log, not in its range.
                    sink->take(continentTallyIndex(c, s), static_cast<std::uint32_t>(i), {});
                }
                // The first continent found decides, so a record is counted at most once.
                break;
            }
        }
    }
}

}  // namespace

Walked<ContinentTally> countContinents(const LogStore& store, const Selection& selection,
                                       const WalkState& walk, RecordSink* sink) {
    // Starts from a copy of the incoming walk state; only recordOperator is replaced after the
    // count.
    Walked<ContinentTally> result{{}, walk};
    OperatorSlot slot(store, walk.recordOperator, selection.operatorCounted());
    const bool byOperator = !selection.allOperators();
    const std::size_t records = store.allQso.size();
    if (sink != nullptr) {
        count<true>(store, slot, byOperator, result.tally, sink, 0, records);
    } else {
        count<false>(store, slot, byOperator, result.tally, nullptr, 0, records);
    }
    result.after.recordOperator = std::string(slot.value());
    computeTotals(result.tally);
    return result;
}

Walked<ContinentTally> countContinentsWithRangeSinks(const LogStore& store,
                                                     const Selection& selection,
                                                     const WalkState& walk,
                                                     const std::vector<RecordSink*>& sinks) {
    // Without sinks there is no number of ranges to cut the log into, so the plain walk counts it.
    if (sinks.empty()) return countContinents(store, selection, walk);
    const bool byOperator = !selection.allOperators();
    const RangeParts<ContinentTally> counted = countInRanges<ContinentTally>(
        store, selection, walk.recordOperator, sinks,
        [&](OperatorSlot& slot, ContinentTally& part, RecordSink* sink, std::size_t first,
            std::size_t end) { count<true>(store, slot, byOperator, part, sink, first, end); });
    Walked<ContinentTally> result{counted.sum(), walk};
    result.after.recordOperator = counted.endOperator;
    // Adding up the parts leaves the totals alone, so they are computed here from the summed
    // slots.
    computeTotals(result.tally);
    return result;
}

void computeTotals(ContinentTally& tally) {
    for (std::size_t c = 0; c < T::kContinents; ++c) {
        std::int64_t sum = 0;
        for (std::size_t s = 0; s < T::kSlots; ++s) sum += tally.counts[c][s];
        tally.totals[c] = sum;
    }
}

GridText continentHeaderGrid() {
    // Fourteen rows are the headings, twelve slots and the total; eight columns are the row labels
    // and seven continents.
    GridText grid = emptyGrid(14, 8);
    grid[0][0] = "(QSOs)";
    for (std::size_t s = 0; s < T::kSlots; ++s) grid[s + 1][0] = kSlotHeadings[s];
    grid[13][0] = "Total";
    for (std::size_t c = 0; c < T::kContinents; ++c) grid[0][c + 1] = T::kCodes[c];
    return grid;
}

GridText continentGrid(const ContinentTally& tally) {
    GridText grid = continentHeaderGrid();
    for (std::size_t c = 0; c < T::kContinents; ++c) {
        for (std::size_t s = 0; s < T::kSlots; ++s) {
            grid[s + 1][c + 1] = plainNumber(tally.counts[c][s]);
        }
        grid[13][c + 1] = plainNumber(tally.totals[c]);
    }
    return grid;
}

std::string continentCaption(const std::string& operatorItem) {
    return "Continent summary by Operator: " + operatorItem;
}

Walked<ContinentSummary> continentSummary(const LogStore& store, const Selection& selection,
                                          const WalkState& walk) {
    Walked<ContinentTally> counted = countContinents(store, selection, walk);
    ContinentSummary summary{continentCaption(selection.operatorItem()),
                             continentGrid(counted.tally), counted.tally};
    // The walk state goes back with the summary, so that a later count can go on from it.
    return {std::move(summary), std::move(counted.after)};
}

}  // namespace tallyrig
