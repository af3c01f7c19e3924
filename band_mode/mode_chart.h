#pragma once

#include <string>

#include "store/chart_table.h"
#include "band_mode/band_mode_counter.h"

namespace tallyrig {

/// The mode chart's table: bands 6m to 160m and SAT by CW, DIG and PHO, from the last
/// band/mode count. OtherMode and OtherBand are not charted.
ChartTable modeChartTable(const BandModeTally& tally);

/// "Mode chart by Operator: " and the operator.
std::string modeChartCaption(const std::string& operatorItem);

}  // namespace tallyrig
