#pragma once

#include <cstdint>
#include <string>

#include "qsl/qsl_counter.h"
#include "store/grid_text.h"
#include "store/log_store.h"
#include "store/progress.h"

namespace tallyrig {

/// The six ratio texts of the QSL summary. The Snt/QSOs ratios divide by the records of
/// all operators, also when the tally is for one operator.
struct QslRatios {
    std::string qslRcvdSnt, lotwRcvdSnt, eqslRcvdSnt;
    std::string qslSntQsos, lotwSntQsos, eqslSntQsos;
};

QslRatios qslRatios(const QslTally& tally, std::int64_t allQsoCount);
/// The QSL summary grid (4 x 5): headers, counts and ratios.
GridText qslGrid(const QslTally& tally, std::int64_t allQsoCount);
/// "QSL summary by Operator: " and the operator; the requested sheet has the same caption.
std::string qslCaption(const std::string& operatorItem);

struct QslSummary {
    std::string caption;
    GridText grid;
    QslTally tally;
};

/// What the QSL summary shows on opening: countQsl for the selection. progress hears
/// (0, total) before and after either walk, as the indicator's range is set before counting
/// and its value reset after; only the walk of all operators tells it how far it is.
Walked<QslSummary> qslSummary(const LogStore& store, const Selection& selection,
                              const WalkState& walk, const Progress& progress = {});

}  // namespace tallyrig
