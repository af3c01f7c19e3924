#include "qsl/qsl_summary.h"

#include "qsl/qsl_text.h"

namespace tallyrig {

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

std::string qslCaption(const std::string& selectedOperator) {
    return "QSL summary by Operator: " + selectedOperator;
}

QslSummary qslSummary(LogStore& store, const Progress& progress) {
    QslSummary summary;
    if (store.selectedOperator == "All") {
        CheckQSL(store, summary.tally, progress);
    } else {
        if (progress) progress(0, store.allQsoCount());
        CheckQSL_2(store, summary.tally);
        if (progress) progress(0, store.allQsoCount());
    }
    summary.caption = qslCaption(store.selectedOperator);
    summary.grid = qslGrid(summary.tally, store.allQsoCount());
    return summary;
}

}  // namespace tallyrig
