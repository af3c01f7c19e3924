#pragma once

#include <cstdint>

#include "store/log_store.h"
#include "store/progress.h"

namespace tallyrig {

/// Records carrying each QSL flag, shared by the QSL summary and the requested sheet.
struct QslTally {
    std::int64_t qslSent = 0;   // "<QSL_SENT:1>Y"
    std::int64_t qslRcvd = 0;   // "<QSL_RCVD:1>Y"
    std::int64_t lotwSent = 0;  // "<LOTW_QSL_SENT:1>Y"
    std::int64_t lotwRcvd = 0;  // "<LOTW_QSL_RCVD:1>Y"
    std::int64_t eqslSent = 0;  // "<eQSL_QSL_SENT:1>Y"
    std::int64_t eqslRcvd = 0;  // "<eQSL_QSL_RCVD:1>Y"

    bool operator==(const QslTally&) const = default;
};

/// The one QSL walk over allQso. With byOperator, each record's operator extraction
/// updates store.recordOperator and only records attributed to store.selectedOperator
/// count; without it the slot is left alone. progress, when set, hears (0, total) at
/// the start and the end and the record number every kProgressStep records.
void countQsl(LogStore& store, QslTally& tally, bool byOperator, const Progress& progress);

/// All operators, driving the progress indicator.
void CheckQSL(LogStore& store, QslTally& tally, const Progress& progress);
/// store.selectedOperator only.
void CheckQSL_2(LogStore& store, QslTally& tally);
/// All operators, for the requested sheet.
void CheckQSL2(LogStore& store, QslTally& tally);
/// store.selectedOperator only, for the requested sheet.
void CheckQSL_22(LogStore& store, QslTally& tally);

}  // namespace tallyrig
