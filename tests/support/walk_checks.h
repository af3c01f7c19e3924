#pragma once

#include <string>
#include <string_view>

#include "main_window/band_mode_counter.h"
#include "store/log_store.h"

namespace tallyrig {

/// What every walk of the program left, in the order the app runs them.
struct WalkResults {
    BandModeTally bandModeAll;
    BandModeTally bandModeAllAgain;
    BandModeTally bandModeChosen;
    /// Records counted by the band/mode walk of each listed operator, summed.
    std::int64_t perOperatorSum = 0;
    bool perOperatorSummed = false;
};

/// Runs every walk on a loaded store: the start-up band/mode count for "All", the count for
/// op, then the per-operator counts of up to maxOperators listed operators.
WalkResults runEveryWalk(LogStore& store, const std::string& op, std::size_t maxOperators = 16);

/// Facts that hold for the store of any input. "" when all hold, else the first broken one.
/// With deep set every record's literal answers are compared with a substring search too.
std::string checkStore(const LogStore& store, bool deep);

/// Facts that hold for the walks of any store. "" when all hold, else the first broken one.
std::string checkWalks(const LogStore& store, const WalkResults& walks);

}  // namespace tallyrig
