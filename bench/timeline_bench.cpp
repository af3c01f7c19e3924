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
        const std::vector<std::vector<Timeline>> timelines = buildTimelines(store, walked.tally);
        columns = 0;
        for (const std::vector<Timeline>& award : timelines) columns += award.size();
        benchmark::DoNotOptimize(timelines);
    });
    state.counters["columns"] = static_cast<double>(columns);
}
TALLYRIG_LOG_BENCHMARK(BM_TimelineEveryColumn);

}  // namespace
}  // namespace tallyrig
