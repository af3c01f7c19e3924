#pragma once

#include <cstddef>
#include <optional>

#include "store/qso_list.h"
#include "year/year_counter.h"

namespace tallyrig {

/// What a cell of year grid 0 (band by continent), 1 (mode classes) or 2 (distinct DXCC
/// and WAZ) counts; none for the heads.
std::optional<QsoCellTallies> yearCellTallies(std::size_t grid, std::size_t row,
                                              std::size_t column);

/// The year count again, from the same walk state, with collector hearing its records.
QsoList collectYearQsos(const LogStore& store, const Selection& selection, const WalkState& before,
                        QsoCollector collector);

}  // namespace tallyrig
