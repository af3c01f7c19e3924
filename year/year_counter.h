#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/distinct_tally.h"
#include "store/grid_text.h"
#include "store/log_store.h"
#include "store/record_sink.h"
#include "store/selection.h"

namespace tallyrig {

inline constexpr std::size_t kYearContinents = 7;  // AF, AN, AS, EU, NA, OC, SA
inline constexpr std::size_t kYearBands = 10;      // 6m .. 160m

inline constexpr std::array<std::string_view, kYearContinents> kYearContinentNames = {
    "AF", "AN", "AS", "EU", "NA", "OC", "SA"};
inline constexpr std::array<std::string_view, kYearBands> kYearBandNames = {
    "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m"};

enum class YearMode : std::uint8_t { Cw, Dig, Pho, Others };
inline constexpr std::size_t kYearModes = 4;
/// Rows of the band by continent count: the ten bands, then the satellite QSOs (counted in
/// their band as well) and the QSOs on a band that is none of the ten.
inline constexpr std::size_t kYearSatRow = kYearBands;
inline constexpr std::size_t kYearOtherBandRow = kYearBands + 1;
inline constexpr std::size_t kYearRows = kYearBands + 2;

/// The year summary's QSO counters, read by the year continent chart. The walk fills counts
/// and modes; formYearSums the totals.
struct YearCounters {
    /// The QSOs of continent c (kYearContinentNames order) in row r: counts[c][r].
    std::array<std::array<std::int64_t, kYearRows>, kYearContinents> counts{};
    /// The QSOs of the year by YearMode, whatever their continent.
    std::array<std::int64_t, kYearModes> modes{};
    /// Each continent's bands, satellite and other-band QSOs.
    std::array<std::int64_t, kYearContinents> continentTotals{};
    /// Each row over the continents.
    std::array<std::int64_t, kYearRows> rowTotals{};
    std::int64_t grandTotal = 0;

    std::int64_t& mode(YearMode m) { return modes[static_cast<std::size_t>(m)]; }
    std::int64_t mode(YearMode m) const { return modes[static_cast<std::size_t>(m)]; }
};

/// Distinct values where a value is new when the list, as one text of entries each
/// followed by CR LF, does not contain it anywhere. For three-digit codes that is the same
/// as whole-entry membership; a shorter or longer value can be found inside an entry.
class TextSearchTally {
public:
    /// Adds value unless the list text contains it; true when it was added.
    bool add(std::string_view value);
    bool contains(std::string_view value) const;
    std::int64_t count() const { return m_entries.count(); }
    const std::vector<std::string>& entries() const { return m_entries.entries(); }
    /// Every entry followed by CR LF.
    const std::string& text() const { return m_text; }
    /// The entry that holds value: the entry equal to it, else the first whose text contains
    /// it; empty when the list does not contain it. A record brings this entry to the list,
    /// which is what a list of the records behind it shows.
    std::string_view entryHolding(std::string_view value) const;

private:
    DistinctTally m_entries;
    std::string m_text;
    // The entries that are not three characters long, each followed by CR LF. A
    // three-character value without CR or LF is in the text only as a whole three-character
    // entry or inside one of these.
    std::string m_oddText;
};

/// What the year summary counts.
struct YearTally {
    YearCounters counters;
    /// Three-digit DXCC codes of the year, in order of first appearance.
    TextSearchTally yearDxccList;
    /// CQ zone texts of the year, whole entries ("5" and "05" are two zones).
    DistinctTally yearWazList;

    std::int64_t yearDxccCount() const { return yearDxccList.count(); }
    std::int64_t yearWazCount() const { return yearWazList.count(); }
};

/// The sink's tallies of the year walk: the cell of continent c and row r is
/// c * kYearRows + r; then the modes from kYearModeTally in YearMode order; then each record
/// of the year with its padded DXCC code (kYearDxccTally) and each with a zone, with it
/// (kYearWazTally).
constexpr std::size_t yearCellTally(std::size_t continent, std::size_t row) {
    return continent * kYearRows + row;
}
inline constexpr std::size_t kYearModeTally = kYearContinents * kYearRows;
inline constexpr std::size_t kYearDxccTally = kYearModeTally + kYearModes;
inline constexpr std::size_t kYearWazTally = kYearDxccTally + 1;

/// Counts the QSOs of selection.year, whatever their operator, from zero, with the totals.
/// A record without a QSO date belongs to the year of the record before it; the first one
/// to the year the walk carries in. Hands on the last date read as the year and the DXCC
/// code of the last record of the year (each as it came without one); the operator as it
/// came. sink, when given, hears the records of each tally as numbered above.
Walked<YearTally> countYear(const LogStore& store, const Selection& selection,
                            const WalkState& walk, RecordSink* sink = nullptr);

/// The row, continent and grand totals, from the counters the walk filled.
void formYearSums(YearTally& tally);

/// The three grids as laid out before counting: header cells only.
/// 14 x 9 band by continent, 2 x 6 mode classes, 2 x 3 DXCC and WAZ.
std::array<GridText, 3> yearHeaderGrids();
/// The three grids with every value cell written. REQUIRES: formYearSums has run.
std::array<GridText, 3> yearGrids(const YearTally& tally);
/// The year followed by " summary by Operator: All".
std::string yearCaption(const std::string& year);

/// The year summary as its window shows it.
struct YearSummary {
    std::string caption;
    std::array<GridText, 3> grids;
    YearTally tally;
};

/// Counts selection.year and returns the caption and the three grids.
Walked<YearSummary> yearSummary(const LogStore& store, const Selection& selection,
                                const WalkState& walk);

}  // namespace tallyrig
