#include "main_window/award_timeline.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "awards/award_count_ranges.h"
#include "awards/award_progress.h"

namespace tallyrig {

namespace {

/// The Worked and Confirmed tally numbers of column c of the progress's award.
TimelineColumn columnTallies(const AwardProgress& progress, std::size_t c) {
    TimelineColumn column;
    column.head = progress.columns[c];
    auto both = [&](auto index) {
        column.worked = index(AwardStatus::Worked);
        column.confirmed = index(AwardStatus::Confirmed);
    };
    const bool current = progress.award == ProgressAward::DxccCurrent;
    switch (progress.award) {
        case ProgressAward::DxccAllTime:
        case ProgressAward::DxccCurrent:
            if (c < kAwardCategoryCount) {
                both([&](AwardStatus s) {
                    return dxccTallyIndex(current, static_cast<AwardCategory>(c), s);
                });
            } else {
                both([&](AwardStatus s) {
                    return bandTallyIndex(current, c - kAwardCategoryCount, s);
                });
            }
            break;
        case ProgressAward::Wac:
            both([&](AwardStatus s) { return wacTallyIndex(static_cast<AwardCategory>(c), s); });
            break;
        case ProgressAward::Waz:
            both([&](AwardStatus s) { return wazTallyIndex(static_cast<WazCategory>(c), s); });
            break;
        case ProgressAward::Iota:
            both(iotaTallyIndex);
            break;
        case ProgressAward::Usaca:
            both(usacaTallyIndex);
            break;
        case ProgressAward::kCount:
            break;
    }
    return column;
}

}  // namespace

std::vector<TimelineAward> awardTimelineAwards(const AwardTally& tally,
                                               const CountryFile* countryFile) {
    std::vector<TimelineAward> awards;
    for (const AwardProgress& progress : awardProgress(tally, countryFile)) {
        TimelineAward award;
        award.title = progress.title;
        award.valueHead = progressGrid(progress, {})[0][0];
        // "1 entity worked", "2 entities worked": the progress's own words for its values.
        auto word = [&](std::size_t n) {
            const std::string text = filterCountText(progress, 0, ProgressFilter::All, n);
            const std::size_t from = text.find(' ') + 1;
            return text.substr(from, text.rfind(' ') - from);
        };
        award.one = word(1);
        award.many = word(2);
        for (std::size_t c = 0; c < progress.columns.size(); ++c) {
            award.columns.push_back(columnTallies(progress, c));
        }
        if (progress.hasNames) {
            auto names = std::make_shared<std::unordered_map<std::string, std::string>>();
            for (const ProgressRow& row : progress.rows) names->emplace(row.value, row.name);
            award.nameOf = [names](std::string_view value) {
                const auto it = names->find(std::string(value));
                return it == names->end() ? std::string() : it->second;
            };
        }
        awards.push_back(std::move(award));
    }
    return awards;
}

Walked<TimelineSource> countAwardTimelines(const LogStore& store, const Selection& selection,
                                           const WalkState& before, const CountryFile* countryFile,
                                           const Progress& progress) {
    // A sink a range of the count, each reading the dates of its own records: the first QSO
    // of a value is the earliest of the ranges' firsts, whatever order they come in.
    const auto stamps = std::make_shared<QsoStampCache>(store);
    std::vector<FirstQsoSink> ranges(awardCountThreads(store.allQso.size()), FirstQsoSink(stamps));
    std::vector<RecordSink*> sinks;
    for (FirstQsoSink& sink : ranges) sinks.push_back(&sink);
    const Walked<AwardTally> counted =
        countAwardsWithRangeSinks(store, selection, before, sinks, progress);

    Walked<TimelineSource> out;
    out.tally.sink = std::move(ranges.front());
    for (std::size_t k = 1; k < ranges.size(); ++k) out.tally.sink.merge(ranges[k]);
    out.tally.awards = awardTimelineAwards(counted.tally, countryFile);
    out.after = counted.after;
    return out;
}

}  // namespace tallyrig
