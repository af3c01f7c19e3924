#pragma once

#include <cstddef>
#include <optional>

#include "continents/continent_counter.h"
#include "store/qso_list.h"

namespace tallyrig {

/// What a cell of the continent grid counts: a continent in a band slot, or its total.
std::optional<QsoCellTallies> continentCellTallies(std::size_t row, std::size_t column);

/// The continent count again, from the same walk state, with collector hearing its records.
QsoList collectContinentQsos(const LogStore& store, const Selection& selection,
                             const WalkState& before, QsoCollector collector);

}  // namespace tallyrig
