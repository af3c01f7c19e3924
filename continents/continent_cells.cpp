#include "continents/continent_cells.h"

namespace tallyrig {

std::optional<QsoCellTallies> continentCellTallies(std::size_t row, std::size_t column) {
    constexpr std::size_t kTotalRow = ContinentTally::kSlots + 1;
    if (row < 1 || row > kTotalRow || column < 1 || column > ContinentTally::kContinents)
        return std::nullopt;
    QsoCellTallies cell;
    for (std::size_t slot = 0; slot < ContinentTally::kSlots; ++slot) {
        if (row == kTotalRow || row == slot + 1)
            cell.tallies.push_back(continentTallyIndex(column - 1, slot));
    }
    return cell;
}

QsoList collectContinentQsos(const LogStore& store, const Selection& selection,
                             const WalkState& before, QsoCollector collector) {
    countContinents(store, selection, before, &collector);
    return collector.finish();
}

}  // namespace tallyrig
