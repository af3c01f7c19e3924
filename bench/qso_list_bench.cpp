// One cell's list of QSOs on the benchmark log, each against cat: the cell's own walk with
// a collector, as a double click or --qsos runs it.
#include "awards/award_cells.h"
#include "awards/award_count.h"
#include "awards/award_progress.h"
#include "awards/more_awards.h"
#include "band_mode/band_mode_cells.h"
#include "bench/bench_log.h"
#include "continents/continent_cells.h"
#include "qsl/qsl_cells.h"
#include "year/year_cells.h"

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

void BM_QsoListQslRequestedLotwRcvd(benchmark::State& state) {
    runList(state, [](const LogStore& store) {
        return collectQslQsos(store, Selection{}, WalkState{},
                              qslRequestedTallies("lotwRcvd")->collector());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListQslRequestedLotwRcvd);

void BM_QsoListContinentTotalEu(benchmark::State& state) {
    // The Total row's EU column.
    runList(state, [](const LogStore& store) {
        return collectContinentQsos(store, Selection{}, WalkState{},
                                    continentCellTallies(13, 4)->collector());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListContinentTotalEu);

void BM_QsoListYearEntities(benchmark::State& state) {
    // The distinct DXCC entities of a year of the log.
    Selection year;
    year.year = "2015";
    runList(state, [&year](const LogStore& store) {
        return collectYearQsos(store, year, WalkState{}, yearCellTallies(2, 1, 1)->collector());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListYearEntities);

void BM_QsoListProgressEntity(benchmark::State& state) {
    // Every QSO of the first entity of the DXCC all-time progress, in every column.
    const LogStore& store = benchStore();
    const std::vector<AwardProgress> awards =
        awardProgress(countAwards(store, Selection{}, WalkState{}).tally, nullptr);
    runList(state, [&awards](const LogStore& s) {
        return collectProgressQsos(s, Selection{}, WalkState{}, awards.front(), 0, std::nullopt);
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListProgressEntity);

void BM_QsoListMoreAwardValue(benchmark::State& state) {
    // Every QSO of the first value of the first of the More awards, from their own walk.
    const LogStore& store = benchStore();
    const AwardTally awards = countAwards(store, Selection{}, WalkState{}).tally;
    const std::vector<AwardProgress> more =
        moreAwardProgress(moreAwardsBeside(store, Selection{}, WalkState{}, awards), nullptr);
    runList(state, [&more](const LogStore& s) {
        return collectProgressQsos(s, Selection{}, WalkState{}, more.front(), 0, std::nullopt);
    });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoListMoreAwardValue);

}  // namespace
}  // namespace tallyrig
