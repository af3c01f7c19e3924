#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "store/distinct_tally.h"
#include "store/log_store.h"
#include "store/progress.h"

namespace tallyrig {

/// The DXCC and WAC categories, in the order of the award grids' columns.
enum class AwardCategory : std::uint8_t { Mixed, Cw, Phone, Digital, Sat, kCount };
/// WAZ has a column of its own for RTTY.
enum class WazCategory : std::uint8_t { Mixed, Cw, Phone, Rtty, Digital, Sat, kCount };
/// The award grids' rows. WAC and WAZ know only Worked and Confirmed.
enum class AwardStatus : std::uint8_t { Worked, Confirmed, Granted, kCount };

/// The ten bands of the single-band grids, in the order they are tested.
inline constexpr std::size_t kAwardBandCount = 10;

/// A fixed array indexed by an enum.
template <typename E, typename T, std::size_t N = static_cast<std::size_t>(E::kCount)>
struct EnumArray {
    std::array<T, N> items{};

    T& operator[](E e) {
        assert(static_cast<std::size_t>(e) < N);
        return items[static_cast<std::size_t>(e)];
    }
    const T& operator[](E e) const {
        assert(static_cast<std::size_t>(e) < N);
        return items[static_cast<std::size_t>(e)];
    }
};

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

/// Counts every record: all-time tallies over allQso, current ones over currentQso.
/// Leaves store.recordOperator alone. Progress goes through allQsoCount, then
/// currentQsoCount.
void Check(LogStore& store, AwardTally& tally, const Progress& progress = {});

/// The same count for the records attributed to store.selectedOperator (exact match).
/// Runs the operator extraction on every record of both passes, starting from and
/// leaving behind store.recordOperator.
void Check_2(LogStore& store, AwardTally& tally, const Progress& progress = {});

}  // namespace tallyrig
