/*
 * Reshapes a band/mode tally into the labelled rows and series of a chart, and words its caption.
 */
#include "band_mode/mode_chart.h"

namespace tallyrig {

ChartTable modeChartTable(const BandModeTally& tally) {
    ChartTable table;
    table.rowLabels = {"6", "10", "12", "15", "17", "20", "30", "40", "80", "160", "SAT"};
    table.seriesNames = {"CW", "DIG", "PHO"};
    // Slots 0 to 10 pair one to one with the eleven row labels; stopping at kSatSlot leaves out
    // slot 11.
    for (std::size_t slot = 0; slot <= kSatSlot; ++slot) {
        table.counts.push_back({tally.cell(ModeGroup::Cw, slot), tally.cell(ModeGroup::Dig, slot),
                                tally.cell(ModeGroup::Pho, slot)});
    }
    return table;
}

std::string modeChartCaption(const std::string& operatorItem) {
    return "Mode chart by Operator: " + operatorItem;
}

}  // namespace tallyrig
