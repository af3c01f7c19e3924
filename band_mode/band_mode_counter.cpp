#include "band_mode/band_mode_counter.h"

#include "store/operator_slot.h"

namespace tallyrig {

namespace {

constexpr std::array<Lit, 10> kBandLits = {
    Lit::Band6m,  Lit::Band10m, Lit::Band12m, Lit::Band15m, Lit::Band17m,
    Lit::Band20m, Lit::Band30m, Lit::Band40m, Lit::Band80m, Lit::Band160m,
};

constexpr std::array<Lit, 6> kDigLits = {Lit::ModePsk, Lit::ModeRtty, Lit::ModeFt8,
                                         Lit::ModeJt9, Lit::ModeJt65, Lit::ModeMfsk};

constexpr std::array<const char*, kBandSlots> kSlotNames = {
    "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m", "SAT", "OtherBand"};
constexpr std::array<const char*, kModeGroups> kGroupNames = {"CW", "DIG", "PHO", "OtherMode"};

int bandSlot(const Record& r) {
    for (std::size_t s = 0; s < kBandLits.size(); ++s) {
        if (r.has(kBandLits[s])) return static_cast<int>(s);
    }
    return r.has(Lit::PropSat) ? kSlotSat : kSlotOtherBand;
}

int modeGroup(const Record& r) {
    if (r.has(Lit::ModeCw)) return kCw;
    for (Lit lit : kDigLits) {
        if (r.has(lit)) return kDig;
    }
    if (r.has(Lit::ModeSsb) || r.has(Lit::ModeFm)) return kPho;
    return kOtherMode;
}

void count(LogStore& store, BandModeTally& tally, bool filter) {
    tally = BandModeTally{};
    OperatorSlot slot(store, store.selectedOperator);
    for (const Record& r : store.allQso) {
        if (!slot.update(r) && filter) continue;
        ++tally.bandModeCount[static_cast<std::size_t>(modeGroup(r))]
                             [static_cast<std::size_t>(bandSlot(r))];
    }
}

}  // namespace

void Check(LogStore& store, BandModeTally& tally) { count(store, tally, false); }

void Check_2(LogStore& store, BandModeTally& tally) { count(store, tally, true); }

void countBandMode(LogStore& store, BandModeTally& tally) {
    if (store.selectedOperator == "All") {
        Check(store, tally);
    } else {
        Check_2(store, tally);
    }
    computeTotals(tally);
}

void computeTotals(BandModeTally& tally) {
    tally.modeTotal.fill(0);
    tally.bandTotal.fill(0);
    tally.grandTotal = 0;
    for (std::size_t g = 0; g < kModeGroups; ++g) {
        for (std::size_t s = 0; s < kBandSlots; ++s) {
            tally.modeTotal[g] += tally.bandModeCount[g][s];
            tally.bandTotal[s] += tally.bandModeCount[g][s];
        }
        tally.grandTotal += tally.modeTotal[g];
    }
}

GridText bandModeHeaderGrid() {
    GridText grid = emptyGrid(15, 6);
    grid[0][0] = "(QSOs)";
    for (std::size_t g = 0; g < kModeGroups; ++g) grid[0][g + 1] = kGroupNames[g];
    grid[0][5] = "Total";
    for (std::size_t s = 0; s < kBandSlots; ++s) grid[s + 1][0] = kSlotNames[s];
    grid[13][0] = "Total";
    grid[14][0] = "-";
    return grid;
}

GridText bandModeGrid(const BandModeTally& tally) {
    GridText grid = bandModeHeaderGrid();
    for (std::size_t g = 0; g < kModeGroups; ++g) {
        for (std::size_t s = 0; s < kBandSlots; ++s) {
            grid[s + 1][g + 1] = plainNumber(tally.bandModeCount[g][s]);
        }
        grid[13][g + 1] = plainNumber(tally.modeTotal[g]);
        grid[14][g + 1] = "-";
    }
    for (std::size_t s = 0; s < kBandSlots; ++s) grid[s + 1][5] = plainNumber(tally.bandTotal[s]);
    grid[13][5] = plainNumber(tally.grandTotal);
    grid[14][5] = "-";
    return grid;
}

std::string bandModeCaption(const std::string& selectedOperator) {
    return "QSOs summary by Operator: " + selectedOperator;
}

std::string unknownDxccLine(std::int64_t unknownQsoCount) {
    const std::string n = unknownQsoCount < 0 ? std::to_string(unknownQsoCount)
                                              : " " + std::to_string(unknownQsoCount);
    return n + " QSO with unknown DXCC (all operator) in this Logbook";
}

}  // namespace tallyrig
