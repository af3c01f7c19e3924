#pragma once

#include <cstddef>
#include <string>

#include "store/grid_text.h"

namespace tallyrig {

/// A block of grid cells, 0-based, both ends included.
struct GridRange {
    std::size_t firstRow = 0;
    std::size_t lastRow = 0;
    std::size_t firstColumn = 0;
    std::size_t lastColumn = 0;
};

/// The cells of range together with their headers: row 0 above the range's columns and
/// column 0 before its rows, so that every copied number keeps its band and its mode.
/// Parts of the range past the grid's edge are left out.
GridText gridPart(const GridText& grid, const GridRange& range);

/// Tab-separated text for the clipboard: one line per row, ended by LF, rows padded to
/// the widest. A cell holding a tab, a line break or a quote is quoted, its quotes
/// doubled, as spreadsheets paste it back into one cell.
std::string tsvText(const GridText& grid);

/// Comma-separated text: every row padded to the widest, CR LF after each. A cell
/// holding a comma, quote, CR or LF is quoted, its quotes doubled. The cells' bytes are
/// copied as they are.
std::string csvText(const GridText& grid);

}  // namespace tallyrig
