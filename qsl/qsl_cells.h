#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "qsl/qsl_counter.h"
#include "store/qso_list.h"

namespace tallyrig {

/// What a cell of the QSL grid counts: the Snt and Rcvd counts of QSL, LoTW and eQSL;
/// none for the shares.
std::optional<QsoCellTallies> qslCellTallies(std::size_t row, std::size_t column);

/// The requested sheet's figure of that JSON key ("requested", "sase", "lotwSent",
/// "lotwRcvd"); none for the shares, the OQRS difference and the total, which is every
/// record of the log rather than a tally of the walk.
std::optional<QsoCellTallies> qslRequestedTallies(std::string_view key);

/// The QSL count again, from the same walk state, with collector hearing its records.
QsoList collectQslQsos(const LogStore& store, const Selection& selection, const WalkState& before,
                       QsoCollector collector);

}  // namespace tallyrig
