#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "awards/award_count.h"
#include "awards/award_summary.h"
#include "continents/continent_counter.h"
#include "band_mode/band_mode_counter.h"
#include "qsl/qsl_counter.h"
#include "qsl/qsl_requested.h"
#include "qsl/qsl_summary.h"
#include "store/log_store.h"
#include "callsigns/unique_callsigns.h"
#include "year/year_counter.h"

namespace tallyrig {

/// What every walk of the program left.
struct WalkResults {
    BandModeTally bandModeAll;
    BandModeTally bandModeAllAgain;
    BandModeTally bandModeChosen;
    AwardTally awardsAll;
    AwardTally awardsChosen;
    AwardSummary awardGridsChosen;
    ContinentTally continentsAll;
    ContinentTally continentsChosen;
    QslSummary qslAll;
    QslSummary qslChosen;
    QslRequestedSummary requestedAll;
    QslRequestedSummary requestedChosen;
    UniqueCallsigns unique;
    /// A plain set's count of the callsigns the callsign reader gives.
    std::int64_t uniqueBySet = 0;
    YearTally yearChosen;

    /// The counts of each listed operator, added up: they must give the counts for All.
    bool perOperatorSummed = false;
    std::int64_t bandModeSum = 0;
    ContinentTally continentSum;
    QslTally qslSum;
    /// Every award tally's entries over the listed operators, united, in awardTallies order.
    std::vector<std::set<std::string>> awardUnion;
    /// The QSOs of each listed year, added up by mode: they must give every QSO.
    bool perYearSummed = false;
    std::int64_t yearModeSum = 0;
};

/// Runs every walk on a loaded store: the start-up band/mode count for "All", then every
/// summary for op in the order the report takes them, the year summary for year, then the
/// summaries for "All", then for each of up to maxListed listed operators and years.
WalkResults runEveryWalk(const LogStore& store, const std::string& op,
                         const std::string& year, std::size_t maxListed = 16);

/// Facts that hold for the store of any input. "" when all hold, else the first broken one.
/// With deep set every record's literal answers are compared with a substring search too.
std::string checkStore(const LogStore& store, bool deep);

/// "" when two stores hold the same load (the same lines, in the same order, with the same
/// operator indexes, lists and slot values), else the first difference.
std::string compareStores(const LogStore& a, const LogStore& b);

/// Facts that hold for the walks of any store. "" when all hold, else the first broken one.
std::string checkWalks(const LogStore& store, const WalkResults& walks);

}  // namespace tallyrig
