#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/grid_text.h"
#include "store/log_store.h"

namespace tallyrig {

/// QSO counts by continent and band slot, read by the continent grid and chart.
/// Field names are the continent code and the slot: 6 .. 160, sat ("<BAND:3>SAT"), other.
struct ContinentTally {
    static constexpr std::size_t kContinents = 7;
    /// Slots 0..9 are 6m..160m, then satellite and other band.
    static constexpr std::size_t kSlots = 12;
    static constexpr std::size_t kSatSlot = 10;
    static constexpr std::size_t kOtherSlot = 11;
    static constexpr std::array<std::string_view, kContinents> kCodes = {"AF", "AN", "AS", "EU",
                                                                         "NA", "OC", "SA"};

    std::int64_t AFtotal = 0, ANtotal = 0, AStotal = 0, EUtotal = 0, NAtotal = 0, OCtotal = 0,
                 SAtotal = 0;

    std::int64_t AF6 = 0, AF10 = 0, AF12 = 0, AF15 = 0, AF17 = 0, AF20 = 0, AF30 = 0, AF40 = 0,
                 AF80 = 0, AF160 = 0, AFsat = 0, AFother = 0;
    std::int64_t AN6 = 0, AN10 = 0, AN12 = 0, AN15 = 0, AN17 = 0, AN20 = 0, AN30 = 0, AN40 = 0,
                 AN80 = 0, AN160 = 0, ANsat = 0, ANother = 0;
    std::int64_t AS6 = 0, AS10 = 0, AS12 = 0, AS15 = 0, AS17 = 0, AS20 = 0, AS30 = 0, AS40 = 0,
                 AS80 = 0, AS160 = 0, ASsat = 0, ASother = 0;
    std::int64_t EU6 = 0, EU10 = 0, EU12 = 0, EU15 = 0, EU17 = 0, EU20 = 0, EU30 = 0, EU40 = 0,
                 EU80 = 0, EU160 = 0, EUsat = 0, EUother = 0;
    std::int64_t NA6 = 0, NA10 = 0, NA12 = 0, NA15 = 0, NA17 = 0, NA20 = 0, NA30 = 0, NA40 = 0,
                 NA80 = 0, NA160 = 0, NAsat = 0, NAother = 0;
    std::int64_t OC6 = 0, OC10 = 0, OC12 = 0, OC15 = 0, OC17 = 0, OC20 = 0, OC30 = 0, OC40 = 0,
                 OC80 = 0, OC160 = 0, OCsat = 0, OCother = 0;
    std::int64_t SA6 = 0, SA10 = 0, SA12 = 0, SA15 = 0, SA17 = 0, SA20 = 0, SA30 = 0, SA40 = 0,
                 SA80 = 0, SA160 = 0, SAsat = 0, SAother = 0;

    /// The counter of continent c (index into kCodes) and slot s.
    std::int64_t& at(std::size_t c, std::size_t s);
    std::int64_t at(std::size_t c, std::size_t s) const;
    /// The total of continent c, as last formed by computeTotals.
    std::int64_t& total(std::size_t c);
    std::int64_t total(std::size_t c) const;
};

/// Counts every record of allQso. Each record's operator extraction still updates
/// store.recordOperator, which later walks start from.
void Check(LogStore& store, ContinentTally& tally);
/// Counts the records attributed to store.selectedOperator; a record without a usable
/// OPERATOR field counts for the operator extracted last.
void Check_2(LogStore& store, ContinentTally& tally);
/// Each continent's total: the sum of its twelve slot counters.
void computeTotals(ContinentTally& tally);
/// Check when selectedOperator is exactly "All", else Check_2; then the totals.
void countContinents(LogStore& store, ContinentTally& tally);

/// The grid as laid out before counting: headings only (14 x 8).
GridText continentHeaderGrid();
/// The grid after the count: the slot counters and the totals as they stand in tally.
GridText continentGrid(const ContinentTally& tally);
/// "Continent summary by Operator: " and the operator.
std::string continentCaption(const std::string& selectedOperator);

/// The note below the grid.
inline constexpr std::string_view kContinentBandNote = "Band+: Other Band except 6m to 160m";

struct ContinentSummary {
    std::string caption;
    GridText grid;
    ContinentTally tally;
};

/// What the continent window shows on opening: countContinents, then caption and grid.
ContinentSummary continentSummary(LogStore& store);

}  // namespace tallyrig
