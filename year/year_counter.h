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

namespace tallyrig {

inline constexpr std::size_t kYearContinents = 7;  // AF, AN, AS, EU, NA, OC, SA
inline constexpr std::size_t kYearBands = 10;      // 6m .. 160m

inline constexpr std::array<std::string_view, kYearContinents> kYearContinentNames = {
    "AF", "AN", "AS", "EU", "NA", "OC", "SA"};
inline constexpr std::array<std::string_view, kYearBands> kYearBandNames = {
    "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m"};

/// The year summary's public counters, read by the year continent chart. CheckYear fills
/// the band, satellite and mode counters; formYearSums fills the totals.
struct YearCounters {
    std::int64_t totalAF6M = 0, totalAF10M = 0, totalAF12M = 0, totalAF15M = 0, totalAF17M = 0,
                 totalAF20M = 0, totalAF30M = 0, totalAF40M = 0, totalAF80M = 0, totalAF160M = 0,
                 totalAFSAT = 0, totalAF = 0;
    std::int64_t totalAN6M = 0, totalAN10M = 0, totalAN12M = 0, totalAN15M = 0, totalAN17M = 0,
                 totalAN20M = 0, totalAN30M = 0, totalAN40M = 0, totalAN80M = 0, totalAN160M = 0,
                 totalANSAT = 0, totalAN = 0;
    std::int64_t totalAS6M = 0, totalAS10M = 0, totalAS12M = 0, totalAS15M = 0, totalAS17M = 0,
                 totalAS20M = 0, totalAS30M = 0, totalAS40M = 0, totalAS80M = 0, totalAS160M = 0,
                 totalASSAT = 0, totalAS = 0;
    std::int64_t totalEU6M = 0, totalEU10M = 0, totalEU12M = 0, totalEU15M = 0, totalEU17M = 0,
                 totalEU20M = 0, totalEU30M = 0, totalEU40M = 0, totalEU80M = 0, totalEU160M = 0,
                 totalEUSAT = 0, totalEU = 0;
    std::int64_t totalNA6M = 0, totalNA10M = 0, totalNA12M = 0, totalNA15M = 0, totalNA17M = 0,
                 totalNA20M = 0, totalNA30M = 0, totalNA40M = 0, totalNA80M = 0, totalNA160M = 0,
                 totalNASAT = 0, totalNA = 0;
    std::int64_t totalOC6M = 0, totalOC10M = 0, totalOC12M = 0, totalOC15M = 0, totalOC17M = 0,
                 totalOC20M = 0, totalOC30M = 0, totalOC40M = 0, totalOC80M = 0, totalOC160M = 0,
                 totalOCSAT = 0, totalOC = 0;
    std::int64_t totalSA6M = 0, totalSA10M = 0, totalSA12M = 0, totalSA15M = 0, totalSA17M = 0,
                 totalSA20M = 0, totalSA30M = 0, totalSA40M = 0, totalSA80M = 0, totalSA160M = 0,
                 totalSASAT = 0, totalSA = 0;
    std::int64_t total6M = 0, total10M = 0, total12M = 0, total15M = 0, total17M = 0, total20M = 0,
                 total30M = 0, total40M = 0, total80M = 0, total160M = 0;
    std::int64_t totalSAT = 0, total_total = 0;
    std::int64_t totalCW = 0, totalDIG = 0, totalPHO = 0, totalOthers = 0;
};

/// The counters by index: continent c in kYearContinentNames order, band b in
/// kYearBandNames order.
std::int64_t& bandCounter(YearCounters& counters, std::size_t c, std::size_t b);
std::int64_t bandCounter(const YearCounters& counters, std::size_t c, std::size_t b);
std::int64_t& satCounter(YearCounters& counters, std::size_t c);
std::int64_t satCounter(const YearCounters& counters, std::size_t c);
std::int64_t& continentTotal(YearCounters& counters, std::size_t c);
std::int64_t continentTotal(const YearCounters& counters, std::size_t c);
std::int64_t& bandTotal(YearCounters& counters, std::size_t b);
std::int64_t bandTotal(const YearCounters& counters, std::size_t b);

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

private:
    DistinctTally m_entries;
    std::string m_text;
    // The entries that are not three characters long, each followed by CR LF. A
    // three-character value without CR or LF is in the text only as a whole three-character
    // entry or inside one of these.
    std::string m_oddText;
};

/// What the year summary counts: the public counters and what it keeps besides.
struct YearTally {
    YearCounters counters;
    /// QSOs of the year on a band that is none of the ten, by continent.
    std::int64_t totalAFOther = 0, totalANOther = 0, totalASOther = 0, totalEUOther = 0,
                 totalNAOther = 0, totalOCOther = 0, totalSAOther = 0;
    /// Three-digit DXCC codes of the year, in order of first appearance.
    TextSearchTally yearDxccList;
    /// CQ zone texts of the year, whole entries ("5" and "05" are two zones).
    DistinctTally yearWazList;

    std::int64_t yearDxccCount() const { return yearDxccList.count(); }
    std::int64_t yearWazCount() const { return yearWazList.count(); }
};

std::int64_t& otherBandCounter(YearTally& tally, std::size_t c);
std::int64_t otherBandCounter(const YearTally& tally, std::size_t c);

/// Counts the QSOs of store.selectedYear, whatever their operator, from zero. A record
/// without a QSO date belongs to the year of the record before it; the first one to the
/// year store.recordYear holds. Leaves recordYear as the last date read and recordDxcc as
/// the last record of the year gave it (each unchanged without one). The totals stay 0
/// until formYearSums.
void CheckYear(LogStore& store, YearTally& tally);

/// The band, continent and grand totals, from the counters CheckYear filled.
void formYearSums(YearTally& tally);

/// CheckYear, then formYearSums.
void countYear(LogStore& store, YearTally& tally);

/// The three grids as laid out before counting: header cells only.
/// 14 x 9 band by continent, 2 x 6 mode classes, 2 x 3 DXCC and WAZ.
std::array<GridText, 3> yearHeaderGrids();
/// The three grids with every value cell written. REQUIRES: formYearSums has run.
std::array<GridText, 3> yearGrids(const YearTally& tally);
/// selectedYear followed by " summary by Operator: All".
std::string yearCaption(const std::string& selectedYear);

/// The year summary as its window shows it.
struct YearSummary {
    std::string caption;
    std::array<GridText, 3> grids;
};

/// Counts store.selectedYear and returns the caption and the three grids.
YearSummary yearSummary(LogStore& store);

}  // namespace tallyrig
