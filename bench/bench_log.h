#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "store/log_store.h"

namespace tallyrig {

/// Where the benchmark log comes from; set by main() from the command line.
struct BenchLogSource {
    /// An existing log to use; empty: generate one.
    std::string path;
    std::int64_t records = 300000;
    std::int64_t lineSize = 300;
    std::int64_t callsigns = 100000;
};

void setBenchLogSource(const BenchLogSource& source);

/// Size of the two logs of the line-end benchmarks (--line-ends-mb, default 64 MB).
void setLineEndsBenchBytes(std::uint64_t bytes);
std::uint64_t lineEndsBenchBytes();

/// The benchmark log, generated on first use into a temporary file that is removed at exit.
const std::string& benchLogPath();
std::uint64_t benchLogBytes();

/// The benchmark log loaded once. Walks may change the store's slots, nothing else.
LogStore& walkStore();
inline const LogStore& benchStore() {
    return walkStore();
}

/// Reads the file with read() into a buffer, as cat does, and returns the bytes read.
std::uint64_t catFile(const std::string& path);
/// Runs `cat path > /dev/null`; false when no cat could be run.
bool runCat(const std::string& path);
/// Best time of a few runs of `cat FILE > /dev/null` (of catFile where no cat can be run).
double bestCatSeconds(const std::string& path);
/// bestCatSeconds of the benchmark log, measured once: the yardstick of every benchmark.
double catSeconds();

/// Ends the benchmark program with a message.
[[noreturn]] void benchFail(const std::string& message);
/// A new empty temporary file named after stem, removed when the program ends.
const std::string& benchTempFile(const char* stem);

/// Sets the counters every log benchmark shows: x_cat, the time of one iteration as a
/// multiple of cat's, cat_ms, cat's own time, and the bytes per second of a log of `bytes`.
void reportAgainstCat(benchmark::State& state, double totalSeconds, double cat,
                      std::uint64_t bytes);

/// Times body once per iteration with a wall clock and reports it against cat of a log of
/// `bytes` (by default the benchmark log). Register the benchmark with
/// TALLYRIG_LOG_BENCHMARK, which makes Google Benchmark use these times.
template <typename Body>
void runAgainstCat(benchmark::State& state, Body&& body, double cat = catSeconds(),
                   std::uint64_t bytes = benchLogBytes()) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    reportAgainstCat(state, total, cat, bytes);
}

}  // namespace tallyrig

#define TALLYRIG_LOG_BENCHMARK(fn) BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMillisecond)
