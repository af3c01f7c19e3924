#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tallyrig {

/// The texts of a grid as a window shows them: rows of cells, header cells included,
/// "" for a cell that holds no text. Windows copy these into their grids unchanged.
using GridText = std::vector<std::vector<std::string>>;

/// A grid of rows x columns empty cells.
inline GridText emptyGrid(std::size_t rows, std::size_t columns) {
    return GridText(rows, std::vector<std::string>(columns));
}

/// Plain decimal text: no blank, no separators, "0" for zero.
inline std::string plainNumber(std::int64_t n) { return std::to_string(n); }

}  // namespace tallyrig
