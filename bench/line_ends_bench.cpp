// Loading a log written without line ends (legal ADIF: a whole log on one line) against
// the same records one per line. The load must stay linear in the file's size either way.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_log.h"
#include "store/log_scanner.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

/// The two logs, generated on first use into temporary files removed at exit.
struct LineEndLogs {
    std::string onePerLine;
    std::string withoutLineEnds;
    ~LineEndLogs() {
        if (!onePerLine.empty()) ::unlink(onePerLine.c_str());
        if (!withoutLineEnds.empty()) ::unlink(withoutLineEnds.c_str());
    }
};

const LineEndLogs& lineEndLogs() {
    static LineEndLogs logs;
    static bool made = false;
    if (made) return logs;
    made = true;
    const std::uint64_t bytes = lineEndsBenchBytes();
    const auto folder = std::filesystem::temp_directory_path();
    const std::string stem = "tallyrig-bench-" + std::to_string(::getpid());
    logs.onePerLine = (folder / (stem + "-lines.adi")).string();
    logs.withoutLineEnds = (folder / (stem + "-one-line.adi")).string();
    std::FILE* lines = std::fopen(logs.onePerLine.c_str(), "wb");
    std::FILE* oneLine = std::fopen(logs.withoutLineEnds.c_str(), "wb");
    if (lines == nullptr || oneLine == nullptr) {
        std::fprintf(stderr, "tallyrig_bench: cannot create the line-end logs\n");
        std::exit(2);
    }
    LogOptions options;
    options.records = static_cast<std::int64_t>(bytes / 290 + 1);  // enough for the size
    options.lineSize = 300;
    LogGenerator generator(options);
    std::string line;
    for (std::uint64_t written = 0; written < bytes && generator.nextLine(line);) {
        std::fwrite(line.data(), 1, line.size(), lines);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::fwrite(line.data(), 1, line.size(), oneLine);
        written += line.size();
    }
    if (std::fclose(lines) != 0 || std::fclose(oneLine) != 0) {
        std::fprintf(stderr, "tallyrig_bench: cannot write the line-end logs\n");
        std::exit(2);
    }
    return logs;
}

double loadSeconds(const std::string& path) {
    LogStore store;
    const auto start = std::chrono::steady_clock::now();
    const Status result = loadLog(store, path);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!result.ok()) {
        std::fprintf(stderr, "tallyrig_bench: %s\n", result.message().c_str());
        std::exit(2);
    }
    benchmark::DoNotOptimize(store.allQsoCount());
    return took.count();
}

/// The mean load time of the log with one record a line: from its benchmark when that ran
/// before, else the best of three loads measured here.
double g_onePerLineSeconds = 0;

double onePerLineSeconds() {
    if (g_onePerLineSeconds == 0) {
        loadSeconds(lineEndLogs().onePerLine);  // into the page cache first
        double best = loadSeconds(lineEndLogs().onePerLine);
        for (int i = 0; i < 2; ++i) best = std::min(best, loadSeconds(lineEndLogs().onePerLine));
        g_onePerLineSeconds = best;
    }
    return g_onePerLineSeconds;
}

double runLoads(benchmark::State& state, const std::string& path) {
    lineEndLogs();
    loadSeconds(path);  // into the page cache, outside the timing
    double total = 0;
    for (auto _ : state) {
        const double took = loadSeconds(path);
        state.SetIterationTime(took);
        total += took;
    }
    state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
    return state.iterations() == 0 ? 0 : total / double(state.iterations());
}

void BM_LoadOnePerLine(benchmark::State& state) {
    g_onePerLineSeconds = runLoads(state, lineEndLogs().onePerLine);
}
TALLYRIG_LOG_BENCHMARK(BM_LoadOnePerLine);

// x_per_line: the time as a multiple of BM_LoadOnePerLine's.
void BM_LoadWithoutLineEnds(benchmark::State& state) {
    const double seconds = runLoads(state, lineEndLogs().withoutLineEnds);
    state.counters["x_per_line"] = seconds / onePerLineSeconds();
}
TALLYRIG_LOG_BENCHMARK(BM_LoadWithoutLineEnds);

}  // namespace
}  // namespace tallyrig
