/*
 * Cuts a block out of a text grid, and writes a grid as tab- or comma-separated text. Both writers
 * share one joining routine and differ only in separator, line end and the characters that force
 * quoting. Rows may differ in length: the widest sets the column count, and missing cells come out
 * empty.
 */
#include "store/grid_export.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tallyrig {

namespace {

std::size_t widest(const GridText& grid) {
    std::size_t columns = 0;
    for (const auto& row : grid) columns = std::max(columns, row.size());
    return columns;
}

void appendField(std::string& out, std::string_view cell, std::string_view special) {
    // The special set must include the quote itself, or a cell holding only quotes would go out
    // undoubled.
    if (cell.find_first_of(special) == std::string_view::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        // A cell a"b leaves as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string joined(const GridText& grid, char separator, std::string_view special,
                   std::string_view lineEnd) {
    const std::size_t columns = widest(grid);
    std::string out;
    for (const auto& row : grid) {
        for (std::size_t c = 0; c < columns; ++c) {
            // Separators are written for missing cells too: a one-cell row among three columns
            // ends in two of them.
            if (c > 0) out += separator;
            if (c < row.size()) appendField(out, row[c], special);
        }
        out += lineEnd;
    }
    return out;
}

/// The header index first (when the range leaves it out), then first..last, cut at size.
std::vector<std::size_t> withHeader(std::size_t first, std::size_t last, std::size_t size) {
    std::vector<std::size_t> out;
    if (size == 0) return out;
    if (first > last) std::swap(first, last);
    if (first > 0) out.push_back(0);
    // Both bounds are needed: first 3, last 5 and size 5 give 0, 3, 4.
    for (std::size_t i = first; i <= last && i < size; ++i) out.push_back(i);
    return out;
}

}  // namespace

GridText gridPart(const GridText& grid, const GridRange& range) {
    GridText part;
    const std::size_t columns = widest(grid);
    // For rows 12 to 14 of a 10-row grid this holds only 0; the test below sees that 0 lies under
    // 12 and returns an empty part.
    const std::vector<std::size_t> rows = withHeader(range.firstRow, range.lastRow, grid.size());
    const std::vector<std::size_t> cols = withHeader(range.firstColumn, range.lastColumn, columns);
    // A range wholly past the edge copies nothing, not a lone header.
    if (rows.empty() || cols.empty() || rows.back() < std::min(range.firstRow, range.lastRow) ||
        cols.back() < std::min(range.firstColumn, range.lastColumn)) {
        return part;
    }
    for (std::size_t r : rows) {
        std::vector<std::string>& out = part.emplace_back();
        for (std::size_t c : cols) {
            out.push_back(c < grid[r].size() ? grid[r][c] : std::string());
        }
    }
    return part;
}

std::string tsvText(const GridText& grid) {
    return joined(grid, '\t', std::string_view("\t\r\n\"", 4), "\n");
}

std::string csvText(const GridText& grid) {
    return joined(grid, ',', std::string_view(",\"\r\n", 4), "\r\n");
}

}  // namespace tallyrig
