// What opening the progress window costs once the award table is shown: reading the
// country file, building every award's progress from the tallies, and the first grid.
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "awards/award_count.h"
#include "awards/award_progress.h"
#include "bench/bench_log.h"
#include "store/country_file.h"
#include "report/report.h"
#include "report/text_output.h"
#include "store/log_scanner.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

/// The award count of the benchmark log for all operators, made once.
const AwardTally& countedTally() {
    static const AwardTally tally = countAwards(walkStore(), Selection{}, WalkState{}).tally;
    return tally;
}

/// The grid the window shows first: DXCC all-time, every row.
std::size_t firstGrid(const CountryFile* countryFile) {
    const std::vector<AwardProgress> awards = awardProgress(countedTally(), countryFile);
    const AwardProgress& dxcc = awards.front();
    const GridText grid = progressGrid(dxcc, filteredRows(dxcc, 0, ProgressFilter::All));
    return grid.size();
}

void BM_ProgressFromTallies(benchmark::State& state) {
    catSeconds();
    const Result<CountryFile> countryFile = CountryFile::load(std::string(kDefaultCountryFile));
    countedTally();
    runAgainstCat(
        state, [&] { benchmark::DoNotOptimize(firstGrid(countryFile.ok() ? &*countryFile : nullptr)); });
}
TALLYRIG_LOG_BENCHMARK(BM_ProgressFromTallies);

void BM_ProgressWithCountryFile(benchmark::State& state) {
    catSeconds();
    countedTally();
    if (const Result<CountryFile> file = CountryFile::load(std::string(kDefaultCountryFile)); !file.ok()) {
        state.SkipWithError(file.status().message().c_str());
        return;
    }
    runAgainstCat(state, [&] {
        const Result<CountryFile> countryFile = CountryFile::load(std::string(kDefaultCountryFile));
        benchmark::DoNotOptimize(firstGrid(countryFile.ok() ? &*countryFile : nullptr));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_ProgressWithCountryFile);

/// Bytes of the heap in use, mapped blocks included.
std::uint64_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/// A log whose every record brings a DXCC code of its own, the worst case of the progress:
/// a row per code in both DXCC awards.
const AwardTally& distinctCodesTally() {
    static const AwardTally tally = [] {
        constexpr int kCodes = 300000;
        std::string text = "generated<EOH>\n";
        for (int code = 1; code <= kCodes; ++code) {
            const std::string digits = std::to_string(code);
            text += "<CALL:4>K1AB<DXCC:" + std::to_string(digits.size()) + ">" + digits +
                    "<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y<CONT:2>EU<CQZ:2>14\n";
        }
        LogStore store;
        scanLogText(store, text);
        return countAwards(store, Selection{}, WalkState{}).tally;
    }();
    return tally;
}

/// What the progress of every award holds a row, on the log of 300000 distinct codes.
void BM_ProgressRowMemory(benchmark::State& state) {
    const Result<CountryFile> countryFile = CountryFile::load(std::string(kDefaultCountryFile));
    const AwardTally& tally = distinctCodesTally();
    std::uint64_t bytes = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::uint64_t before = heapInUse();
        const std::vector<AwardProgress> awards =
            awardProgress(tally, countryFile.ok() ? &*countryFile : nullptr);
        bytes = heapInUse() - before;
        rows = 0;
        for (const AwardProgress& a : awards) rows += a.rows.size();
        benchmark::DoNotOptimize(awards.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bytes_per_row"] = static_cast<double>(bytes) / static_cast<double>(rows);
}
BENCHMARK(BM_ProgressRowMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

/// What writing the report with its progress holds beyond the report itself, a progress
/// row, on the log `tallyrig-genlog --records 300000 --distinct-dxcc` writes: the heap at
/// its fullest while the output's blocks go out, less the heap before.
void BM_ReportWriteMemory(benchmark::State& state) {
    const bool json = state.range(0) != 0;
    static const Report report = [] {
        LogOptions log;
        log.records = 300000;
        log.distinctDxcc = true;
        LogStore store;
        scanLogText(store, generateLogText(log));
        ReportOptions options;
        options.progress = true;
        const Result<CountryFile> countryFile =
            CountryFile::load(std::string(kDefaultCountryFile));
        return countReport(store, options, countryFile.ok() ? &*countryFile : nullptr);
    }();
    std::size_t rows = 0;
    for (const AwardProgress& award : *report.progress) rows += award.rows.size();
    std::uint64_t held = 0;
    for (auto _ : state) {
        const std::uint64_t before = heapInUse();
        std::uint64_t most = before;
        TextOutput out([&](std::string_view piece) {
            most = std::max(most, heapInUse());
            benchmark::DoNotOptimize(piece.data());
            return true;
        });
        if (json) {
            writeReportJson(report, out);
        } else {
            writeReportText(report, out);
        }
        out.flush();
        held = most - before;
    }
    state.SetLabel(json ? "json" : "text");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bytes_per_row"] = static_cast<double>(held) / static_cast<double>(rows);
}
BENCHMARK(BM_ReportWriteMemory)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tallyrig
