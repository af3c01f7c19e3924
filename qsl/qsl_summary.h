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
std::string qslCaption(const std::string& selectedOperator);

struct QslSummary {
    std::string caption;
    GridText grid;
    QslTally tally;
};

/// What the QSL summary shows on opening: CheckQSL (with progress) when selectedOperator is
/// exactly "All", else CheckQSL_2. progress hears (0, total) before and after either walk,
/// as the indicator's range is set before counting and its value reset after.
QslSummary qslSummary(LogStore& store, const Progress& progress = {});

}  // namespace tallyrig
