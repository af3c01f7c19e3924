/*
 * Counts the QSL flags of the log's records in one loop, count, which both public functions share.
 * countQsl runs it once over the whole log, while countQslWithRangeSinks runs it per range and
 * adds the parts up. For a single operator an OperatorSlot decides which records count, and its
 * last value leaves in the walk state for the next walk.
 */
#include "qsl/qsl_counter.h"

#include <array>
#include <optional>

#include "store/operator_slot.h"
#include "store/range_walk.h"

namespace tallyrig {

namespace {

// Keep this in QslFlag's order: the index of an entry is the tally number given to the sink.
constexpr std::array<Lit, 6> kFlagLits = {Lit::QslSent,  Lit::QslRcvd,  Lit::LotwSent,
                                          Lit::LotwRcvd, Lit::EqslSent, Lit::EqslRcvd};

// The walk without a sink is the one the windows run: it tests for none per record.
template <bool kWithSink>
void count(const LogStore& store, OperatorSlot* slot, const Progress& progress, QslTally& tally,
           RecordSink* sink, std::size_t first, std::size_t end) {
    const std::int64_t total = store.allQsoCount();
    auto i = static_cast<std::int64_t>(first);
    for (std::size_t at = first; at < end; ++at) {
        const Record& r = store.allQso[at];
        ++i;
        if (progress && i % kProgressStep == 0) progress(i, total);
        // A record that fails the test has still passed through update, so the slot has seen it
        // before the next record comes.
        if (slot != nullptr && !slot->update(r)) continue;
        tally.qslSent += r.has(Lit::QslSent);
        tally.qslRcvd += r.has(Lit::QslRcvd);
        tally.lotwSent += r.has(Lit::LotwSent);
        tally.lotwRcvd += r.has(Lit::LotwRcvd);
        tally.eqslSent += r.has(Lit::EqslSent);
        tally.eqslRcvd += r.has(Lit::EqslRcvd);
        if constexpr (kWithSink) {
            for (std::size_t f = 0; f < kFlagLits.size(); ++f) {
                // The counter was already advanced above, so i - 1 is the record's zero-based
                // index in allQso: the first record is reported as 0.
                if (r.has(kFlagLits[f])) sink->take(f, static_cast<std::uint32_t>(i - 1), {});
            }
        }
    }
}

}  // namespace

Walked<QslTally> countQsl(const LogStore& store, const Selection& selection, const WalkState& walk,
                          const Progress& progress, RecordSink* sink) {
    // The result starts with the incoming state, which is therefore what a walk for all operators
    // returns.
    Walked<QslTally> result{{}, walk};
    const std::int64_t total = store.allQsoCount();
    if (progress) progress(0, total);
    // Only the per-operator walks run the operator extraction.
    std::optional<OperatorSlot> slot;
    if (!selection.allOperators()) {
        slot.emplace(store, walk.recordOperator, selection.operatorCounted());
    }
    OperatorSlot* const filter = slot ? &*slot : nullptr;
    const std::size_t records = store.allQso.size();
    if (sink != nullptr) {
        count<true>(store, filter, progress, result.tally, sink, 0, records);
    } else {
        count<false>(store, filter, progress, result.tally, nullptr, 0, records);
    }
    if (slot) result.after.recordOperator = std::string(slot->value());
    if (progress) progress(0, total);
    return result;
}

Walked<QslTally> countQslWithRangeSinks(const LogStore& store, const Selection& selection,
                                        const WalkState& walk,
                                        const std::vector<RecordSink*>& sinks) {
    // The number of sinks sets the number of ranges, so without sinks the plain walk does the
    // work.
    if (sinks.empty()) return countQsl(store, selection, walk);
    // For all operators no operator extraction runs, as in countQsl.
    const bool oneOperator = !selection.allOperators();
    const Progress none;
    const RangeParts<QslTally> counted = countInRanges<QslTally>(
        store, selection, walk.recordOperator, sinks,
        [&](OperatorSlot& slot, QslTally& part, RecordSink* sink, std::size_t first,
            std::size_t end) {
            // countInRanges hands over a slot in either case; passing null instead makes count
            // take every record.
            count<true>(store, oneOperator ? &slot : nullptr, none, part, sink, first, end);
        });
    Walked<QslTally> result{counted.sum(), walk};
    if (oneOperator) result.after.recordOperator = counted.endOperator;
    return result;
}

}  // namespace tallyrig
