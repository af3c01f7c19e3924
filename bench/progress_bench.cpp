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
    std::string error;
    const std::optional<CountryFile> countryFile =
        CountryFile::load(std::string(kDefaultCountryFile), error);
    countedTally();
    runAgainstCat(
        state, [&] { benchmark::DoNotOptimize(firstGrid(countryFile ? &*countryFile : nullptr)); });
}
TALLYRIG_LOG_BENCHMARK(BM_ProgressFromTallies);

void BM_ProgressWithCountryFile(benchmark::State& state) {
    catSeconds();
    countedTally();
    std::string error;
    if (!CountryFile::load(std::string(kDefaultCountryFile), error)) {
        state.SkipWithError("no country file at /usr/share/hamradio-files/cty.csv");
        return;
    }
    runAgainstCat(state, [&] {
        const std::optional<CountryFile> countryFile =
            CountryFile::load(std::string(kDefaultCountryFile), error);
        benchmark::DoNotOptimize(firstGrid(countryFile ? &*countryFile : nullptr));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_ProgressWithCountryFile);

}  // namespace
}  // namespace tallyrig
