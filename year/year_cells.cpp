/*
 * Maps a cell of the year grids to the tallies behind its number, and runs the year count again so
 * that a collector hears the records of those tallies.
 */
#include "year/year_cells.h"

namespace tallyrig {

std::optional<QsoCellTallies> yearCellTallies(std::size_t grid, std::size_t row,
                                              std::size_t column) {
    // Bands are the rows here, while yearCellTally takes the continent first, so the lambda swaps
    // its arguments.
    if (grid == 0) {
        // Bands, satellite and other band down, continents across, each with its total.
        return totalledGridCell({kYearRows, kYearContinents}, row, column,
                                [](std::size_t r, std::size_t c) { return yearCellTally(c, r); });
    }
    if (grid == 1) {
        // One row of the mode classes and their total.
        return totalledGridCell({1, kYearModes, false, true}, row, column,
                                [](std::size_t, std::size_t m) { return kYearModeTally + m; });
    }
    // Row 0 and column 0 hold heads; only the two numbers in row 1 have records behind them.
    if (grid != 2 || row != 1 || column < 1 || column > 2) return std::nullopt;
    QsoCellTallies cell;
    cell.kind = QsoListKind::Distinct;
    cell.tallies = {column == 1 ? kYearDxccTally : kYearWazTally};
    cell.noun = column == 1 ? "entities" : "zones";
    return cell;
}

QsoList collectYearQsos(const LogStore& store, const Selection& selection, const WalkState& before,
                        QsoCollector collector) {
    // before matters: its recordYear decides whether records ahead of the first dated one count.
    return collectWalk(std::move(collector),
                       [&](RecordSink* sink) { countYear(store, selection, before, sink); });
}

}  // namespace tallyrig
