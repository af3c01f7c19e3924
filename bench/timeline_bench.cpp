// The timeline: the dates of every record, and every award column's timeline from one walk.
#include "bench/bench_log.h"
#include "timeline/qso_stamp.h"

namespace tallyrig {
namespace {

void BM_QsoStamps(benchmark::State& state) {
    const LogStore& store = benchStore();
    catSeconds();
    runAgainstCat(state, [&] { benchmark::DoNotOptimize(qsoStamps(store)); });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoStamps);

}  // namespace
}  // namespace tallyrig
