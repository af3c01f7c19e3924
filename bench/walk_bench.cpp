// One benchmark per walk over the loaded benchmark log, each against cat.
#include "awards/award_count.h"
#include "awards/more_awards.h"
#include "bench/bench_log.h"
#include "continents/continent_counter.h"
#include "band_mode/band_mode_counter.h"
#include "qsl/qsl_counter.h"
#include "callsigns/unique_callsigns.h"
#include "year/year_counter.h"

namespace tallyrig {
namespace {

/// An operator of the log that is not the first one, so the filter has work to do.
std::string someOperator(const LogStore& store) {
    const auto& ops = store.operatorList.entries();
    return ops.size() > 2 ? ops[2] : "All";
}

template <typename Walk>
void runWalk(benchmark::State& state, const std::string& op, Walk walk) {
    LogStore& store = walkStore();
    catSeconds();
    store.selectedOperator = op;
    runAgainstCat(state, [&] { walk(store); });
}

void BM_BandModeAll(benchmark::State& state) {
    BandModeTally tally;
    runWalk(state, "All", [&](LogStore& s) { countBandMode(s, tally); });
}
TALLYRIG_LOG_BENCHMARK(BM_BandModeAll);

void BM_BandModeOperator(benchmark::State& state) {
    BandModeTally tally;
    runWalk(state, someOperator(walkStore()), [&](LogStore& s) { countBandMode(s, tally); });
}
TALLYRIG_LOG_BENCHMARK(BM_BandModeOperator);

void BM_AwardsAll(benchmark::State& state) {
    const WalkState before;
    runWalk(state, "All", [&](LogStore& s) {
        benchmark::DoNotOptimize(countAwards(s, Selection{}, before));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_AwardsAll);

void BM_AwardsOperator(benchmark::State& state) {
    const Selection one = Selection::fromOperatorItem(someOperator(walkStore()));
    WalkState slots;  // carried from walk to walk, as the program does
    runWalk(state, one.operatorItem(),
            [&](LogStore& s) { slots = countAwards(s, one, slots).after; });
}
TALLYRIG_LOG_BENCHMARK(BM_AwardsOperator);

// The awards beyond the award table, all in their one walk.
void BM_MoreAwardsAll(benchmark::State& state) {
    runWalk(state, "All", [&](LogStore& s) {
        benchmark::DoNotOptimize(countMoreAwards(s, {}, WalkState{s.recordOperator, "", ""}));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_MoreAwardsAll);

void BM_MoreAwardsOperator(benchmark::State& state) {
    runWalk(state, someOperator(walkStore()), [&](LogStore& s) {
        benchmark::DoNotOptimize(countMoreAwards(s, Selection::fromOperatorItem(s.selectedOperator),
                                                 WalkState{s.recordOperator, "", ""}));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_MoreAwardsOperator);

/// Hears every record of every tally and keeps only how many: the walk's own cost with a
/// sink, on one thread.
class CountingSink : public RecordSink {
public:
    void take(std::size_t, std::uint32_t, std::string_view) override { ++heard; }
    std::uint64_t heard = 0;
};

void BM_AwardsWithSink(benchmark::State& state) {
    const WalkState before;
    CountingSink sink;
    runWalk(state, "All", [&](LogStore& s) {
        benchmark::DoNotOptimize(countAwards(s, Selection{}, before, {}, &sink));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_AwardsWithSink);

void BM_ContinentsAll(benchmark::State& state) {
    ContinentTally tally;
    runWalk(state, "All", [&](LogStore& s) { countContinents(s, tally); });
}
TALLYRIG_LOG_BENCHMARK(BM_ContinentsAll);

void BM_ContinentsOperator(benchmark::State& state) {
    ContinentTally tally;
    runWalk(state, someOperator(walkStore()), [&](LogStore& s) { countContinents(s, tally); });
}
TALLYRIG_LOG_BENCHMARK(BM_ContinentsOperator);

void BM_QslAll(benchmark::State& state) {
    QslTally tally;
    runWalk(state, "All", [&](LogStore& s) { CheckQSL(s, tally, {}); });
}
TALLYRIG_LOG_BENCHMARK(BM_QslAll);

void BM_QslOperator(benchmark::State& state) {
    QslTally tally;
    runWalk(state, someOperator(walkStore()), [&](LogStore& s) { CheckQSL_2(s, tally); });
}
TALLYRIG_LOG_BENCHMARK(BM_QslOperator);

void BM_Year(benchmark::State& state) {
    LogStore& store = walkStore();
    const auto& years = store.yearList.entries();
    store.selectedYear = years.size() > 1 ? years[years.size() / 2] : "Year";
    YearTally tally;
    runWalk(state, "All", [&](LogStore& s) { countYear(s, tally); });
}
TALLYRIG_LOG_BENCHMARK(BM_Year);

void BM_UniqueCallsigns(benchmark::State& state) {
    runWalk(state, "All", [&](LogStore& s) { benchmark::DoNotOptimize(countUniqueCallsigns(s)); });
}
TALLYRIG_LOG_BENCHMARK(BM_UniqueCallsigns);

}  // namespace
}  // namespace tallyrig
