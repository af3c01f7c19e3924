// What a needed file of 100000 callsigns costs once the log is loaded and counted: each line
// read, its callsign resolved through the country file, every award's slots looked up and
// its JSON line written. The budget is one second for the whole file.
#include <optional>
#include <string>

#include "awards/award_count.h"
#include "awards/award_needed.h"
#include "bench/bench_log.h"
#include "report/needed_report.h"
#include "store/country_file.h"

namespace tallyrig {
namespace {

constexpr int kCallsigns = 100000;

const AwardTally& countedTally() {
    static const AwardTally tally = countAwards(walkStore(), Selection{}, WalkState{}).tally;
    return tally;
}

/// Calls of every entity's prefixes with bands and modes, some portable and some written
/// as a cluster spot, as a contest or a cluster feed gives them.
std::string neededFileText(const CountryFile& countries) {
    static const char* const kTails[] = {"",          " 20m CW", " 40m SSB",     " 14074 FT8",
                                         " 7.030 CW", " 6m",     "/P 15m PHONE", " SAT"};
    std::string text;
    std::size_t n = 0;
    while (static_cast<int>(n) < kCallsigns) {
        for (const CountryEntity& e : countries.entities()) {
            for (const std::string& prefix : e.prefixes) {
                if (static_cast<int>(n) == kCallsigns) return text;
                if (prefix.empty() || prefix[0] == '=') continue;
                const std::string bare = prefix.substr(0, prefix.find_first_of("([{<~"));
                text += bare + std::to_string(n % 10) + "AB" + static_cast<char>('A' + n % 26);
                text += kTails[n % std::size(kTails)];
                text += '\n';
                ++n;
            }
        }
    }
    return text;
}

void BM_NeededFile(benchmark::State& state) {
    const Result<CountryFile> countries = CountryFile::load(std::string(kDefaultCountryFile));
    if (!countries.ok()) {
        state.SkipWithError("no country file at /usr/share/hamradio-files/cty.csv");
        return;
    }
    const MoreAwardsTally more =
        moreAwardsBeside(walkStore(), Selection{}, WalkState{}, countedTally());
    const NeededCheck check(countedTally(), *countries, &more);
    const std::string text = neededFileText(*countries);
    for (auto _ : state) {
        std::string out;
        std::string err;
        benchmark::DoNotOptimize(answerNeededLines(check, text, "calls", out, err));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCallsigns);
}
BENCHMARK(BM_NeededFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyrig
