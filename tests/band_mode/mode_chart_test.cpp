/*
 * Checks the step from a band and mode tally to chart data, a table with a row for each of ten
 * bands and SAT and a column each for CW, DIG and PHO. The tallies are filled by hand, so no log
 * is scanned.
 */
#include "band_mode/mode_chart.h"

#include <gtest/gtest.h>

namespace tallyrig {
namespace {

TEST(ModeChartTest, ChartsCwDigPhoOfTheTenBandsAndSat) {
    BandModeTally tally;
    // Every counter a different number: each must land in its own place or nowhere.
    for (std::size_t g = 0; g < kModeGroups; ++g) {
        for (std::size_t s = 0; s < kBandSlots; ++s) {
            // Group 2, slot 5 gets 206, for example. The added 1 keeps the first cell from being
            // 0, which an unfilled chart cell could match by chance.
            tally.bandModeCount[g][s] = static_cast<std::int64_t>(100 * g + s + 1);
        }
    }
    const ChartTable table = modeChartTable(tally);
    EXPECT_EQ(table.seriesNames, (std::vector<std::string>{"CW", "DIG", "PHO"}));
    EXPECT_EQ(table.rowLabels, (std::vector<std::string>{"6", "10", "12", "15", "17", "20", "30",
                                                         "40", "80", "160", "SAT"}));
    ASSERT_EQ(table.counts.size(), 11u);
    for (std::size_t row = 0; row < 11; ++row) {
        ASSERT_EQ(table.counts[row].size(), 3u) << row;
        for (std::size_t column = 0; column < 3; ++column) {
            // The indexes swap: the chart is addressed by band and then mode, the tally by mode
            // and then band.
            EXPECT_EQ(table.counts[row][column], tally.bandModeCount[column][row])
                << "row " << row << " column " << column;
        }
    }
}

TEST(ModeChartTest, OtherModeOtherBandAndTotalsAreNotCharted) {
    BandModeTally tally;
    tally.cell(ModeGroup::Other, 5) = 9;
    tally.cell(ModeGroup::Cw, kOtherBandSlot) = 9;
    // These totals match no charted cell, so any 9 in the chart would have come from a place that
    // must stay out.
    tally.modeTotal.fill(9);
    tally.grandTotal = 18;
    for (const auto& row : modeChartTable(tally).counts) {
        for (std::int64_t n : row) EXPECT_EQ(n, 0);
    }
}

TEST(ModeChartTest, CaptionNamesTheOperator) {
    EXPECT_EQ(modeChartCaption("All"), "Mode chart by Operator: All");
    EXPECT_EQ(modeChartCaption("QA1ABC"), "Mode chart by Operator: QA1ABC");
}

}  // namespace
}  // namespace tallyrig
