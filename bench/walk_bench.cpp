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
    // The third entry is taken; a list of two or fewer falls back to "All", and the operator
    // benchmarks then walk under the same selection as their All twins.
    return ops.size() > 2 ? ops[2] : "All";
}

// Sets up what a walk needs before the timing and hands runAgainstCat a closure over it. The
// closure refers to locals of this call, so it must not be run after runWalk returns.
template <typename Walk>
void runWalk(benchmark::State& state, const std::string& op, Walk walk) {
    LogStore& store = walkStore();
    // The result is dropped: the call stands here so that any measuring it does comes before the
    // timed walks and not among them.
    catSeconds();
    const Selection selection = Selection::fromOperatorItem(op);
    // One fixed starting state, const here, so each iteration that uses it begins from the same
    // point and does not depend on the walk before.
    const WalkState start = store.loadedWalkState();
    runAgainstCat(state, [&] { walk(store, selection, start); });
}

void BM_BandModeAll(benchmark::State& state) {
    runWalk(state, "All", [](const LogStore& s, const Selection& sel, const WalkState& w) {
        benchmark::DoNotOptimize(countBandMode(s, sel, w));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_BandModeAll);

void BM_BandModeOperator(benchmark::State& state) {
    runWalk(state, someOperator(walkStore()),
            [](const LogStore& s, const Selection& sel, const WalkState& w) {
                benchmark::DoNotOptimize(countBandMode(s, sel, w));
            });
}
TALLYRIG_LOG_BENCHMARK(BM_BandModeOperator);

void BM_AwardsAll(benchmark::State& state) {
    runWalk(state, "All", [](const LogStore& s, const Selection& sel, const WalkState& w) {
        benchmark::DoNotOptimize(countAwards(s, sel, w));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_AwardsAll);

void BM_AwardsOperator(benchmark::State& state) {
    // The walk state carried from walk to walk, as the program does.
    WalkState slots = walkStore().loadedWalkState();
    // The starting state handed in by runWalk is ignored in favour of slots, which lives outside
    // the closure and so survives from one iteration to the next.
    runWalk(state, someOperator(walkStore()),
            [&slots](const LogStore& s, const Selection& sel, const WalkState&) {
                // The call reads slots before the assignment replaces it: the second walk starts
                // from the first one's after, the third from the second's.
                slots = countAwards(s, sel, slots).after;
            });
}
TALLYRIG_LOG_BENCHMARK(BM_AwardsOperator);

// The awards beyond the award table, all in their one walk.
void BM_MoreAwardsAll(benchmark::State& state) {
    runWalk(state, "All", [](const LogStore& s, const Selection& sel, const WalkState& w) {
        benchmark::DoNotOptimize(countMoreAwards(s, sel, w));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_MoreAwardsAll);

void BM_MoreAwardsOperator(benchmark::State& state) {
    runWalk(state, someOperator(walkStore()),
            [](const LogStore& s, const Selection& sel, const WalkState& w) {
                benchmark::DoNotOptimize(countMoreAwards(s, sel, w));
            });
}
TALLYRIG_LOG_BENCHMARK(BM_MoreAwardsOperator);

/// Hears every record of every tally and keeps only how many: the walk's own cost with a
/// sink, on one thread.
class CountingSink : public RecordSink {
public:
    // Ignores its arguments, so the sink adds little more than a virtual call per record. The
    // plain increment takes no lock and needs the calls to come from one thread at a time.
    void take(std::size_t, std::uint32_t, std::string_view) override { ++heard; }
    std::uint64_t heard = 0;
};

void BM_AwardsWithSink(benchmark::State& state) {
    CountingSink sink;
    runWalk(state, "All", [&sink](const LogStore& s, const Selection& sel, const WalkState& w) {
        benchmark::DoNotOptimize(countAwards(s, sel, w, {}, &sink));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_AwardsWithSink);

void BM_ContinentsAll(benchmark::State& state) {
    runWalk(state, "All", [](const LogStore& s, const Selection& sel, const WalkState& w) {
        benchmark::DoNotOptimize(countContinents(s, sel, w));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_ContinentsAll);

void BM_ContinentsOperator(benchmark::State& state) {
    runWalk(state, someOperator(walkStore()),
            [](const LogStore& s, const Selection& sel, const WalkState& w) {
                benchmark::DoNotOptimize(countContinents(s, sel, w));
            });
}
TALLYRIG_LOG_BENCHMARK(BM_ContinentsOperator);

void BM_QslAll(benchmark::State& state) {
    runWalk(state, "All", [](const LogStore& s, const Selection& sel, const WalkState& w) {
        benchmark::DoNotOptimize(countQsl(s, sel, w));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QslAll);

void BM_QslOperator(benchmark::State& state) {
    runWalk(state, someOperator(walkStore()),
            [](const LogStore& s, const Selection& sel, const WalkState& w) {
                benchmark::DoNotOptimize(countQsl(s, sel, w));
            });
}
TALLYRIG_LOG_BENCHMARK(BM_QslOperator);

void BM_Year(benchmark::State& state) {
    const auto& years = walkStore().yearList.entries();
    Selection ofYear;
    // Takes the middle entry: of five years index 2, of two years index 1. With one entry or none
    // the text "Year" is used instead.
    ofYear.year = years.size() > 1 ? years[years.size() / 2] : "Year";
    runWalk(state, "All", [&ofYear](const LogStore& s, const Selection&, const WalkState& w) {
        benchmark::DoNotOptimize(countYear(s, ofYear, w));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_Year);

void BM_UniqueCallsigns(benchmark::State& state) {
    // Only the store is passed, so the count runs with its defaults: no progress calls, and no
    // sink, which also skips the extra pass in record order.
    runWalk(state, "All", [](const LogStore& s, const Selection&, const WalkState&) {
        benchmark::DoNotOptimize(countUniqueCallsigns(s));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_UniqueCallsigns);

}  // namespace
}  // namespace tallyrig
