#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tallyrig {

/// What a chart window hands its chart: counts by row (one group of bars each, under
/// its row label) and column (one series each, named in the legend).
struct ChartTable {
    std::vector<std::string> rowLabels;
    std::vector<std::string> seriesNames;
    /// counts[row][column]; every row has one count per series.
    std::vector<std::vector<std::int64_t>> counts;
};

}  // namespace tallyrig
