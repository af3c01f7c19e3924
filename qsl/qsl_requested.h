#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "qsl/qsl_counter.h"
#include "store/log_store.h"
#include "store/progress.h"

namespace tallyrig {

/// The value labels of the requested-QSL sheet, in the order the sheet fills them.
/// Paper QSLs sent are read as requested, received as SASE, the difference as OQRS.
struct QslRequestedSheet {
    std::string caption;
    std::string totalQso;        // Label2: records of all operators
    std::string requested;       // Label4
    std::string sase;            // Label7
    std::string oqrs;            // Label10
    std::string lotwSent;        // Label18
    std::string lotwRcvd;        // Label20
    std::string requestedShare;  // Label5: of the total
    std::string saseShare;       // Label8: of the requested
    std::string oqrsShare;       // Label11: of the requested
    std::string lotwRcvdShare;   // Label21: of the LoTW sent

    /// (label objectName, caption) in filling order.
    std::array<std::pair<std::string_view, std::string_view>, 10> labels() const;
};

QslRequestedSheet qslRequestedSheet(const QslTally& tally, std::int64_t allQsoCount,
                                    const std::string& operatorItem);

/// The three labels recomputed whenever the bureau box changes.
struct OqrsSplit {
    std::string direct;       // Label13
    std::string directShare;  // Label14: of the OQRS
    std::string buroShare;    // Label16: of the OQRS
};

/// Works on the texts shown, not on the tally: the OQRS count is read back from its label
/// (oqrsLabel), the direct share from the direct text just formed. typed is the bureau box.
OqrsSplit oqrsSplit(std::string_view oqrsLabel, std::string_view typed);

struct QslRequestedSummary {
    QslRequestedSheet sheet;
    QslTally tally;
};

/// What the requested sheet shows on opening: countQsl for the selection, without progress.
Walked<QslRequestedSummary> qslRequestedSummary(const LogStore& store, const Selection& selection,
                                                const WalkState& walk);

}  // namespace tallyrig
