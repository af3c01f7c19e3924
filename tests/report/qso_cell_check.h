#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/report.h"

namespace tallyrig {

/// How many cells of each kind a walk over a report checked, and the cells whose list
/// did not match their number.
struct Checked {
    std::size_t qsoCells = 0;
    std::size_t distinctCells = 0;
    std::size_t progressCells = 0;
    /// QSO rows listed over every cell checked.
    std::size_t rows = 0;
    std::vector<std::string> mismatches;
};

/// Counts the report of store for options (the progress included) and lists every
/// counting cell of it, a few values of each award's progress (progressRows, every value
/// when 0) against the number the cell shows: as many rows for a count of QSOs, as many
/// distinct values for a distinct count, rows in record order.
Checked checkEveryCell(const LogStore& store, ReportOptions options, std::size_t progressRows = 3);

}  // namespace tallyrig
