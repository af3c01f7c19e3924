#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "store/grid_text.h"
#include "store/log_store.h"

namespace tallyrig {

enum ModeGroup { kCw, kDig, kPho, kOtherMode, kModeGroups };
/// Band slots 0..9 are 6m..160m, then SAT and OtherBand.
enum BandSlot { kSlotSat = 10, kSlotOtherBand = 11, kBandSlots = 12 };

/// The main window's band/mode count.
struct BandModeTally {
    std::array<std::array<std::int64_t, kBandSlots>, kModeGroups> bandModeCount{};
    std::array<std::int64_t, kModeGroups> modeTotal{};
    std::array<std::int64_t, kBandSlots> bandTotal{};
    std::int64_t grandTotal = 0;
};

/// Counts every record of allQso (the operator extraction still runs on each).
void Check(LogStore& store, BandModeTally& tally);
/// Counts the records attributed to store.selectedOperator.
void Check_2(LogStore& store, BandModeTally& tally);
/// Check when selectedOperator is exactly "All", else Check_2; then the totals.
void countBandMode(LogStore& store, BandModeTally& tally);
/// The totals CheckShow forms before it writes the grid.
void computeTotals(BandModeTally& tally);

/// The main grid as set up: headers only, value cells empty (15 x 6).
GridText bandModeHeaderGrid();
/// The main grid after CheckShow.
GridText bandModeGrid(const BandModeTally& tally);
/// "QSOs summary by Operator: " and the operator.
std::string bandModeCaption(const std::string& selectedOperator);
/// Label1: the unknown-line count with a leading blank, then the fixed text.
std::string unknownDxccLine(std::int64_t unknownQsoCount);

inline constexpr const char* kModeLegend = "DIG: RTTY/PSK/FT8/JT9/JT65/MFSK  PHO: SSB/FM";

}  // namespace tallyrig
