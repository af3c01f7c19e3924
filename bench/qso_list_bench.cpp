// One cell's list of QSOs on the benchmark log, each against cat: the cell's own walk with
// a collector, as a double click or --qsos runs it.
#include "awards/award_cells.h"
#include "band_mode/band_mode_cells.h"
#include "bench/bench_log.h"
#include "qsl/qsl_cells.h"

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

void BM_QsoListBandMode20mCw(benchmark::State& state) {
    runList(state, [](const LogStore& store) {
        return collectBandModeQsos(store, Selection{}, WalkState{},
                                   bandModeCellTallies(6, 1)->collector());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListBandMode20mCw);

void BM_QsoListBandModeTotal(benchmark::State& state) {
    runList(state, [](const LogStore& store) {
        return collectBandModeQsos(store, Selection{}, WalkState{},
                                   bandModeCellTallies(13, 5)->collector());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListBandModeTotal);

void BM_QsoListLotwReceived(benchmark::State& state) {
    runList(state, [](const LogStore& store) {
        return collectQslQsos(store, Selection{}, WalkState{}, qslCellTallies(2, 2)->collector());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListLotwReceived);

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
