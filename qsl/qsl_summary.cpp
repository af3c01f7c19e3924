/*
 * Turns one count of sent and received confirmations into the texts a summary shows. qslSummary
 * runs countQsl, qslGrid formats the tally with the ratios from qslRatios, and the walk state left
 * by the count goes back to the caller beside the summary.
 */
#include "qsl/qsl_summary.h"

#include "qsl/qsl_text.h"

namespace tallyrig {

// The initialisers must follow the member order of QslRatios, three Rcvd/Snt and then three
// Snt/QSOs: all six are strings, so a swap would still compile.
QslRatios qslRatios(const QslTally& t, std::int64_t allQsoCount) {
    return {
        percentText(t.qslRcvd, t.qslSent),    percentText(t.lotwRcvd, t.lotwSent),
        percentText(t.eqslRcvd, t.eqslSent),  percentText(t.qslSent, allQsoCount),
        percentText(t.lotwSent, allQsoCount), percentText(t.eqslSent, allQsoCount),
    };
}

GridText qslGrid(const QslTally& t, std::int64_t allQsoCount) {
    const QslRatios r = qslRatios(t, allQsoCount);
    return {
        {"-", "Snt", "Rcvd", "Rcvd/Snt", "Snt/QSOs"},
        {"QSL", plainNumber(t.qslSent), plainNumber(t.qslRcvd), r.qslRcvdSnt, r.qslSntQsos},
        {"LoTW", plainNumber(t.lotwSent), plainNumber(t.lotwRcvd), r.lotwRcvdSnt, r.lotwSntQsos},
        {"eQSL", plainNumber(t.eqslSent), plainNumber(t.eqslRcvd), r.eqslRcvdSnt, r.eqslSntQsos},
    };
}

std::string qslCaption(const std::string& operatorItem) {
    return "QSL summary by Operator: " + operatorItem;
}

Walked<QslSummary> qslSummary(const LogStore& store, const Selection& selection,
                              const WalkState& walk, const Progress& progress) {
    const bool all = selection.allOperators();
    if (!all && progress) progress(0, store.allQsoCount());
    // For a single operator the count gets an empty Progress, which leaves progress with just the
    // two calls around it.
    Walked<QslTally> counted = countQsl(store, selection, walk, all ? progress : Progress{});
    if (!all && progress) progress(0, store.allQsoCount());
    QslSummary summary{qslCaption(selection.operatorItem()),
                       qslGrid(counted.tally, store.allQsoCount()), counted.tally};
    return {std::move(summary), std::move(counted.after)};
}

}  // namespace tallyrig
