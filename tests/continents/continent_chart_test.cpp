/*
 * Pins down how a continent tally becomes chart data: seven series over ten band rows, plus a
 * caption with the operator's name. The tests fill the counters of a ContinentTally by hand and
 * pass it to continentChartTable, so no log is scanned. The tally is indexed by continent and then
 * slot, the resulting table by band row and then continent column.
 */
#include "continents/continent_chart.h"

#include <gtest/gtest.h>

namespace tallyrig {
namespace {

// Continents in ContinentTally::kCodes order, band slots 6m .. 160m, satellite, other.
enum : std::size_t { AF, AN, AS, EU, NA, OC, SA };
enum : std::size_t { B6, B10, B12, B15, B17, B20, B30, B40, B80, B160, SAT, OTHER };

TEST(ContinentChartTest, ChartsTheTenBandsOfEachContinent) {
    ContinentTally tally;
    // Every counter a different number: each must land in its own place or nowhere.
    for (std::size_t c = 0; c < ContinentTally::kContinents; ++c) {
        // The step of 100 is larger than the number of slots, so no two continents share a number:
        // EU on 20m gets 100 * 3 + 5 + 1 = 306. The + 1 keeps the first counter from being 0,
        // which an unfilled cell could also show.
        for (std::size_t s = 0; s < ContinentTally::kSlots; ++s) {
            tally.counts[c][s] = static_cast<std::int64_t>(100 * c + s + 1);
        }
    }
    const ChartTable table = continentChartTable(tally);
    EXPECT_EQ(table.seriesNames,
              (std::vector<std::string>{"AF", "AN", "AS", "EU", "NA", "OC", "SA"}));
    EXPECT_EQ(table.rowLabels, (std::vector<std::string>{"6", "10", "12", "15", "17", "20", "30",
                                                         "40", "80", "160"}));
    ASSERT_EQ(table.counts.size(), 10u);
    for (std::size_t row = 0; row < 10; ++row) {
        ASSERT_EQ(table.counts[row].size(), 7u) << row;
        for (std::size_t column = 0; column < 7; ++column) {
            EXPECT_EQ(table.counts[row][column], tally.counts[column][row])
                << "row " << row << " column " << column;
        }
    }
    // Named fields and places agree: 20m is row 5, EU column 3.
    EXPECT_EQ(table.counts[5][3], tally.counts[EU][B20]);
    EXPECT_EQ(table.counts[9][6], tally.counts[SA][B160]);
}

TEST(ContinentChartTest, SatelliteOtherBandAndTotalsAreNotCharted) {
    ContinentTally tally;
    // Only slots outside the ten bands, and totals, are filled here, so a single non-zero cell in
    // the table means that one of them leaked into a bar.
    tally.counts[EU][SAT] = 9;
    tally.counts[AF][OTHER] = 9;
    tally.counts[SA][OTHER] = 9;
    tally.totals[EU] = 18;
    tally.totals[AF] = 9;
    for (const auto& row : continentChartTable(tally).counts) {
        for (std::int64_t n : row) EXPECT_EQ(n, 0);
    }
}

TEST(ContinentChartTest, CountsPast16BitsStayWhole) {
    ContinentTally tally;
    // 40000 is above the signed 16-bit limit of 32767 and 70000 above the unsigned one of 65535;
    // cut to 16 bits, 70000 would become 4464.
    tally.counts[NA][B20] = 40000;
    tally.counts[AS][B6] = 70000;
    const ChartTable table = continentChartTable(tally);
    EXPECT_EQ(table.counts[5][4], 40000);
    EXPECT_EQ(table.counts[0][2], 70000);
}

TEST(ContinentChartTest, CaptionNamesTheOperator) {
    EXPECT_EQ(continentChartCaption("All"), "Continent chart by Operator: All");
    EXPECT_EQ(continentChartCaption("QA1ABC"), "Continent chart by Operator: QA1ABC");
}

}  // namespace
}  // namespace tallyrig
