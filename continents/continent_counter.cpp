#include "continents/continent_counter.h"

#include "store/operator_slot.h"

#include <string_view>

namespace tallyrig {

namespace {

using Counter = std::int64_t ContinentTally::*;
using T = ContinentTally;

constexpr std::array<std::array<Counter, T::kSlots>, T::kContinents> kCounters = {{
    {&T::AF6, &T::AF10, &T::AF12, &T::AF15, &T::AF17, &T::AF20, &T::AF30, &T::AF40, &T::AF80,
     &T::AF160, &T::AFsat, &T::AFother},
    {&T::AN6, &T::AN10, &T::AN12, &T::AN15, &T::AN17, &T::AN20, &T::AN30, &T::AN40, &T::AN80,
     &T::AN160, &T::ANsat, &T::ANother},
    {&T::AS6, &T::AS10, &T::AS12, &T::AS15, &T::AS17, &T::AS20, &T::AS30, &T::AS40, &T::AS80,
     &T::AS160, &T::ASsat, &T::ASother},
    {&T::EU6, &T::EU10, &T::EU12, &T::EU15, &T::EU17, &T::EU20, &T::EU30, &T::EU40, &T::EU80,
     &T::EU160, &T::EUsat, &T::EUother},
    {&T::NA6, &T::NA10, &T::NA12, &T::NA15, &T::NA17, &T::NA20, &T::NA30, &T::NA40, &T::NA80,
     &T::NA160, &T::NAsat, &T::NAother},
    {&T::OC6, &T::OC10, &T::OC12, &T::OC15, &T::OC17, &T::OC20, &T::OC30, &T::OC40, &T::OC80,
     &T::OC160, &T::OCsat, &T::OCother},
    {&T::SA6, &T::SA10, &T::SA12, &T::SA15, &T::SA17, &T::SA20, &T::SA30, &T::SA40, &T::SA80,
     &T::SA160, &T::SAsat, &T::SAother},
}};

constexpr std::array<Counter, T::kContinents> kTotals = {
    &T::AFtotal, &T::ANtotal, &T::AStotal, &T::EUtotal, &T::NAtotal, &T::OCtotal, &T::SAtotal};

// Tried in this order: the first literal found decides.
constexpr std::array<Lit, T::kSatSlot + 1> kSlotLits = {
    Lit::Band6m,  Lit::Band10m, Lit::Band12m, Lit::Band15m,  Lit::Band17m, Lit::Band20m,
    Lit::Band30m, Lit::Band40m, Lit::Band80m, Lit::Band160m, Lit::BandSat,
};

constexpr std::array<Lit, T::kContinents> kContinentLits = {
    Lit::ContAf, Lit::ContAn, Lit::ContAs, Lit::ContEu, Lit::ContNa, Lit::ContOc, Lit::ContSa,
};

constexpr std::array<std::string_view, T::kSlots> kSlotHeadings = {
    "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m", "Satellite", "Band+"};

std::size_t slotOf(const Record& r) {
    for (std::size_t s = 0; s < kSlotLits.size(); ++s) {
        if (r.has(kSlotLits[s])) return s;
    }
    return T::kOtherSlot;
}

void count(LogStore& store, ContinentTally& tally, bool byOperator) {
    tally = ContinentTally{};
    OperatorSlot slot(store, store.selectedOperator);
    for (const Record& r : store.allQso) {
        if (!slot.update(r) && byOperator) continue;
        if (!r.has(Lit::Cont)) continue;
        const std::size_t slot = slotOf(r);
        for (std::size_t c = 0; c < kContinentLits.size(); ++c) {
            if (r.has(kContinentLits[c])) {
                ++tally.at(c, slot);
                break;
            }
        }
    }
}

}  // namespace

std::int64_t& ContinentTally::at(std::size_t c, std::size_t s) {
    return this->*kCounters[c][s];
}
std::int64_t ContinentTally::at(std::size_t c, std::size_t s) const {
    return this->*kCounters[c][s];
}
std::int64_t& ContinentTally::total(std::size_t c) {
    return this->*kTotals[c];
}
std::int64_t ContinentTally::total(std::size_t c) const {
    return this->*kTotals[c];
}

void Check(LogStore& store, ContinentTally& tally) {
    count(store, tally, false);
}

void Check_2(LogStore& store, ContinentTally& tally) {
    count(store, tally, true);
}

void computeTotals(ContinentTally& tally) {
    for (std::size_t c = 0; c < T::kContinents; ++c) {
        std::int64_t sum = 0;
        for (std::size_t s = 0; s < T::kSlots; ++s) sum += tally.at(c, s);
        tally.total(c) = sum;
    }
}

void countContinents(LogStore& store, ContinentTally& tally) {
    if (store.selectedOperator == "All") {
        Check(store, tally);
    } else {
        Check_2(store, tally);
    }
    computeTotals(tally);
}

GridText continentHeaderGrid() {
    GridText grid = emptyGrid(14, 8);
    grid[0][0] = "(QSOs)";
    for (std::size_t s = 0; s < T::kSlots; ++s) grid[s + 1][0] = kSlotHeadings[s];
    grid[13][0] = "Total";
    for (std::size_t c = 0; c < T::kContinents; ++c) grid[0][c + 1] = T::kCodes[c];
    return grid;
}

GridText continentGrid(const ContinentTally& tally) {
    GridText grid = continentHeaderGrid();
    for (std::size_t c = 0; c < T::kContinents; ++c) {
        for (std::size_t s = 0; s < T::kSlots; ++s) {
            grid[s + 1][c + 1] = plainNumber(tally.at(c, s));
        }
        grid[13][c + 1] = plainNumber(tally.total(c));
    }
    return grid;
}

std::string continentCaption(const std::string& selectedOperator) {
    return "Continent summary by Operator: " + selectedOperator;
}

ContinentSummary continentSummary(LogStore& store) {
    ContinentSummary summary;
    countContinents(store, summary.tally);
    summary.caption = continentCaption(store.selectedOperator);
    summary.grid = continentGrid(summary.tally);
    return summary;
}

}  // namespace tallyrig
