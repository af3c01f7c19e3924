// What opening the progress window costs once the award table is shown: reading the
// country file, building every award's progress from the tallies, and the first grid.
#include <optional>
#include <string>

#include "awards/award_count.h"
#include "awards/award_progress.h"
#include "bench/bench_log.h"
#include "store/country_file.h"

namespace tallyrig {
namespace {

/// The award count of the benchmark log for all operators, made once.
const AwardTally& countedTally() {
    static const AwardTally tally = [] {
        LogStore& store = walkStore();
        store.selectedOperator = "All";
        AwardTally t;
        Check(store, t);
        return t;
    }();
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

}  // namespace
}  // namespace tallyrig
