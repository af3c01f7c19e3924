#pragma once

#include <string>

#include "store/chart_table.h"
#include "continents/continent_counter.h"

namespace tallyrig {

/// The continent chart's table: bands 6m to 160m by continent, AF to SA, from the
/// continent window's counts. Satellite, other band and the totals are not charted.
ChartTable continentChartTable(const ContinentTally& tally);

/// "Continent chart by Operator: " and the operator.
std::string continentChartCaption(const std::string& operatorItem);

}  // namespace tallyrig
