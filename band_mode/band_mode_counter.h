#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/grid_text.h"
#include "store/log_store.h"
#include "store/record_sink.h"
#include "store/selection.h"

namespace tallyrig {

enum class ModeGroup : std::uint8_t { Cw, Dig, Pho, Other };
inline constexpr std::size_t kModeGroups = 4;
/// Band slots 0..9 are 6m..160m, then SAT and OtherBand.
inline constexpr std::size_t kBandSlots = 12;
inline constexpr std::size_t kSatSlot = 10;
inline constexpr std::size_t kOtherBandSlot = 11;

/// The main window's band/mode count.
struct BandModeTally {
    std::array<std::array<std::int64_t, kBandSlots>, kModeGroups> bandModeCount{};
    std::array<std::int64_t, kModeGroups> modeTotal{};
    std::array<std::int64_t, kBandSlots> bandTotal{};
    std::int64_t grandTotal = 0;

    std::int64_t& cell(ModeGroup g, std::size_t slot) {
        return bandModeCount[static_cast<std::size_t>(g)][slot];
    }
    std::int64_t cell(ModeGroup g, std::size_t slot) const {
        return bandModeCount[static_cast<std::size_t>(g)][slot];
    }
    /// The cell counts of a walk of other records, such as another range of the log; the
    /// totals are left for computeTotals.
    BandModeTally& operator+=(const BandModeTally& other) {
        for (std::size_t g = 0; g < kModeGroups; ++g) {
            for (std::size_t s = 0; s < kBandSlots; ++s)
                bandModeCount[g][s] += other.bandModeCount[g][s];
        }
        return *this;
    }
};

/// The sink's tally of a cell: group * kBandSlots + slot.
constexpr std::size_t bandModeTallyIndex(ModeGroup g, std::size_t slot) {
    return static_cast<std::size_t>(g) * kBandSlots + slot;
}

/// Counts the records of allQso for the selection's operators, with the totals. Every
/// record's operator extraction runs, for all operators too, so the walk always hands on
/// the operator of the last record. A record without a usable OPERATOR field counts for
/// the operator extracted before it. sink, when given, hears each record counted under
/// bandModeTallyIndex of its cell.
Walked<BandModeTally> countBandMode(const LogStore& store, const Selection& selection,
                                    const WalkState& walk, RecordSink* sink = nullptr);
/// countBandMode with allQso cut into sinks.size() contiguous ranges (fewer for a log of
/// fewer records) counted at once: sinks[k] hears the records of range k, in record order,
/// on the thread that counts it. The tally and the walk state are countBandMode's own.
Walked<BandModeTally> countBandModeWithRangeSinks(const LogStore& store, const Selection& selection,
                                                  const WalkState& walk,
                                                  const std::vector<RecordSink*>& sinks);
/// The totals of the cells as they stand.
void computeTotals(BandModeTally& tally);

/// The main grid as set up: headers only, value cells empty (15 x 6).
GridText bandModeHeaderGrid();
/// The main grid of a counted tally.
GridText bandModeGrid(const BandModeTally& tally);
/// "QSOs summary by Operator: " and the operator.
std::string bandModeCaption(const std::string& operatorItem);
/// Label1: the unknown-line count with a leading blank, then the fixed text.
std::string unknownDxccLine(std::int64_t unknownQsoCount);

inline constexpr const char* kModeLegend = "DIG: RTTY/PSK/FT8/JT9/JT65/MFSK  PHO: SSB/FM";

/// What the main window shows for a selection and the report prints.
struct BandModeSummary {
    std::string caption;
    std::string unknownLine;
    GridText grid;
    BandModeTally tally;
};

Walked<BandModeSummary> bandModeSummary(const LogStore& store, const Selection& selection,
                                        const WalkState& walk);

}  // namespace tallyrig
