/*
 * Turns the continent counts into a chart table, one row per band and one series per continent,
 * and words its caption.
 */
#include "continents/continent_chart.h"

namespace tallyrig {

ChartTable continentChartTable(const ContinentTally& tally) {
    ChartTable table;
    table.rowLabels = {"6", "10", "12", "15", "17", "20", "30", "40", "80", "160"};
    table.seriesNames.assign(ContinentTally::kCodes.begin(), ContinentTally::kCodes.end());
    // The slots below kSatSlot must match the ten labels above in number and order.
    for (std::size_t slot = 0; slot < ContinentTally::kSatSlot; ++slot) {
        std::vector<std::int64_t>& row = table.counts.emplace_back();
        for (std::size_t c = 0; c < ContinentTally::kContinents; ++c) {
            row.push_back(tally.counts[c][slot]);
        }
    }
    return table;
}

std::string continentChartCaption(const std::string& operatorItem) {
    return "Continent chart by Operator: " + operatorItem;
}

}  // namespace tallyrig
