// The yardstick (reading the log as cat does), loading it, and the floor of any walk.

#include <cstdint>

#include "bench/bench_log.h"
#include "store/literals.h"
#include "store/log_form.h"
#include "store/log_scanner.h"

namespace tallyrig {
namespace {

void BM_Cat(benchmark::State& state) {
    const std::string& path = benchLogPath();
    catSeconds();
    runAgainstCat(state, [&] { runCat(path); });
}
TALLYRIG_LOG_BENCHMARK(BM_Cat);

// Reading the file in this process as cat does, without starting a program.
void BM_ReadFile(benchmark::State& state) {
    const std::string& path = benchLogPath();
    catSeconds();
    runAgainstCat(state, [&] { benchmark::DoNotOptimize(catFile(path)); });
}
TALLYRIG_LOG_BENCHMARK(BM_ReadFile);

void BM_LoadLog(benchmark::State& state) {
    const std::string& path = benchLogPath();
    catSeconds();
    double total = 0;
    for (auto _ : state) {
        LogStore store;
        const auto start = std::chrono::steady_clock::now();
        Status result = loadLog(store, path);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!result.ok()) {
            state.SkipWithError(result.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(store.allQsoCount());
        state.SetIterationTime(took.count());
        total += took.count();
        // The store is freed here, outside the timed part: the app frees it once, at exit.
    }
    reportAgainstCat(state, total, catSeconds(), benchLogBytes());
}
TALLYRIG_LOG_BENCHMARK(BM_LoadLog);

// The form test on the bytes the load has read: the start of the log decides.
void BM_FormCheck(benchmark::State& state) {
    const std::string& path = benchLogPath();
    LogText text;
    if (const Status r = readLogFile(path, text); !r.ok()) {
        state.SkipWithError(r.message().c_str());
        return;
    }
    catSeconds();
    runAgainstCat(state, [&] {
        benchmark::DoNotOptimize(checkLogForm(std::string_view(text.data.data(), text.size)).status);
    });
}
TALLYRIG_LOG_BENCHMARK(BM_FormCheck);

// A walk that asks each record three precomputed questions: what no real walk can beat.
void BM_WalkRecordTests(benchmark::State& state) {
    const LogStore& store = benchStore();
    catSeconds();
    runAgainstCat(state, [&] {
        std::int64_t cw = 0, band20 = 0, withOperator = 0;
        for (const Record& r : store.allQso) {
            cw += r.has(Lit::ModeCw);
            band20 += r.has(Lit::Band20m);
            withOperator += r.pos(Prefix::Operator) != 0;
        }
        benchmark::DoNotOptimize(cw + band20 + withOperator);
    });
}
TALLYRIG_LOG_BENCHMARK(BM_WalkRecordTests);

}  // namespace
}  // namespace tallyrig
