#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/log_store.h"
#include "store/progress.h"
#include "store/record_sink.h"
#include "store/selection.h"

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
    /// The counts of two walks of their own records, such as two ranges of the log.
    QslTally& operator+=(const QslTally& other) {
        qslSent += other.qslSent;
        qslRcvd += other.qslRcvd;
        lotwSent += other.lotwSent;
        lotwRcvd += other.lotwRcvd;
        eqslSent += other.eqslSent;
        eqslRcvd += other.eqslRcvd;
        return *this;
    }
};

/// The sink's tally numbering: the flags in QslTally's order.
enum class QslFlag : std::uint8_t { QslSent, QslRcvd, LotwSent, LotwRcvd, EqslSent, EqslRcvd };

/// The one QSL walk over allQso. For one operator each record's operator extraction runs
/// and only the records attributed to that operator count, the walk handing on the operator
/// extracted last; for all operators the extraction does not run and the walk state goes on
/// as it came. progress, when set, hears (0, total) at the start and the end and the record
/// number every kProgressStep records. sink, when given, hears each flag a counted record
/// carries, under its QslFlag.
Walked<QslTally> countQsl(const LogStore& store, const Selection& selection, const WalkState& walk,
                          const Progress& progress = {}, RecordSink* sink = nullptr);
/// countQsl with allQso cut into sinks.size() contiguous ranges (fewer for a log of fewer
/// records) counted at once, without progress: sinks[k] hears the records of range k, in
/// record order, on the thread that counts it. The tally and walk state are countQsl's own.
Walked<QslTally> countQslWithRangeSinks(const LogStore& store, const Selection& selection,
                                        const WalkState& walk,
                                        const std::vector<RecordSink*>& sinks);

}  // namespace tallyrig
