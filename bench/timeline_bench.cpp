// The timeline: the dates of every record, and every award column's timeline from one walk
// of the award count with its sink.
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "awards/award_count.h"
#include "awards/more_awards.h"
#include "base/workers.h"
#include "bench/bench_log.h"
#include "main_window/award_timeline.h"
#include "timeline/first_qso.h"
#include "timeline/qso_stamp.h"

namespace tallyrig {
namespace {

void BM_QsoStamps(benchmark::State& state) {
    const LogStore& store = benchStore();
    catSeconds();
    runAgainstCat(state, [&] { benchmark::DoNotOptimize(qsoStamps(store)); });
}
TALLYRIG_LOG_BENCHMARK(BM_QsoStamps);

/// The two counts a timeline is made from, side by side as the timeline runs them, with no
/// sink: the least the timeline of every column can cost.
void BM_TimelineCountsAlone(benchmark::State& state) {
    const LogStore& store = benchStore();
    catSeconds();
    runAgainstCat(state, [&] {
        runOnWorkers(2, [&](unsigned walk) {
            if (walk == 0) {
                benchmark::DoNotOptimize(countAwards(store, Selection{}, WalkState{}));
            } else {
                benchmark::DoNotOptimize(countMoreAwards(store, Selection{}, WalkState{}));
            }
        });
    });
}
TALLYRIG_LOG_BENCHMARK(BM_TimelineCountsAlone);

/// The two walks with the timeline's sinks and their merge, without building a timeline:
/// what the sinks cost beside the walks.
void BM_TimelineWalks(benchmark::State& state) {
    const LogStore& store = benchStore();
    catSeconds();
    runAgainstCat(state, [&] {
        benchmark::DoNotOptimize(countAwardTimelines(store, Selection{}, WalkState{}, nullptr));
    });
}
TALLYRIG_LOG_BENCHMARK(BM_TimelineWalks);

/// What a walk told one range's sink, to be told again: the cost of the sinks alone.
class TakenCalls : public RecordSink {
public:
    TakenCalls(std::size_t tallyOffset, std::shared_ptr<const std::vector<bool>> wanted)
        : m_wants(nullptr, tallyOffset, std::move(wanted)) {}

    bool wants(std::size_t tally) const override { return m_wants.wants(tally); }
    void take(std::size_t tally, std::uint32_t record, std::string_view value) override {
        m_calls.push_back({tally, kTake, record, text(value), value.size()});
    }
    void takeEach(std::uint64_t bits, const TallyNumbers& tallies, std::uint32_t record,
                  std::string_view value) override {
        auto [it, added] = m_arrayOf.try_emplace(&tallies, m_arrays.size());
        if (added) m_arrays.push_back(tallies);
        m_calls.push_back({bits, it->second, record, text(value), value.size()});
    }

    /// Tells sink every call again, in the same order.
    void tellAgain(FirstQsoSink& sink) const {
        for (const Call& c : m_calls) {
            const std::string_view value(m_texts.data() + c.text, c.size);
            if (c.array == kTake) {
                sink.take(c.bits, c.record, value);
            } else {
                sink.takeEach(c.bits, m_arrays[c.array], c.record, value);
            }
        }
    }

private:
    static constexpr std::size_t kTake = ~std::size_t{0};
    struct Call {
        std::uint64_t bits;  // the tally of a take()
        std::size_t array;
        std::uint32_t record;
        std::size_t text;
        std::size_t size;
    };
    std::size_t text(std::string_view value) {
        const std::size_t at = m_texts.size();
        m_texts.append(value);
        return at;
    }

    FirstQsoSink m_wants;
    std::vector<Call> m_calls;
    std::string m_texts;
    std::deque<TallyNumbers> m_arrays;  // never moves its elements
    std::map<const TallyNumbers*, std::size_t> m_arrayOf;
};

/// The timeline's sinks told what the two walks told them, each range's one after the
/// other on one thread, then merged as the timeline merges them: merge_ms is the
/// merging's share. As many ranges as on 16 cores, whatever cores the benchmark has.
void BM_TimelineSinks(benchmark::State& state) {
    const LogStore& store = benchStore();
    catSeconds();
    const std::size_t count = kMostWalkThreads;
    const auto read = timelineTallies();
    std::deque<TakenCalls> calls;
    std::vector<RecordSink*> countSinks;
    std::vector<RecordSink*> moreSinks;
    for (std::size_t k = 0; k < 2 * count; ++k) {
        calls.emplace_back(k < count ? 0 : kMoreAwardsTallies, read);
        (k < count ? countSinks : moreSinks).push_back(&calls.back());
    }
    countAwardsWithRangeSinks(store, Selection{}, WalkState{}, countSinks);
    countMoreAwardsWithPieceSinks(store, Selection{}, WalkState{}, moreSinks);
    const auto stamps = std::make_shared<QsoStampCache>(store);
    for (std::uint32_t r = 0; r < store.allQso.size(); ++r) stamps->packedAt(r);  // read once

    double merging = 0;
    runAgainstCat(state, [&] {
        std::vector<FirstQsoSink> sinks;
        for (std::size_t k = 0; k < calls.size(); ++k) {
            calls[k].tellAgain(
                sinks.emplace_back(stamps, k < count ? 0 : kMoreAwardsTallies, read));
        }
        const auto start = std::chrono::steady_clock::now();
        mergeTimelineSinks(sinks, 2, stamps);
        merging += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(sinks.front());
    });
    state.counters["merge_ms"] = merging * 1000 / static_cast<double>(state.iterations());
    state.counters["sinks"] = static_cast<double>(calls.size());
}
TALLYRIG_LOG_BENCHMARK(BM_TimelineSinks);

/// The award count with the timeline's sink, then the timeline of every award and column.
void BM_TimelineEveryColumn(benchmark::State& state) {
    const LogStore& store = benchStore();
    catSeconds();
    std::size_t columns = 0;
    runAgainstCat(state, [&] {
        const Walked<TimelineSource> walked =
            countAwardTimelines(store, Selection{}, WalkState{}, nullptr);
        const std::vector<std::vector<Timeline>> timelines = buildTimelines(store, walked.tally);
        columns = 0;
        for (const std::vector<Timeline>& award : timelines) columns += award.size();
        benchmark::DoNotOptimize(timelines);
    });
    state.counters["columns"] = static_cast<double>(columns);
}
TALLYRIG_LOG_BENCHMARK(BM_TimelineEveryColumn);

}  // namespace
}  // namespace tallyrig
