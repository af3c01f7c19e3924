#pragma once

#include <cstddef>
#include <optional>

#include "band_mode/band_mode_counter.h"
#include "store/qso_list.h"

namespace tallyrig {

/// What a cell of the main grid counts: a band slot in a mode group, a band's or a mode's
/// total, or the grand total; none for the heads and the "-" row.
std::optional<QsoCellTallies> bandModeCellTallies(std::size_t row, std::size_t column);

/// The band/mode count again, from the same walk state, with collector hearing its records.
QsoList collectBandModeQsos(const LogStore& store, const Selection& selection,
                            const WalkState& before, QsoCollector collector);

}  // namespace tallyrig
