#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/award_count.h"
#include "awards/more_awards.h"
#include "store/grid_text.h"

namespace tallyrig {

class CountryFile;

/// The awards of the progress window, in the order of its selector: the award table's six,
/// then those of the More awards window in MoreAward order.
enum class ProgressAward : std::uint8_t {
    DxccAllTime,
    DxccCurrent,
    Wac,
    Waz,
    Iota,
    Usaca,
    Was,
    Vucc,
    Wpx,
    Wituz,
    FiveBandDxcc,
    FiveBandWaz,
    FiveBandWas,
    kCount
};
inline constexpr std::size_t kProgressAwardCount = static_cast<std::size_t>(ProgressAward::kCount);
/// The awards of the award table, the first of the selector.
inline constexpr std::size_t kAwardTableProgressCount = static_cast<std::size_t>(ProgressAward::Was);

/// The progress award of an award of the More awards window.
constexpr ProgressAward progressAwardOf(MoreAward award) {
    return static_cast<ProgressAward>(kAwardTableProgressCount + static_cast<std::size_t>(award));
}

/// The rows the progress grid shows for its selected column.
enum class ProgressFilter : std::uint8_t { All, NotConfirmed, NotGranted, NotWorked, kCount };
inline constexpr std::size_t kProgressFilterCount =
    static_cast<std::size_t>(ProgressFilter::kCount);

/// A value's status in every column of its award, three bits a column: a big log has
/// hundreds of thousands of rows.
class ProgressStatuses {
public:
    static constexpr std::size_t kMaxColumns = 21;

    /// The bits above of column. REQUIRES: column < kMaxColumns.
    std::uint8_t operator[](std::size_t column) const {
        return static_cast<std::uint8_t>((m_bits >> (column * 3)) & 7u);
    }
    /// Adds status (bits above) to column. REQUIRES: column < kMaxColumns.
    void add(std::size_t column, std::uint8_t status) {
        m_bits |= std::uint64_t{status & 7u} << (column * 3);
    }

private:
    std::uint64_t m_bits = 0;
};

struct ProgressRow {
    std::string value;
    /// "" where no name is known.
    std::string name;
    /// One entry per column of the award.
    ProgressStatuses status;
};

/// One value the award can be made of, and the rows that stand for it.
struct ProgressNeed {
    /// Its row in AwardProgress::rows: the logged row of the value, else one of its own.
    std::size_t row = 0;
    /// Every logged row written as this value (a zone "5" also as "05").
    std::vector<std::size_t> writtenAs;
};

/// What one award is made of: per value, per column, the tallies of the award count that
/// hold it.
struct AwardProgress {
    ProgressAward award = ProgressAward::DxccAllTime;
    /// "DXCC all-time", "DXCC current", "WAC", "WAZ", "IOTA", "USA-CA", then the names of
    /// the More awards window ("WAS", ..., "5BWAS").
    std::string title;
    /// As the award table heads them: categories, then bands.
    std::vector<std::string> columns;
    /// The values the tallies hold, in the order they first appear there, then the values
    /// of `needs` that no tally holds.
    std::vector<ProgressRow> rows;
    std::size_t loggedRows = 0;
    /// Every value the award can be made of, in list order; empty where there is no such
    /// list (IOTA, USA-CA, and DXCC without a country file).
    std::vector<ProgressNeed> needs;
    bool hasNeeds = false;
    /// False for WAC and WAZ, which know Worked and Confirmed only.
    bool grants = true;
    /// Whether the grid shows a name column: not for values without names (islands,
    /// counties, grids, prefixes, ITU zones) nor for CQ zones, whose name is their number.
    bool hasNames = true;
};

/// The award table's awards in selector order, read from the tallies of one award count.
/// countryFile (may be null) names the DXCC entities and lists the current ones; an entity
/// it lacks takes its ADIF name, "(deleted)" after a deleted one.
std::vector<AwardProgress> awardProgress(const AwardTally& tally, const CountryFile* countryFile);
/// The More awards window's awards in selector order, from their count.
std::vector<AwardProgress> moreAwardProgress(const MoreAwardsTally& tally,
                                             const CountryFile* countryFile);

/// The selector's text of the filter: "all", "not confirmed", "not granted", "not worked".
std::string_view filterName(ProgressFilter filter);
/// "not granted" needs an award that grants, "not worked" a list of what can be worked.
bool offersFilter(const AwardProgress& progress, ProgressFilter filter);

/// Indexes into progress.rows of what the filter keeps for column: all logged rows; the
/// Worked ones not Confirmed; the Confirmed ones not Granted; the needed values that the
/// column's Worked tally does not hold, in list order.
std::vector<std::size_t> filteredRows(const AwardProgress& progress, std::size_t column,
                                      ProgressFilter filter);

/// "37 entities not confirmed on CW"; an award of one column leaves out " on ...".
std::string filterCountText(const AwardProgress& progress, std::size_t column,
                            ProgressFilter filter, std::size_t count);

/// What a cell shows: "G", else "C", else "W", else "".
std::string_view bestStatus(std::uint8_t status);
/// The letters of the tallies that hold the value, in the order W, C, G.
std::string statusLetters(std::uint8_t status);

/// The grid column of the award's first column: after the value and, where the award
/// names its values, the name.
std::size_t firstStatusColumn(const AwardProgress& progress);
/// The header row and the given rows, one cell per status column showing bestStatus.
GridText progressGrid(const AwardProgress& progress, const std::vector<std::size_t>& rows);

/// An award and one of its columns.
struct ProgressPlace {
    ProgressAward award = ProgressAward::DxccAllTime;
    std::size_t column = 0;
};

/// Where a count cell of the award table leads: grid is 0 for MSFlexGrid1 .. 6 for
/// MSFlexGrid7. The DXCC Challenge leads to the current entities' first band. Header
/// cells lead nowhere.
std::optional<ProgressPlace> progressPlaceOfAwardCell(std::size_t grid, int row, int column);

}  // namespace tallyrig
