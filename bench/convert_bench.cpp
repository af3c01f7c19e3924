// The converter on a log as some loggers export it: the benchmark log's 300000 records with
// each field on a line of its own and lower-case names (about 97 MB). Its x_cat is against
// `cat` of that file, measured in the same run.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>

#include "bench/bench_log.h"
#include "convert/convert_command.h"
#include "store/country_file.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

// The benchmark log's records, one field per line.
const std::string& fieldLinesLogPath() {
    static const std::string path = [] {
        LogOptions options;
        options.records = 300000;
        options.lineSize = 300;
        options.callsigns = 100000;
        options.fieldLines = true;
        const std::string& name = benchTempFile("tallyrig-bench-fields");
        const LogWriteResult written = writeLogFile(name, options);
        if (!written.ok) benchFail(written.message);
        return name;
    }();
    return path;
}

const std::string& fieldLinesLog() {
    static const std::string text = [] {
        std::ifstream f(fieldLinesLogPath(), std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        if (!f) benchFail("cannot read " + fieldLinesLogPath());
        return std::move(s).str();
    }();
    return text;
}

double catFieldLinesSeconds() {
    static const double seconds = bestCatSeconds(fieldLinesLogPath());
    return seconds;
}

// Debian's country file when installed, else none (nothing is filled then).
const CountryFile* countryFile() {
    static const Result<CountryFile> file = CountryFile::load(std::string(kDefaultCountryFile));
    return file.ok() ? &*file : nullptr;
}

template <typename Body>
void runAgainstCatOfFieldLog(benchmark::State& state, Body&& body) {
    const double cat = catFieldLinesSeconds();
    runAgainstCat(state, body, cat, fieldLinesLog().size());
    state.counters["cat_ms"] = cat * 1e3;
}

void BM_CatFieldLines(benchmark::State& state) {
    fieldLinesLog();
    runAgainstCatOfFieldLog(state, [&] { runCat(fieldLinesLogPath()); });
}
TALLYRIG_LOG_BENCHMARK(BM_CatFieldLines);

// The text in memory converted, entities filled from the country file.
void BM_ConvertText(benchmark::State& state) {
    const std::string& in = fieldLinesLog();
    ConvertOptions options;
    options.countryFile = countryFile();
    if (!options.countryFile) state.SetLabel("no country file: nothing filled");
    std::string out;
    runAgainstCatOfFieldLog(state, [&] {
        const ConvertResult r = convertAdiText(in, out, options);
        if (!r.ok()) state.SkipWithError(r.problem.c_str());
        benchmark::DoNotOptimize(out.data());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_ConvertText);

// What the command does but for writing its output: the file read, then converted.
void BM_ConvertFile(benchmark::State& state) {
    fieldLinesLog();
    ConvertOptions options;
    options.countryFile = countryFile();
    runAgainstCatOfFieldLog(state, [&] {
        FileText input;
        if (const Status read = readConvertInput(fieldLinesLogPath(), input); !read.ok())
            state.SkipWithError(read.message().c_str());
        std::string out;
        const ConvertResult r = convertAdiText(input.text(), out, options);
        if (!r.ok()) state.SkipWithError(r.problem.c_str());
        benchmark::DoNotOptimize(out.data());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_ConvertFile);

// The whole command: reading the file, the country file, converting, writing the output
// (flushed to the disk).
void BM_ConvertCommand(benchmark::State& state) {
    fieldLinesLog();
    static const std::string& output = benchTempFile("tallyrig-bench-converted");
    runAgainstCatOfFieldLog(state, [&] {
        std::string out;
        std::string err;
        if (runConvert({fieldLinesLogPath(), output}, out, err) != 0)
            state.SkipWithError(err.c_str());
    });
}
TALLYRIG_LOG_BENCHMARK(BM_ConvertCommand);

}  // namespace
}  // namespace tallyrig
