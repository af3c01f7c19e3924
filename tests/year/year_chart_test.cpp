/*
 * Checks the table behind the year chart: one series per continent, one row per amateur band, and
 * no place for the satellite and other-band counters. One test fills the counters by hand to check
 * every position, another goes from log text through countYear to the table, and the last checks
 * the caption.
 */
#include "year/year_chart.h"

#include <gtest/gtest.h>

#include "store/log_scanner.h"

namespace tallyrig {
namespace {

TEST(YearChartTest, ChartsEveryBandOfEveryContinentInItsPlace) {
    YearTally tally;
    // Every counter a different number, past 16 bits: each lands in its own place, whole.
    for (std::size_t c = 0; c < kYearContinents; ++c) {
        for (std::size_t b = 0; b < kYearBands; ++b) {
            // EU on 20m, for one, gets 40000 + 300 + 5 = 40305, so swapped or shifted indexes show
            // up at once.
            tally.counters.counts[c][b] = static_cast<std::int64_t>(40000 + 100 * c + b);
        }
        // A small value unlike the others, which would stand out if either row leaked into the
        // chart.
        tally.counters.counts[c][kYearSatRow] = 7;
        tally.counters.counts[c][kYearOtherBandRow] = 7;
    }
    formYearSums(tally);
    const ChartTable table = yearChartTable(tally.counters);
    EXPECT_EQ(table.seriesNames,
              (std::vector<std::string>{"AF", "AN", "AS", "EU", "NA", "OC", "SA"}));
    EXPECT_EQ(table.rowLabels, (std::vector<std::string>{"6", "10", "12", "15", "17", "20", "30",
                                                         "40", "80", "160"}));
    ASSERT_EQ(table.counts.size(), kYearBands);
    for (std::size_t b = 0; b < kYearBands; ++b) {
        // The size is asserted first, so the loop below cannot read past a short row.
        ASSERT_EQ(table.counts[b].size(), kYearContinents) << b;
        for (std::size_t c = 0; c < kYearContinents; ++c) {
            EXPECT_EQ(table.counts[b][c], static_cast<std::int64_t>(40000 + 100 * c + b))
                << "band " << b << " continent " << c;
        }
    }
}

TEST(YearChartTest, SatelliteAndOtherBandQsosAreInNoBar) {
    LogStore store;
    scanLogText(store,
                "<CALL:3>QA1<QSO_DATE:8:D>20230101<BAND:3>20m<CONT:2>EU<MODE:2>CW<DXCC:3>291\r\n"
                "<CALL:3>QA2<QSO_DATE:8:D>20230102<BAND:2>2m<PROP_MODE:3>SAT<CONT:2>EU<MODE:2>FM"
                "<DXCC:3>291\r\n"
                "<CALL:3>QA3<QSO_DATE:8:D>20230103<BAND:3>20m<PROP_MODE:3>SAT<CONT:2>OC"
                "<MODE:3>SSB<DXCC:3>150\r\n");
    Selection ofYear;
    ofYear.year = "2023";
    const YearTally tally = countYear(store, ofYear, {}).tally;
    // Proves that both satellite QSOs were counted, so that their absence from the bars means
    // something.
    ASSERT_EQ(tally.counters.rowTotals[kYearSatRow], 2);
    std::vector<std::vector<std::int64_t>> expected(kYearBands,
                                                    std::vector<std::int64_t>(kYearContinents, 0));
    // The 2m satellite QSO raises only the SAT and other-band rows, so it leaves no trace here.
    expected[5][3] = 1;  // 20m EU
    expected[5][5] = 1;  // 20m OC, in its band only
    EXPECT_EQ(yearChartTable(tally.counters).counts, expected);
}

TEST(YearChartTest, CaptionNamesTheYearAndAllOperators) {
    EXPECT_EQ(yearChartCaption("2023"), "2023 summary chart by Operator: All");
}

}  // namespace
}  // namespace tallyrig
