#include "band_mode/band_mode_cells.h"

namespace tallyrig {

namespace {

constexpr std::size_t kTotalRow = kBandSlots + 1;
constexpr std::size_t kTotalColumn = kModeGroups + 1;

}  // namespace

std::optional<QsoCellTallies> bandModeCellTallies(std::size_t row, std::size_t column) {
    if (row < 1 || row > kTotalRow || column < 1 || column > kTotalColumn) return std::nullopt;
    QsoCellTallies cell;
    for (std::size_t g = 0; g < kModeGroups; ++g) {
        if (column != kTotalColumn && column != g + 1) continue;
        for (std::size_t slot = 0; slot < kBandSlots; ++slot) {
            if (row != kTotalRow && row != slot + 1) continue;
            cell.tallies.push_back(bandModeTallyIndex(static_cast<ModeGroup>(g), slot));
        }
    }
    return cell;
}

QsoList collectBandModeQsos(const LogStore& store, const Selection& selection,
                            const WalkState& before, QsoCollector collector) {
    countBandMode(store, selection, before, &collector);
    return collector.finish();
}

}  // namespace tallyrig
