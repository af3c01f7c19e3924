// One cell's list of QSOs on the benchmark log, each against cat: the cell's own walk with
// a collector, as a double click or --qsos runs it.
#include "awards/award_cells.h"
#include "bench/bench_log.h"

namespace tallyrig {
namespace {

/// A list of cell, made afresh in every iteration; its rows are shown as a counter.
template <typename Collect>
void runList(benchmark::State& state, Collect collect) {
    const LogStore& store = benchStore();
    catSeconds();
    std::size_t rows = 0;
    runAgainstCat(state, [&] { rows = collect(store).rows(); });
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_QsoListAwardConfirmedCw(benchmark::State& state) {
    runList(state, [](const LogStore& store) {
        return collectAwardQsos(store, Selection{}, WalkState{},
                                awardCellTallies(0, 2, 2)->collector());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListAwardConfirmedCw);

void BM_QsoListChallengeWorked(benchmark::State& state) {
    runList(state, [](const LogStore& store) {
        return collectAwardQsos(store, Selection{}, WalkState{},
                                awardCellTallies(6, 1, 3)->collector());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListChallengeWorked);

}  // namespace
}  // namespace tallyrig
