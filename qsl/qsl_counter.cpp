#include "qsl/qsl_counter.h"

#include <string>
#include <string_view>

namespace tallyrig {

void countQsl(LogStore& store, QslTally& tally, bool byOperator, const Progress& progress) {
    tally = QslTally{};
    const std::int64_t total = store.allQsoCount();
    if (progress) progress(0, total);
    // Views the store's slot or a record line, both alive for the whole walk.
    std::string_view op = store.recordOperator;
    std::int64_t i = 0;
    for (const Record& r : store.allQso) {
        ++i;
        if (progress && i % kProgressStep == 0) progress(i, total);
        if (byOperator) {
            if (const auto value = r.operatorValue()) op = *value;
            if (op != store.selectedOperator) continue;
        }
        tally.qslSent += r.has(Lit::QslSent);
        tally.qslRcvd += r.has(Lit::QslRcvd);
        tally.lotwSent += r.has(Lit::LotwSent);
        tally.lotwRcvd += r.has(Lit::LotwRcvd);
        tally.eqslSent += r.has(Lit::EqslSent);
        tally.eqslRcvd += r.has(Lit::EqslRcvd);
    }
    if (byOperator) store.recordOperator = std::string(op);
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
