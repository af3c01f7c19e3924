/*
 * Turns the tallies of an award count into the caption and cell texts of the award table.
 * awardSummary runs the count and passes its tally to awardSummaryOf, which fills the grids from
 * it and then keeps it in the summary. The grids start as header texts from awardHeaderGrids, and
 * awardGrids writes the counts over the cells inside them. A grid's position in the vector ties it
 * to its entry in kAwardGridLayouts, so the two orders must stay the same.
 */
#include "awards/award_summary.h"

#include <span>
#include <utility>

namespace tallyrig {

namespace {

constexpr std::size_t kStatusCount = static_cast<std::size_t>(AwardStatus::kCount);
constexpr std::size_t kCategoryCount = static_cast<std::size_t>(AwardCategory::kCount);

// The heads stand in the order of AwardStatus, because statusOfRow turns a row number straight
// into a status.
constexpr std::array<const char*, kStatusCount> kStatusHeads = {"Worked", "Confirmed", "Granted"};
constexpr std::array<const char*, kStatusCount> kShortStatusHeads = {"W", "C", "G"};
constexpr std::array<const char*, 3> kAwardHeads = {"IOTA", "USACA", "DXCC Challenge"};

// The layout decides the size, and row heads that do not fit are dropped: the WAC layout has 3
// rows, so "Worked" and "Confirmed" are written and "Granted" is left out. Column heads have no
// such check, so there must be fewer of them than the layout has columns.
GridText headerGrid(std::size_t index, const char* corner, std::span<const char* const> columns,
                    std::span<const char* const> rows) {
    const AwardGridLayout& l = kAwardGridLayouts[index];
    GridText grid =
        emptyGrid(static_cast<std::size_t>(l.rows), static_cast<std::size_t>(l.columns));
    grid[0][0] = corner;
    std::size_t c = 1;
    for (const char* head : columns) grid[0][c++] = head;
    std::size_t r = 1;
    for (const char* head : rows) {
        if (r >= grid.size()) break;
        grid[r++][0] = head;
    }
    return grid;
}

// Row 0 holds the heads, so row must be at least 1: row 1 is Worked, row 3 is Granted.
AwardStatus statusOfRow(std::size_t row) {
    return static_cast<AwardStatus>(row - 1);
}

}  // namespace

// The band counts are added, not merged: an entity tallied on both 20m and 40m adds 2 to the
// total.
EnumArray<AwardStatus, std::int64_t> challengeTotals(const AwardTally& tally) {
    EnumArray<AwardStatus, std::int64_t> totals;
    for (std::size_t s = 0; s < kStatusCount; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        for (const StatusTallies& band : tally.bandCurrent) totals[status] += band[status].count();
    }
    return totals;
}

std::vector<GridText> awardHeaderGrids() {
    return {
        headerGrid(0, "(DXCC)", kAwardCategoryHeads, kStatusHeads),
        headerGrid(1, "(DXCC)", kAwardCategoryHeads, kStatusHeads),
        headerGrid(2, "(DXCC)", kAwardBandHeads, kShortStatusHeads),
        headerGrid(3, "(DXCC)", kAwardBandHeads, kShortStatusHeads),
        headerGrid(4, "(WAC)", kAwardCategoryHeads, kStatusHeads),
        headerGrid(5, "(WAZ)", kWazCategoryHeads, kStatusHeads),
        headerGrid(6, "-", kAwardHeads, kStatusHeads),
    };
}

// Row 0 and column 0 belong to the heads, hence the + 1 on each column: the all-time Confirmed
// count for CW goes to grids[0][2][2].
std::vector<GridText> awardGrids(const AwardTally& tally) {
    std::vector<GridText> grids = awardHeaderGrids();
    for (std::size_t row = 1; row <= kStatusCount; ++row) {
        const AwardStatus status = statusOfRow(row);
        for (std::size_t c = 0; c < kCategoryCount; ++c) {
            const auto category = static_cast<AwardCategory>(c);
            grids[0][row][c + 1] = plainNumber(tally.dxccAllTime[category][status].count());
            grids[1][row][c + 1] = plainNumber(tally.dxccCurrent[category][status].count());
        }
        for (std::size_t b = 0; b < kAwardBandCount; ++b) {
            grids[2][row][b + 1] = plainNumber(tally.bandAllTime[b][status].count());
            grids[3][row][b + 1] = plainNumber(tally.bandCurrent[b][status].count());
        }
    }
    // WAC and WAZ have no Granted row.
    for (std::size_t row = 1; row < kStatusCount; ++row) {
        const AwardStatus status = statusOfRow(row);
        for (std::size_t c = 0; c < kCategoryCount; ++c) {
            grids[4][row][c + 1] =
                plainNumber(tally.wacTally[static_cast<AwardCategory>(c)][status].count());
        }
        // WAZ needs its own loop because RTTY shifts what follows: DIG is column 5 here but column
        // 4 in the WAC grid.
        for (std::size_t c = 0; c < kWazCategoryCount; ++c) {
            grids[5][row][c + 1] =
                plainNumber(tally.wazTally[static_cast<WazCategory>(c)][status].count());
        }
    }
    const EnumArray<AwardStatus, std::int64_t> challenge = challengeTotals(tally);
    for (std::size_t row = 1; row <= kStatusCount; ++row) {
        const AwardStatus status = statusOfRow(row);
        grids[6][row][1] = plainNumber(tally.iotaTally[status].count());
        grids[6][row][2] = plainNumber(tally.usacaTally[status].count());
        grids[6][row][3] = plainNumber(challenge[status]);
    }
    return grids;
}

std::string awardCaption(std::string_view selectedOperator) {
    std::string caption = "Award summary by Operator: ";
    caption.append(selectedOperator);
    return caption;
}

AwardSummary awardSummaryOf(const Selection& selection, AwardTally tally) {
    AwardSummary summary;
    summary.caption = awardCaption(selection.operatorItem());
    summary.grids = awardGrids(tally);
    // The move comes last, since awardGrids has to read the tally while it is still whole.
    summary.tally = std::move(tally);
    return summary;
}

Walked<AwardSummary> awardSummary(const LogStore& store, const Selection& selection,
                                  const WalkState& before, const Progress& progress) {
    Walked<AwardTally> counted = countAwards(store, selection, before, progress);
    return {awardSummaryOf(selection, std::move(counted.tally)), std::move(counted.after)};
}

}  // namespace tallyrig
