#include "qsl/qsl_counter.h"

#include <array>
#include <optional>

#include "store/operator_slot.h"

namespace tallyrig {

namespace {

constexpr std::array<Lit, 6> kFlagLits = {Lit::QslSent,  Lit::QslRcvd,  Lit::LotwSent,
                                          Lit::LotwRcvd, Lit::EqslSent, Lit::EqslRcvd};

void tellSink(RecordSink& sink, const Record& r, std::uint32_t record) {
    for (std::size_t f = 0; f < kFlagLits.size(); ++f) {
        if (r.has(kFlagLits[f])) sink.take(f, record, {});
    }
}

}  // namespace

Walked<QslTally> countQsl(const LogStore& store, const Selection& selection,
                          const WalkState& walk, const Progress& progress, RecordSink* sink) {
    Walked<QslTally> result{{}, walk};
    QslTally& tally = result.tally;
    const std::int64_t total = store.allQsoCount();
    if (progress) progress(0, total);
    // Only the per-operator walks run the operator extraction.
    std::optional<OperatorSlot> slot;
    if (!selection.allOperators()) {
        slot.emplace(store, walk.recordOperator, selection.operatorCounted());
    }
    std::int64_t i = 0;
    for (const Record& r : store.allQso) {
        ++i;
        if (progress && i % kProgressStep == 0) progress(i, total);
        if (slot && !slot->update(r)) continue;
        tally.qslSent += r.has(Lit::QslSent);
        tally.qslRcvd += r.has(Lit::QslRcvd);
        tally.lotwSent += r.has(Lit::LotwSent);
        tally.lotwRcvd += r.has(Lit::LotwRcvd);
        tally.eqslSent += r.has(Lit::EqslSent);
        tally.eqslRcvd += r.has(Lit::EqslRcvd);
        if (sink != nullptr) tellSink(*sink, r, static_cast<std::uint32_t>(i - 1));
    }
    if (slot) result.after.recordOperator = std::string(slot->value());
    if (progress) progress(0, total);
    return result;
}

}  // namespace tallyrig
