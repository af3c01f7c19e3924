#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "awards/award_count.h"
#include "store/grid_text.h"
#include "store/log_store.h"
#include "store/progress.h"
#include "store/selection.h"

namespace tallyrig {

/// The award table has seven grids, MSFlexGrid1 .. MSFlexGrid7, kept in that order.
inline constexpr std::size_t kAwardGridCount = 7;

/// The column heads of the award table's grids, which the progress of each award repeats.
inline constexpr std::array<const char*, static_cast<std::size_t>(AwardCategory::kCount)>
    kAwardCategoryHeads = {"MIXED", "CW", "PHO", "DIG", "SAT"};
inline constexpr std::array<const char*, static_cast<std::size_t>(WazCategory::kCount)>
    kWazCategoryHeads = {"MIXED", "CW", "PHO", "RTTY", "DIG", "SAT"};
inline constexpr std::array<const char*, kAwardBandCount> kAwardBandHeads = {
    "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m"};

/// Place and size of one award grid, in twips. Every grid sits at left 0, has one fixed
/// row and one fixed column, and all its columns (rows) share one width (height).
struct AwardGridLayout {
    int rows;
    int columns;
    int top;
    int width;
    int height;
    int columnWidth;
    int rowHeight;
};

inline constexpr std::array<AwardGridLayout, kAwardGridCount> kAwardGridLayouts = {{
    {4, 6, 360, 6580, 980, 1100, 240},   // DXCC by category, all-time entities
    {4, 6, 1600, 6580, 980, 1100, 240},  // DXCC by category, current entities
    {4, 11, 2900, 6580, 980, 600, 240},  // DXCC by band, all-time entities
    {4, 11, 4200, 6580, 980, 600, 240},  // DXCC by band, current entities
    {3, 6, 5400, 6580, 750, 1100, 240},  // WAC
    {3, 7, 6200, 6580, 750, 950, 240},   // WAZ
    {4, 4, 7000, 6580, 980, 1650, 240},  // IOTA, USA-CA, DXCC Challenge
}};

/// A label of the award table: its text and its final place, in twips.
struct AwardLabelLayout {
    std::string_view text;
    int left;
    int top;
    int width;
    int height;
};

/// Label1 .. Label5. The first four are drawn red; Label5 is blue, centred, in a
/// smaller font.
inline constexpr std::array<AwardLabelLayout, 5> kAwardLabelLayouts = {{
    {"All time country", 120, 120, 4455, 255},
    {"Current country", 120, 1400, 2175, 255},
    {"Single Band (All time country)", 120, 2650, 4815, 255},
    {"DXCC Challenge (Current country)", 120, 3950, 6580, 375},
    {"Confirmed/Granted: QSL+LoTW for DXCC  QSL+Special for IOTA  QSL only for others", 0, 8100,
     6580, 375},
}};

/// The award table window (Form5) as designed, in twips.
inline constexpr std::string_view kAwardWindowTitle = "Award table";
inline constexpr int kAwardWindowWidth = 6700;
inline constexpr int kAwardWindowHeight = 8900;

/// The DXCC Challenge totals: per status, the ten current single-band counts summed.
EnumArray<AwardStatus, std::int64_t> challengeTotals(const AwardTally& tally);

/// The seven grids as laid out, before any count: header cells written, value cells "".
std::vector<GridText> awardHeaderGrids();

/// The seven grids filled from tally, header cells included, in grid order.
std::vector<GridText> awardGrids(const AwardTally& tally);

/// "Award summary by Operator: " followed by the operator.
std::string awardCaption(std::string_view selectedOperator);

/// What the award table shows after counting, and the count behind it.
struct AwardSummary {
    std::string caption;
    std::vector<GridText> grids;  // kAwardGridCount grids, MSFlexGrid1 first
    /// The tallies the grids were filled from; the progress of each award reads them.
    AwardTally tally;
};

/// The award table of a count: its caption names the operator selector's item.
AwardSummary awardSummaryOf(const Selection& selection, AwardTally tally);

/// countAwards for selection, then the caption and grid texts of the award table.
Walked<AwardSummary> awardSummary(const LogStore& store, const Selection& selection,
                                  const WalkState& before, const Progress& progress = {});

}  // namespace tallyrig
