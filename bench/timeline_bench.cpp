// The timeline: the dates of every record, and every award column's timeline from one walk
// of the award count with its sink.
#include "bench/bench_log.h"
#include "main_window/award_timeline.h"
#include "timeline/qso_stamp.h"

namespace tallyrig {
namespace {

void BM_QsoStamps(benchmark::State& state) {
    const LogStore& store = benchStore();
    catSeconds();
    runAgainstCat(state, [&] { benchmark::DoNotOptimize(qsoStamps(store)); });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoStamps);

/// The award count with the timeline's sink, then the timeline of every award and column.
void BM_TimelineEveryColumn(benchmark::State& state) {
    const LogStore& store = benchStore();
    catSeconds();
    std::size_t columns = 0;
    runAgainstCat(state, [&] {
        const Walked<TimelineSource> walked =
            countAwardTimelines(store, Selection{}, WalkState{}, nullptr);
        columns = 0;
        for (const TimelineAward& award : walked.tally.awards) {
            for (std::size_t c = 0; c < award.columns.size(); ++c, ++columns) {
                benchmark::DoNotOptimize(
                    buildTimeline(store, walked.tally.sink, award, c, &walked.tally.firstLines));
            }
        }
    });
    state.counters["columns"] = static_cast<double>(columns);
}
TALLYRIG_LOG_BENCHMARK(BM_TimelineEveryColumn);

}  // namespace
}  // namespace tallyrig
