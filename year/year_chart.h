#pragma once

#include <string>

#include "store/chart_table.h"
#include "year/year_counter.h"

namespace tallyrig {

/// The year chart's table: bands 6m to 160m by continent, from the year summary's
/// counters. The satellite, other-band and total counters are not charted.
ChartTable yearChartTable(const YearCounters& counters);

/// The year followed by " summary chart by Operator: All".
std::string yearChartCaption(const std::string& year);

}  // namespace tallyrig
