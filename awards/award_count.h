#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "awards/award_rules.h"
#include "store/distinct_tally.h"
#include "store/log_store.h"
#include "store/progress.h"
#include "store/record_sink.h"
#include "store/selection.h"

namespace tallyrig {

/// Worked, Confirmed and Granted.
using StatusTallies = EnumArray<AwardStatus, DistinctTally>;
/// Worked and Confirmed only.
using WorkedConfirmedTallies = EnumArray<AwardStatus, DistinctTally, 2>;

/// A value's status in a column of the award tallies, as bits: which of the column's
/// tallies (worked, confirmed, granted) hold it.
inline constexpr std::uint8_t kWorkedBit = 1;
inline constexpr std::uint8_t kConfirmedBit = 2;
inline constexpr std::uint8_t kGrantedBit = 4;

/// Every tally of one award count. Each holds distinct values (DXCC codes, continents,
/// zones, island references, counties), so every count is of entities, never of QSOs.
struct AwardTally {
    EnumArray<AwardCategory, StatusTallies> dxccAllTime;
    EnumArray<AwardCategory, StatusTallies> dxccCurrent;
    /// Indexed 0..9 for 6m, 10m, 12m, 15m, 17m, 20m, 30m, 40m, 80m, 160m.
    std::array<StatusTallies, kAwardBandCount> bandAllTime;
    std::array<StatusTallies, kAwardBandCount> bandCurrent;
    EnumArray<AwardCategory, WorkedConfirmedTallies> wacTally;
    EnumArray<WazCategory, WorkedConfirmedTallies> wazTally;
    StatusTallies iotaTally;
    StatusTallies usacaTally;
};

// The number of each tally of AwardTally, as a RecordSink hears it:
//    0 ..  14  dxccAllTime[category][status]   category * 3 + status
//   15 ..  29  dxccCurrent[category][status]   15 + category * 3 + status
//   30 ..  59  bandAllTime[band][status]       30 + band * 3 + status
//   60 ..  89  bandCurrent[band][status]       60 + band * 3 + status
//   90 ..  99  wacTally[category][status]      90 + category * 2 + status (Worked, Confirmed)
//  100 .. 111  wazTally[category][status]      100 + category * 2 + status
//  112 .. 114  iotaTally[status]
//  115 .. 117  usacaTally[status]
// The DXCC Challenge of a status is the ten bandCurrent tallies of that status together:
// its number is of pairs of band and entity (challengeTallyIndices).

namespace award_tally_at {
inline constexpr std::size_t kDxccAllTime = 0;
inline constexpr std::size_t kDxccCurrent = kDxccAllTime + kAwardCategoryCount * 3;
inline constexpr std::size_t kBandAllTime = kDxccCurrent + kAwardCategoryCount * 3;
inline constexpr std::size_t kBandCurrent = kBandAllTime + kAwardBandCount * 3;
inline constexpr std::size_t kWac = kBandCurrent + kAwardBandCount * 3;
inline constexpr std::size_t kWaz = kWac + kAwardCategoryCount * 2;
inline constexpr std::size_t kIota = kWaz + kWazCategoryCount * 2;
inline constexpr std::size_t kUsaca = kIota + 3;
}  // namespace award_tally_at

inline constexpr std::size_t kAwardTallyCount = award_tally_at::kUsaca + 3;

constexpr std::size_t statusIndex(AwardStatus s) {
    return static_cast<std::size_t>(s);
}
/// dxccAllTime (current false) or dxccCurrent[category][status].
constexpr std::size_t dxccTallyIndex(bool current, AwardCategory category, AwardStatus status) {
    return (current ? award_tally_at::kDxccCurrent : award_tally_at::kDxccAllTime) +
           static_cast<std::size_t>(category) * 3 + statusIndex(status);
}
/// bandAllTime (current false) or bandCurrent[band][status], band 0..9.
constexpr std::size_t bandTallyIndex(bool current, std::size_t band, AwardStatus status) {
    return (current ? award_tally_at::kBandCurrent : award_tally_at::kBandAllTime) + band * 3 +
           statusIndex(status);
}
/// wacTally[category][status]; status Worked or Confirmed.
constexpr std::size_t wacTallyIndex(AwardCategory category, AwardStatus status) {
    return award_tally_at::kWac + static_cast<std::size_t>(category) * 2 + statusIndex(status);
}
/// wazTally[category][status]; status Worked or Confirmed.
constexpr std::size_t wazTallyIndex(WazCategory category, AwardStatus status) {
    return award_tally_at::kWaz + static_cast<std::size_t>(category) * 2 + statusIndex(status);
}
constexpr std::size_t iotaTallyIndex(AwardStatus status) {
    return award_tally_at::kIota + statusIndex(status);
}
constexpr std::size_t usacaTallyIndex(AwardStatus status) {
    return award_tally_at::kUsaca + statusIndex(status);
}
/// The tallies whose counts add up to the DXCC Challenge of status.
constexpr std::array<std::size_t, kAwardBandCount> challengeTallyIndices(AwardStatus status) {
    std::array<std::size_t, kAwardBandCount> tallies{};
    for (std::size_t b = 0; b < kAwardBandCount; ++b) tallies[b] = bandTallyIndex(true, b, status);
    return tallies;
}

/// The tally numbered index (below kAwardTallyCount), as above.
DistinctTally& tallyAt(AwardTally& tally, std::size_t index);
const DistinctTally& tallyAt(const AwardTally& tally, std::size_t index);

/// Counts every record from empty tallies: the all-time tallies, WAC, WAZ, IOTA and
/// USA-CA over allQso, then the current tallies over currentQso, for every operator or
/// for the records attributed to selection.op (exact match). For one operator the operator
/// extraction runs on every record of both passes, starting from before.recordOperator;
/// the walk leaves the operator it extracted last. The count of every operator leaves the
/// walk state as it came.
///
/// A big log is shared out over several threads, with the same result as on one; with a
/// sink, the walk runs on the calling thread alone, so that the sink hears each tally's
/// records in record order. sink hears, for every record and every tally whose test the
/// record passes, the value it brings to that tally (valid during the call only); a tally's
/// values are exactly the distinct values it hears. progress hears, on the calling thread
/// only, (0, allQsoCount) first, then about every kProgressStep records and the last one
/// of each pass, (0, currentQsoCount) between the passes and again at the end. A failure
/// (an exception, as of progress or sink) leaves through the call.
Walked<AwardTally> countAwards(const LogStore& store, const Selection& selection,
                               const WalkState& before, const Progress& progress = {},
                               RecordSink* sink = nullptr);

/// countAwards with allQso cut into sinks.size() contiguous ranges (fewer for a log of fewer
/// records) counted at once: sinks[k] hears the records of range k, each tally's in record
/// order, on the thread that counts the range. For sinks whose findings can be put together
/// in any order; the tallies and the walk state are countAwards' own. awardCountThreads
/// (award_count_ranges.h) is the number of ranges countAwards itself takes.
Walked<AwardTally> countAwardsWithRangeSinks(const LogStore& store, const Selection& selection,
                                             const WalkState& before,
                                             const std::vector<RecordSink*>& sinks,
                                             const Progress& progress = {});

/// countAwardsWithRangeSinks for the sinks alone: each hears the tallies it wants
/// (RecordSink::wants) as there, and nothing else is counted, so the groups, the pass and
/// the Granted tests no wanted tally needs are skipped. The walk state the count leaves.
WalkState listAwardsWithRangeSinks(const LogStore& store, const Selection& selection,
                                   const WalkState& before, const std::vector<RecordSink*>& sinks);

}  // namespace tallyrig
