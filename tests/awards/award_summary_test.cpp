/*
 * Checks the text grids of the award summary: their counts, labels and sizes. Most tests scan a
 * small log into a store and go through summaryFor, which starts the walk from the store's
 * operator slot and writes the slot back afterwards, so the order of summaries on one store can
 * matter. Row 0 of a grid holds the headings and column 0 the labels, so counts start at row 1,
 * column 1. The header test alone needs no store.
 */
#include "awards/award_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/log_scanner.h"

namespace tallyrig {
namespace {

using Row = std::vector<std::string>;

// Five records: two entities on 20m and 40m, a deleted one, one confirmed and granted CW
// QSO with a continent, zone, island and county.
const char* const kFixture =
    "export header<EOH>\n"
    "<CALL:3>QB1<DXCC:3>291<BAND:3>20m<MODE:2>CW<QSO_DATE:8:D>20200101<QSL_RCVD:1>Y"
    "<CREDIT_GRANTED:27>DXCC_MIXED,DXCC_CW,DXCC_20m<CONT:2>NA<CQZ:1>5<IOTA:6>NA-001"
    "<CNTY:8>MA,Essex<APP_LOGGER32_CREDIT_GRANTED:18>QSL_IOTA,QSL_USACA<OPERATOR:3>QA1\n"
    "<CALL:3>QB2<DXCC:3>291<BAND:3>40m<MODE:3>SSB<OPERATOR:3>QA2\n"
    "<CALL:3>QB3<DXCC:3>230<BAND:3>40m<MODE:3>FT8<LOTW_QSL_RCVD:1>Y<CONT:2>EU<CQZ:2>14\n"
    "<CALL:3>QB4<DXCC:2>93<BAND:3>20m<MODE:4>RTTY<CONT:2>AF<CQZ:2>33<OPERATOR:3>QA1\n"
    "<CALL:3>QB5<DXCC:3>291<BAND:2>2m<PROP_MODE:3>SAT<MODE:2>FM\n";

/// The summary for the operator selector's item, from the store's operator slot, leaving
/// the walk's slot there as the program carries it.
AwardSummary summaryFor(LogStore& store, const std::string& item) {
    // Only the operator is taken over from the scan's end state; the rest of the walk state starts
    // at its defaults.
    WalkState before;
    before.recordOperator = store.scanEnd.recordOperator;
    Walked<AwardSummary> summary = awardSummary(store, Selection::fromOperatorItem(item), before);
    // The next summary on this store starts with the operator this one ended on, so leading
    // records without an operator may change hands between calls.
    store.scanEnd.recordOperator = summary.after.recordOperator;
    // The tally is a member of a local, which a plain return would copy; the move avoids copying
    // the grids.
    return std::move(summary.tally);
}

TEST(AwardSummary, GridTextsForAllOperators) {
    LogStore store;
    scanLogText(store, kFixture);
    const AwardSummary s = summaryFor(store, "All");
    EXPECT_EQ(s.caption, "Award summary by Operator: All");
    // Stops here on a wrong number of grids, since the loop below indexes each one.
    ASSERT_EQ(s.grids.size(), kAwardGridCount);
    // Worked all-time is 3 for entities 291, 230 and 93, and 2 in the current grid without 93.
    // QB3's LOTW_QSL_RCVD makes 230 the second confirmed entity, but WAC and WAZ confirm only QB1.
    // QB5 is on 2m and adds to no band column. Challenge Worked is 3: one entity on 20m plus two
    // on 40m in the current band grid.
    const std::vector<GridText> expected = {
        {{"(DXCC)", "MIXED", "CW", "PHO", "DIG", "SAT"},
         {"Worked", "3", "1", "1", "2", "1"},
         {"Confirmed", "2", "1", "0", "1", "0"},
         {"Granted", "1", "1", "0", "0", "0"}},
        {{"(DXCC)", "MIXED", "CW", "PHO", "DIG", "SAT"},
         {"Worked", "2", "1", "1", "1", "1"},
         {"Confirmed", "2", "1", "0", "1", "0"},
         {"Granted", "1", "1", "0", "0", "0"}},
        {{"(DXCC)", "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m"},
         {"W", "0", "0", "0", "0", "0", "2", "0", "2", "0", "0"},
         {"C", "0", "0", "0", "0", "0", "1", "0", "1", "0", "0"},
         {"G", "0", "0", "0", "0", "0", "1", "0", "0", "0", "0"}},
        {{"(DXCC)", "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m"},
         {"W", "0", "0", "0", "0", "0", "1", "0", "2", "0", "0"},
         {"C", "0", "0", "0", "0", "0", "1", "0", "1", "0", "0"},
         {"G", "0", "0", "0", "0", "0", "1", "0", "0", "0", "0"}},
        {{"(WAC)", "MIXED", "CW", "PHO", "DIG", "SAT"},
         {"Worked", "3", "1", "0", "2", "0"},
         {"Confirmed", "1", "1", "0", "0", "0"}},
        {{"(WAZ)", "MIXED", "CW", "PHO", "RTTY", "DIG", "SAT"},
         {"Worked", "3", "1", "0", "1", "2", "0"},
         {"Confirmed", "1", "1", "0", "0", "0", "0"}},
        {{"-", "IOTA", "USACA", "DXCC Challenge"},
         {"Worked", "1", "1", "3"},
         {"Confirmed", "1", "1", "2"},
         {"Granted", "1", "1", "1"}},
    };
    for (std::size_t g = 0; g < kAwardGridCount; ++g) {
        EXPECT_EQ(s.grids[g], expected[g]) << "MSFlexGrid" << g + 1;
    }
}

TEST(AwardSummary, OneOperatorCountsOnlyItsRecords) {
    LogStore store;
    scanLogText(store, kFixture);
    const AwardSummary s = summaryFor(store, "QA1");
    EXPECT_EQ(s.caption, "Award summary by Operator: QA1");
    // QB1 and QB4 are QA1's, QB5 has no operator and follows QB4. QB3 follows QB2 (QA2).
    EXPECT_EQ(s.grids[0][1], (Row{"Worked", "2", "1", "1", "1", "1"}));
    // The current pass has no QB4 (deleted), so there QB5 follows QB3 and counts for QA2.
    EXPECT_EQ(s.grids[1][1], (Row{"Worked", "1", "1", "0", "0", "0"}));
    // Counted for one operator, RTTY is no WAZ DIGITAL mode.
    EXPECT_EQ(s.grids[5][1], (Row{"Worked", "2", "1", "0", "1", "0", "0"}));
    // The slot left behind is that of the current pass, where QB2 is the last record to name an
    // operator. The all-time pass would have ended on QA1, from QB4.
    EXPECT_EQ(store.scanEnd.recordOperator, "QA2");
    // Letter case matters.
    EXPECT_EQ(summaryFor(store, "qa1").grids[0][1], (Row{"Worked", "0", "0", "0", "0", "0"}));
}

TEST(AwardSummary, ChallengeIsTheSumOfTheCurrentBandRow) {
    LogStore store;
    std::string log = "export header<EOH>\n";
    const char* bands[] = {"<BAND:2>6m", "<BAND:3>10m", "<BAND:3>15m", "<BAND:4>160m",
                           "<BAND:2>2m"};
    for (int e = 1; e <= 30; ++e) {
        // An odd e steps by 2 and gets 6m, 15m and 2m; an even e steps by 1 and gets all five
        // bands. The band columns thus differ, and the 2m records must add nothing.
        for (int b = 0; b < 5; b += 1 + e % 2) {
            // The prefix keeps the number at the three digits the tag declares: 1 becomes 101 and
            // 30 becomes 130. Each third entity is confirmed, so the Confirmed row differs from
            // Worked.
            log += "<CALL:2>A1<DXCC:3>" +
                   std::string(e < 10    ? "10"
                               : e < 100 ? "1"
                                         : "") +
                   std::to_string(e) + bands[b] + (e % 3 == 0 ? "<QSL_RCVD:1>Y" : "") + "\n";
        }
    }
    scanLogText(store, log);
    const AwardSummary s = summaryFor(store, "All");
    for (std::size_t row = 1; row <= 3; ++row) {
        std::int64_t sum = 0;
        // Compares cells of the same summary with each other, so the check holds whichever of
        // these entities are deleted. Column 0 is the row's label and is skipped.
        for (std::size_t c = 1; c <= 10; ++c) sum += std::stoll(s.grids[3][row][c]);
        EXPECT_EQ(s.grids[6][row][3], std::to_string(sum)) << "row " << row;
    }
    // Without a count above zero the sums would match as 0 = 0 and show nothing.
    EXPECT_NE(s.grids[6][1][3], "0");
}

// 2m and 60m have no column in the band grids. Both entities must still count in the DXCC grids,
// so the records are not dropped as a whole.
TEST(AwardSummary, RecordsOffTheTenBandsLeaveTheBandGridsAtZero) {
    LogStore store;
    scanLogText(store, "<CALL:2>A1<DXCC:3>291<BAND:2>2m\n<CALL:2>A2<DXCC:3>230<BAND:3>60m\n");
    const AwardSummary s = summaryFor(store, "All");
    EXPECT_EQ(s.grids[0][1][1], "2");
    EXPECT_EQ(s.grids[1][1][1], "2");
    for (std::size_t g : {2, 3}) {
        for (std::size_t row = 1; row <= 3; ++row) {
            for (std::size_t c = 1; c <= 10; ++c) EXPECT_EQ(s.grids[g][row][c], "0");
        }
    }
    // Follows from the zeros in grid 3, whose rows the challenge column adds up.
    EXPECT_EQ(s.grids[6][1][3], "0");
}

TEST(AwardSummary, HeaderGridsAsLaidOut) {
    const std::vector<GridText> grids = awardHeaderGrids();
    ASSERT_EQ(grids.size(), kAwardGridCount);
    // Rows and columns with headings and labels included. WAC and WAZ have no Granted row, hence 3
    // rows, and WAZ has a seventh column for RTTY.
    const std::pair<std::size_t, std::size_t> sizes[] = {{4, 6}, {4, 6}, {4, 11}, {4, 11},
                                                         {3, 6}, {3, 7}, {4, 4}};
    for (std::size_t g = 0; g < kAwardGridCount; ++g) {
        ASSERT_EQ(grids[g].size(), sizes[g].first) << g;
        for (const auto& row : grids[g]) EXPECT_EQ(row.size(), sizes[g].second) << g;
        // The layout table states the size separately from the texts, so both must change together
        // when a row or column is added.
        EXPECT_EQ(grids[g].size(), static_cast<std::size_t>(kAwardGridLayouts[g].rows));
        EXPECT_EQ(grids[g][0].size(), static_cast<std::size_t>(kAwardGridLayouts[g].columns));
        // Count cells are blank here, unlike a summary of an empty log, which shows 0.
        EXPECT_EQ(grids[g][1][1], "") << g;
    }
    EXPECT_EQ(grids[2][0][10], "160m");
    EXPECT_EQ(grids[3][3][0], "G");
    EXPECT_EQ(grids[4][2][0], "Confirmed");
    EXPECT_EQ(grids[5][0][4], "RTTY");
    EXPECT_EQ(grids[6][0], (Row{"-", "IOTA", "USACA", "DXCC Challenge"}));
}

// With no records to walk, the summary must still come back with full rows of zeros, not with
// blank or missing cells.
TEST(AwardSummary, EmptyStoreShowsZeros) {
    LogStore store;
    const AwardSummary s = summaryFor(store, "All");
    EXPECT_EQ(s.grids[0][3], (Row{"Granted", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(s.grids[5][2], (Row{"Confirmed", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(s.grids[6][3], (Row{"Granted", "0", "0", "0"}));
}

}  // namespace
}  // namespace tallyrig
