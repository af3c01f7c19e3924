#include "main_window/award_timeline.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "awards/award_count_ranges.h"
#include "awards/award_progress.h"
#include "awards/award_summary.h"
#include "awards/more_awards.h"
#include "base/workers.h"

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
        default:  // the More awards' columns are moreColumnTallies'
            break;
    }
    return column;
}

}  // namespace

std::shared_ptr<const std::vector<bool>> timelineTallies() {
    constexpr auto kLastMore = static_cast<MoreAward>(kMoreAwardCount - 1);
    auto read = std::make_shared<std::vector<bool>>(
        kMoreAwardsTallies + moreAwardsLineTally(kLastMore) + 3, true);
    constexpr AwardStatus kGranted = AwardStatus::Granted;
    for (bool current : {false, true}) {
        for (std::size_t c = 0; c < kAwardCategoryCount; ++c) {
            (*read)[dxccTallyIndex(current, static_cast<AwardCategory>(c), kGranted)] = false;
        }
        for (std::size_t b = 0; b < kAwardBandCount; ++b) {
            (*read)[bandTallyIndex(current, b, kGranted)] = false;
        }
    }
    (*read)[iotaTallyIndex(kGranted)] = false;
    (*read)[usacaTallyIndex(kGranted)] = false;
    for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
        const auto award = static_cast<MoreAward>(a);
        for (std::size_t c = 0; c < moreAwardColumns(award).size(); ++c) {
            (*read)[kMoreAwardsTallies + moreAwardsSinkTally(award, c, kGranted)] = false;
        }
        (*read)[kMoreAwardsTallies + moreAwardsLineTally(award)] = false;
    }
    return read;
}

namespace {

/// The award table's band of a column head ("20m"), or kAwardBandCount.
std::size_t bandOfHead(std::string_view head) {
    std::size_t b = 0;
    while (b < kAwardBandCount && head != kAwardBandHeads[b]) ++b;
    return b;
}

/// Column c of a More awards award. The 5-band awards' "5 bands" is a value on all five
/// bands; 5BDXCC's bands are the award count's current band tallies, as it counts them.
TimelineColumn moreColumnTallies(const AwardProgress& progress, MoreAward award, std::size_t c) {
    TimelineColumn column;
    column.head = progress.columns[c];
    auto tallyOf = [&](std::size_t col, AwardStatus s) {
        if (award == MoreAward::FiveBandDxcc) {
            return bandTallyIndex(true, bandOfHead(progress.columns[col]), s);
        }
        return kMoreAwardsTallies + moreAwardsSinkTally(award, col, s);
    };
    const bool fiveBand = award == MoreAward::FiveBandDxcc || award == MoreAward::FiveBandWaz ||
                          award == MoreAward::FiveBandWas;
    if (fiveBand && bandOfHead(column.head) == kAwardBandCount) {
        for (std::size_t b = 0; b < progress.columns.size(); ++b) {
            if (b == c) continue;
            column.workedInAll.push_back(tallyOf(b, AwardStatus::Worked));
            column.confirmedInAll.push_back(tallyOf(b, AwardStatus::Confirmed));
        }
        return column;
    }
    column.worked = tallyOf(c, AwardStatus::Worked);
    column.confirmed = tallyOf(c, AwardStatus::Confirmed);
    return column;
}

/// The timeline's award of a progress award: its title, its columns and its value names.
TimelineAward timelineAwardOf(const AwardProgress& progress,
                              const std::function<TimelineColumn(std::size_t)>& columnOf) {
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
    for (std::size_t c = 0; c < progress.columns.size(); ++c) award.columns.push_back(columnOf(c));
    if (progress.hasNames) {
        // Looked up by the view itself: every value of every column asks for its name.
        struct Hash {
            using is_transparent = void;
            std::size_t operator()(std::string_view s) const {
                return std::hash<std::string_view>{}(s);
            }
        };
        auto names =
            std::make_shared<std::unordered_map<std::string, std::string, Hash, std::equal_to<>>>();
        for (const ProgressRow& row : progress.rows) names->emplace(row.value, row.name);
        award.nameOf = [names](std::string_view value) {
            const auto it = names->find(value);
            return it == names->end() ? std::string() : it->second;
        };
    }
    return award;
}

/// A merge of sinks[from] into sinks[into], after the merges that made the two sinks.
struct SinkMerge {
    static constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t into;
    std::size_t from;
    std::array<std::size_t, 2> after;  // kNone for a sink as its walk left it
};

/// The merges on one pool of threads rather than threads started anew for each round:
/// each waits for those it comes after, and as a pool hands its merges out in order,
/// only for merges being done or done.
void runMerges(std::vector<FirstQsoSink>& sinks, const std::vector<SinkMerge>& merges,
               unsigned threads, const std::shared_ptr<QsoStampCache>& stamps) {
    enum State : std::uint8_t { kPending, kDone, kFailed };
    const auto state = std::make_unique<std::atomic<std::uint8_t>[]>(merges.size());
    WorkerPool pool(threads, merges.size(), [&](std::size_t m) {
        std::atomic<std::uint8_t>& mine = state[m];
        try {
            for (const std::size_t before : merges[m].after) {
                if (before == SinkMerge::kNone) continue;
                state[before].wait(kPending, std::memory_order_acquire);
                // The failure is the pool's to tell: this merge only ends.
                if (state[before].load(std::memory_order_acquire) != kDone) {
                    mine.store(kFailed, std::memory_order_release);
                    mine.notify_all();
                    return;
                }
            }
            sinks[merges[m].into].merge(sinks[merges[m].from]);
            sinks[merges[m].from] = FirstQsoSink(stamps);  // freed on the thread as well
        } catch (...) {
            mine.store(kFailed, std::memory_order_release);
            mine.notify_all();
            throw;
        }
        mine.store(kDone, std::memory_order_release);
        mine.notify_all();
    });
    pool.join();  // throws what a merge threw
}

}  // namespace

