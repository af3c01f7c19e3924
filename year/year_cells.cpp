#include "year/year_cells.h"

namespace tallyrig {

std::optional<QsoCellTallies> yearCellTallies(std::size_t grid, std::size_t row,
                                              std::size_t column) {
    if (row < 1 || column < 1) return std::nullopt;
    QsoCellTallies cell;
    if (grid == 0) {
        constexpr std::size_t kTotalRow = kYearRows + 1;
        constexpr std::size_t kTotalColumn = kYearContinents + 1;
        if (row > kTotalRow || column > kTotalColumn) return std::nullopt;
        for (std::size_t c = 0; c < kYearContinents; ++c) {
            if (column != kTotalColumn && column != c + 1) continue;
            for (std::size_t r = 0; r < kYearRows; ++r) {
                if (row == kTotalRow || row == r + 1) cell.tallies.push_back(yearCellTally(c, r));
            }
        }
        return cell;
    }
    if (row != 1) return std::nullopt;
    if (grid == 1) {
        if (column > kYearModes + 1) return std::nullopt;
        for (std::size_t m = 0; m < kYearModes; ++m) {
            if (column == kYearModes + 1 || column == m + 1)
                cell.tallies.push_back(kYearModeTally + m);
        }
        return cell;
    }
    if (grid != 2 || column > 2) return std::nullopt;
    cell.kind = QsoListKind::Distinct;
    cell.tallies = {column == 1 ? kYearDxccTally : kYearWazTally};
    cell.noun = column == 1 ? "entities" : "zones";
    return cell;
}

QsoList collectYearQsos(const LogStore& store, const Selection& selection, const WalkState& before,
                        QsoCollector collector) {
    countYear(store, selection, before, &collector);
    return collector.finish();
}

}  // namespace tallyrig
