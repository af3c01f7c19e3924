/*
 * Turns the year counters into a chart table, one row per band and one series per continent, and
 * words its caption.
 */
#include "year/year_chart.h"

namespace tallyrig {

ChartTable yearChartTable(const YearCounters& counters) {
    ChartTable table;
    // Must follow the band index: 6 is band 0, 160 the last.
    table.rowLabels = {"6", "10", "12", "15", "17", "20", "30", "40", "80", "160"};
    for (std::string_view name : kYearContinentNames) table.seriesNames.emplace_back(name);
    // counts is indexed by continent first, so each row gathers one band across the continents.
    for (std::size_t b = 0; b < kYearBands; ++b) {
        std::vector<std::int64_t> row;
        for (std::size_t c = 0; c < kYearContinents; ++c) row.push_back(counters.counts[c][b]);
        table.counts.push_back(std::move(row));
    }
    return table;
}

std::string yearChartCaption(const std::string& year) {
    return year + " summary chart by Operator: All";
}

}  // namespace tallyrig