void mergeTimelineSinks(std::vector<FirstQsoSink>& sinks, std::size_t walks,
                        const std::shared_ptr<QsoStampCache>& stamps) {
    std::vector<SinkMerge> merges;
    std::vector<std::size_t> lastInto(sinks.size(), SinkMerge::kNone);
    auto add = [&](std::size_t into, std::size_t from) {
        merges.push_back({into, from, {lastInto[into], lastInto[from]}});
        lastInto[into] = merges.size() - 1;
    };
    const std::size_t each = sinks.size() / walks;
    for (std::size_t step = 1; step < each; step *= 2) {
        for (std::size_t w = 0; w < walks; ++w) {
            for (std::size_t k = 0; k + step < each; k += 2 * step) {
                add(w * each + k, w * each + k + step);
            }
        }
    }
    // The walks' tallies lie apart: the last walk's sink (the More awards walk's, the
    // largest) takes the others', so that the least is copied.
    const std::size_t last = (walks - 1) * each;
    for (std::size_t w = 0; w + 1 < walks; ++w) add(last, w * each);
    if (merges.size() == 1) {
        sinks[merges[0].into].merge(sinks[merges[0].from]);  // no thread to start for one
    } else if (!merges.empty()) {
        runMerges(sinks, merges, static_cast<unsigned>(walks * (each / 2)), stamps);
    }
    if (last != 0) sinks[0] = std::move(sinks[last]);
}

std::vector<TimelineAward> awardTimelineAwards(const AwardTally& tally, const MoreAwardsTally* more,
                                               const CountryFile* countryFile,
                                               std::vector<AwardProgress>* progressOut) {
    std::vector<TimelineAward> awards;
    std::vector<AwardProgress> progress = awardProgress(tally, countryFile);
    for (const AwardProgress& p : progress) {
        awards.push_back(timelineAwardOf(p, [&](std::size_t c) { return columnTallies(p, c); }));
    }
    if (more != nullptr) {
        std::size_t next = 0;
        for (AwardProgress& p : moreAwardProgress(*more, countryFile)) {
            const auto award = static_cast<MoreAward>(next++);
            awards.push_back(
                timelineAwardOf(p, [&](std::size_t c) { return moreColumnTallies(p, award, c); }));
            progress.push_back(std::move(p));
        }
    }
    if (progressOut != nullptr) *progressOut = std::move(progress);
    return awards;
}

Walked<TimelineSource> countAwardTimelines(const LogStore& store, const Selection& selection,
                                           const WalkState& before, const CountryFile* countryFile,
                                           const Progress& progress,
                                           std::vector<AwardProgress>* progressOut) {
    // A sink a range of the count, each reading the dates of its own records: the first QSO
    // of a value is the earliest of the ranges' firsts, whatever order they come in.
    const auto stamps = std::make_shared<QsoStampCache>(store);
    const std::size_t count = awardCountThreads(store.allQso.size());
    const auto read = timelineTallies();
    std::vector<FirstQsoSink> ranges(count, FirstQsoSink(stamps, 0, read));
    // The More awards walk counts the records the award count counted, from the same slot,
    // at the same time, a sink a piece in as many pieces: its tallies follow the award
    // count's.
    ranges.resize(2 * count, FirstQsoSink(stamps, kMoreAwardsTallies, read));
    std::vector<RecordSink*> countSinks;
    std::vector<RecordSink*> moreSinks;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        (k < count ? countSinks : moreSinks).push_back(&ranges[k]);
    }
    Walked<AwardTally> counted;
    Walked<MoreAwardsTally> more;
    runOnWorkers(2, [&](unsigned walk) {
        if (walk == 0) {
            counted = countAwardsWithRangeSinks(store, selection, before, countSinks, progress);
        } else {
            more = countMoreAwardsWithPieceSinks(store, selection, before, moreSinks);
        }
    });
    withFiveBandDxcc(more.tally, counted.tally);

    Walked<TimelineSource> out;
    auto mergeSinks = [&] {
        mergeTimelineSinks(ranges, 2, stamps);
        out.tally.sink = std::move(ranges.front());
    };
    // The awards and their columns need no sink: made while the sinks are merged.
    auto makeAwards = [&] {
        out.tally.awards =
            awardTimelineAwards(counted.tally, &more.tally, countryFile, progressOut);
    };
    if (ranges.size() > 2) {
        runOnWorkers(2, [&](unsigned part) { part == 0 ? mergeSinks() : makeAwards(); });
    } else {
        mergeSinks();
        makeAwards();
    }
    // No line read ahead: one column reads the few of its own values, and buildTimelines
    // reads them all on the threads that then build the columns.
    out.after = counted.after;
    return out;
}

}  // namespace tallyrig
