#include "continents/continent_chart.h"

#include <gtest/gtest.h>

namespace tallyrig {
namespace {

TEST(ContinentChartTest, ChartsTheTenBandsOfEachContinent) {
    ContinentTally tally;
    // Every counter a different number: each must land in its own place or nowhere.
    for (std::size_t c = 0; c < ContinentTally::kContinents; ++c) {
        for (std::size_t s = 0; s < ContinentTally::kSlots; ++s) {
            tally.at(c, s) = static_cast<std::int64_t>(100 * c + s + 1);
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
            EXPECT_EQ(table.counts[row][column], tally.at(column, row))
                << "row " << row << " column " << column;
        }
    }
    // Named fields and places agree: 20m is row 5, EU column 3.
    EXPECT_EQ(table.counts[5][3], tally.EU20);
    EXPECT_EQ(table.counts[9][6], tally.SA160);
}

TEST(ContinentChartTest, SatelliteOtherBandAndTotalsAreNotCharted) {
    ContinentTally tally;
    tally.EUsat = 9;
    tally.AFother = 9;
    tally.SAother = 9;
    tally.EUtotal = 18;
    tally.AFtotal = 9;
    for (const auto& row : continentChartTable(tally).counts) {
        for (std::int64_t n : row) EXPECT_EQ(n, 0);
    }
}

TEST(ContinentChartTest, CountsPast16BitsStayWhole) {
    ContinentTally tally;
    tally.NA20 = 40000;
    tally.AS6 = 70000;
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
