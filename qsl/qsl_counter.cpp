#include "qsl/qsl_counter.h"

#include <optional>

#include "store/operator_slot.h"

namespace tallyrig {

void countQsl(LogStore& store, QslTally& tally, bool byOperator, const Progress& progress) {
    tally = QslTally{};
    const std::int64_t total = store.allQsoCount();
    if (progress) progress(0, total);
    // Only the per-operator walks run the operator extraction.
    std::optional<OperatorSlot> slot;
    if (byOperator) slot.emplace(store, store.selectedOperator);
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
    }
    slot.reset();
    if (progress) progress(0, total);
}

void CheckQSL(LogStore& store, QslTally& tally, const Progress& progress) {
    countQsl(store, tally, false, progress);
}

void CheckQSL_2(LogStore& store, QslTally& tally) {
    countQsl(store, tally, true, {});
}

void CheckQSL2(LogStore& store, QslTally& tally) {
    countQsl(store, tally, false, {});
}

void CheckQSL_22(LogStore& store, QslTally& tally) {
    countQsl(store, tally, true, {});
}

}  // namespace tallyrig
