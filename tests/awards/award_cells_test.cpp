#include "awards/award_cells.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "awards/award_summary.h"
#include "store/log_scanner.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

/// Each award cell's list against the number its grid shows, and each progress cell's
/// against its letter: the list's distinct values are the cell's number, and every row
/// brings one of them.
void checkEveryAwardCell(const LogStore& store, const Selection& selection) {
    const Walked<AwardSummary> summary = awardSummary(store, selection, WalkState{});
    std::size_t cells = 0;
    for (std::size_t g = 0; g < kAwardGridCount; ++g) {
        const GridText& grid = summary.tally.grids[g];
        for (std::size_t r = 0; r < grid.size(); ++r) {
            for (std::size_t c = 0; c < grid[r].size(); ++c) {
                const auto tallies = awardCellTallies(g, r, c);
                ASSERT_EQ(tallies.has_value(), r > 0 && c > 0) << g << ":" << r << ":" << c;
                if (!tallies) continue;
                const QsoList list =
                    collectAwardQsos(store, selection, WalkState{}, tallies->collector());
                EXPECT_EQ(std::to_string(list.count()), grid[r][c])
                    << awardCellCaption(g, r, c) << " for " << selection.operatorItem();
                EXPECT_EQ(list.kind, QsoListKind::Distinct);
                EXPECT_TRUE(std::is_sorted(list.records.begin(), list.records.end()));
                ++cells;
            }
        }
    }
    EXPECT_EQ(cells, 3u * 5 * 2 + 3u * 10 * 2 + 2u * 5 + 2u * 6 + 3u * 3);

    // The progress of a few values of every award: a letter cell lists the value's QSOs
    // in that column exactly where the column's Worked tally holds it.
    const std::vector<AwardProgress> awards = awardProgress(summary.tally.tally, nullptr);
    for (const AwardProgress& award : awards) {
        for (std::size_t row = 0; row < std::min<std::size_t>(award.loggedRows, 4); ++row) {
            std::size_t worked = 0;
            for (std::size_t c = 0; c < award.columns.size(); ++c) {
                const QsoList list =
                    collectProgressQsos(store, selection, WalkState{}, award, row, c);
                const bool isWorked = (award.rows[row].status[c] & kWorkedBit) != 0;
                EXPECT_EQ(list.count(), isWorked ? 1u : 0u) << progressCellCaption(award, row, c);
                EXPECT_EQ(list.rows() > 0, isWorked) << progressCellCaption(award, row, c);
                worked += list.rows();
            }
            const QsoList all =
                collectProgressQsos(store, selection, WalkState{}, award, row, std::nullopt);
            EXPECT_EQ(all.count(), 1u) << progressCellCaption(award, row, std::nullopt);
            // Every column's records are among the row's, and the row lists each once.
            EXPECT_LE(all.rows(), worked);
            EXPECT_EQ(std::set<std::uint32_t>(all.records.begin(), all.records.end()).size(),
                      all.rows());
        }
    }
}

TEST(AwardCellsTest, EveryCellListsWhatItCounts) {
    for (std::uint64_t seed : {3u, 11u}) {
        LogOptions options;
        options.records = 1500;
        options.seed = seed;
        LogStore store;
        scanLogText(store, generateLogText(options));
        SCOPED_TRACE("seed " + std::to_string(seed));
        checkEveryAwardCell(store, Selection{});
        checkEveryAwardCell(store,
                            Selection::fromOperatorItem(store.operatorList.entries().back()));
    }
}

TEST(AwardCellsTest, CaptionsNameAwardColumnAndStatus) {
    const std::vector<std::tuple<std::size_t, std::size_t, std::size_t, std::string>> cases = {
        {0, 2, 2, "DXCC all-time \xc2\xb7 CW \xc2\xb7 Confirmed"},
        {3, 3, 6, "DXCC current \xc2\xb7 20m \xc2\xb7 Granted"},
        {4, 1, 1, "WAC \xc2\xb7 MIXED \xc2\xb7 Worked"},
        {5, 2, 4, "WAZ \xc2\xb7 RTTY \xc2\xb7 Confirmed"},
        {6, 1, 3, "DXCC Challenge \xc2\xb7 Worked"},
        {6, 3, 2, "USA-CA \xc2\xb7 Granted"},
        {0, 0, 2, ""},
        {4, 3, 1, ""},  // WAC has no Granted row
    };
    for (const auto& [grid, row, column, caption] : cases)
        EXPECT_EQ(awardCellCaption(grid, row, column), caption) << grid << row << column;
    EXPECT_EQ(awardCellTallies(6, 1, 3)->noun, "band-entity pairs");
    EXPECT_EQ(awardCellTallies(5, 1, 1)->noun, "zones");
}

}  // namespace
}  // namespace tallyrig
