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
#include "store/record_sink.h"
#include "store/selection.h"

namespace tallyrig {

/// The awards counted beside the award table, in the order of the progress selector.
enum class MoreAward : std::uint8_t {
    Was,
    Vucc,
    Wpx,
    Wituz,
    FiveBandDxcc,
    FiveBandWaz,
    FiveBandWas,
    kCount
};
inline constexpr std::size_t kMoreAwardCount = static_cast<std::size_t>(MoreAward::kCount);

/// "WAS", "VUCC", "WPX", "WITUZ", "5BDXCC", "5BWAZ", "5BWAS".
std::string_view moreAwardName(MoreAward award);
/// The award's column heads: MIXED, CW, PHO, DIG, SAT and the award table's ten bands;
/// VUCC's ten bands from 6m up and SAT; the 5-band awards' 80m .. 10m and "5 bands".
const std::vector<std::string>& moreAwardColumns(MoreAward award);

/// What one award holds: each value (state, grid, prefix, zone, entity) in the order it
/// was first counted, with the Worked, Confirmed and Granted bits of each column.
struct MoreAwardCount {
    std::size_t columns = 0;
    std::vector<std::string> values;
    /// values.size() rows of `columns` entries: kWorked | kConfirmed | kGranted.
    std::vector<std::uint8_t> status;
    /// The QSOs of the award's line ("no state", "invalid grid", "unreadable call"); 0 for
    /// an award without one.
    std::int64_t lineQsos = 0;

    static constexpr std::uint8_t kWorked = kWorkedBit;
    static constexpr std::uint8_t kConfirmed = kConfirmedBit;
    static constexpr std::uint8_t kGranted = kGrantedBit;

    std::uint8_t statusAt(std::size_t row, std::size_t column) const {
        return status[row * columns + column];
    }
    /// How many values hold status (one bit) in column.
    std::int64_t count(std::size_t column, std::uint8_t statusBit) const;
};

struct MoreAwardsTally {
    std::array<MoreAwardCount, kMoreAwardCount> awards;

    MoreAwardCount& operator[](MoreAward a) { return awards[static_cast<std::size_t>(a)]; }
    const MoreAwardCount& operator[](MoreAward a) const {
        return awards[static_cast<std::size_t>(a)];
    }
};

/// The RecordSink tallies of countMoreAwards: one per award, column and status, and one
/// for each award's line (its value empty).
std::size_t moreAwardsSinkTally(MoreAward award, std::size_t column, AwardStatus status);
std::size_t moreAwardsLineTally(MoreAward award);

/// Counts WAS, VUCC, WPX, WITUZ, 5BWAZ and 5BWAS in one walk over the records the award
/// table's all-time pass counts: every record of allQso, or, for one operator, those the
/// operator extraction gives to it starting from before.recordOperator. 5BDXCC is left
/// empty: it is the award count's own (see withFiveBandDxcc). `after` is the slot after
/// this walk. sink, when given, hears of every record each tally takes.
Walked<MoreAwardsTally> countMoreAwards(const LogStore& log, const Selection& selection,
                                        const WalkState& before, RecordSink* sink = nullptr);

/// Which awards a walk with sinks makes the rows of: every one, or only those whose
/// tallies a sink wants (a list of QSOs needs no other).
enum class MoreAwardsRows { Every, ToldOnly };

/// countMoreAwards with the log cut into sinks.size() pieces counted at once, sinks[k]
/// hearing piece k's records (in record order within it) on the thread that counts it: for
/// sinks whose findings can be put together in any order. With ToldOnly the awards no sink
/// wants a tally of are left empty in the tally returned.
Walked<MoreAwardsTally> countMoreAwardsWithPieceSinks(const LogStore& log,
                                                      const Selection& selection,
                                                      const WalkState& before,
                                                      const std::vector<RecordSink*>& sinks,
                                                      MoreAwardsRows rows = MoreAwardsRows::Every);

/// Fills 5BDXCC from the DXCC Challenge's band tallies of an award count, as they are.
void withFiveBandDxcc(MoreAwardsTally& tally, const AwardTally& awards);

/// Every award beside an award count that was made for selection from before: the walk
/// over its records, and 5BDXCC from the count itself.
MoreAwardsTally moreAwardsBeside(const LogStore& log, const Selection& selection,
                                 const WalkState& before, const AwardTally& awards);

/// The minimum of grids VUCC asks for in each of its columns.
const std::vector<int>& vuccMinimums();

/// One award's grid as the award table shows one: a corner, the column heads, and the rows
/// Worked, Confirmed and Granted; VUCC's has its "To go" row (vuccToGo) under them.
GridText moreAwardGrid(MoreAward award, const MoreAwardCount& count);
/// VUCC's "to go" row: per column the grids still to be confirmed, "0" once reached.
std::vector<std::int64_t> vuccToGo(const MoreAwardCount& vucc);
/// The award's line as the window shows it ("12 QSOs with no state"); empty for an award
/// without one.
std::string moreAwardLine(MoreAward award, const MoreAwardCount& count);
/// The line's name: "no state", "invalid grid", "unreadable call"; empty where none.
std::string_view moreAwardLineName(MoreAward award);
/// The rule under the award's grid, in one line.
std::string_view moreAwardRule(MoreAward award);

/// "More awards by Operator: " followed by the operator.
std::string moreAwardsCaption(std::string_view selectedOperator);

/// What the More awards window shows, and the award count it stands beside.
struct MoreAwardsSummary {
    std::string caption;
    AwardTally awards;
    MoreAwardsTally tally;
};

/// countAwards for selection from before (progress follows it), then the awards beside it.
/// `after` is the award count's: the window counts what the award table counts.
Walked<MoreAwardsSummary> moreAwardsSummary(const LogStore& log, const Selection& selection,
                                            const WalkState& before,
                                            const Progress& progress = {});

}  // namespace tallyrig
