#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "awards/award_rules.h"
#include "store/distinct_tally.h"
#include "store/log_store.h"
#include "store/progress.h"

namespace tallyrig {

/// Worked, Confirmed and Granted.
using StatusTallies = EnumArray<AwardStatus, DistinctTally>;
/// Worked and Confirmed only.
using WorkedConfirmedTallies = EnumArray<AwardStatus, DistinctTally, 2>;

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

/// Resets tally and counts every record: the all-time tallies, WAC, WAZ, IOTA and USA-CA
/// over allQso, then the current tallies over currentQso. Leaves store.recordOperator alone.
/// A big log is shared out over several threads, with the same result as on one.
/// progress hears, on the calling thread only, (0, allQsoCount) first, then about every
/// kProgressStep records and the last one of each pass, (0, currentQsoCount) between the
/// passes and again at the end. A failure (an exception, as of progress) leaves tally empty
/// and store.recordOperator as it was.
void Check(LogStore& store, AwardTally& tally, const Progress& progress = {});

/// The same count for the records attributed to store.selectedOperator (exact match). The
/// operator extraction runs on every record of both passes, starting from
/// store.recordOperator and leaving there the operator it extracted last.
void Check_2(LogStore& store, AwardTally& tally, const Progress& progress = {});

}  // namespace tallyrig
