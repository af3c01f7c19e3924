#include "awards/award_count.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/award_count_ranges.h"
#include "awards/award_range_count.h"
#include "awards/award_tally_index.h"
#include "base/workers.h"

// The driver of the award count: the log cut into ranges, each walked on a thread of its
// own, their lists joined in range order.

namespace tallyrig {

namespace {

using award_index::RangeCounter;
using award_index::TallyList;
using award_index::TallyLists;

/// Every tally of t (an AwardTally, const or not), at its number.
template <typename Tally>
auto everyTally(Tally& t) {
    std::array<decltype(&t.iotaTally[AwardStatus::Worked]), kAwardTallyCount> all{};
    for (std::size_t s = 0; s < 3; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        for (std::size_t c = 0; c < kAwardCategoryCount; ++c) {
            const auto category = static_cast<AwardCategory>(c);
            all[dxccTallyIndex(false, category, status)] = &t.dxccAllTime[category][status];
            all[dxccTallyIndex(true, category, status)] = &t.dxccCurrent[category][status];
        }
        for (std::size_t b = 0; b < kAwardBandCount; ++b) {
            all[bandTallyIndex(false, b, status)] = &t.bandAllTime[b][status];
            all[bandTallyIndex(true, b, status)] = &t.bandCurrent[b][status];
        }
        all[iotaTallyIndex(status)] = &t.iotaTally[status];
        all[usacaTallyIndex(status)] = &t.usacaTally[status];
    }
    for (AwardStatus status : {AwardStatus::Worked, AwardStatus::Confirmed}) {
        for (std::size_t c = 0; c < kAwardCategoryCount; ++c) {
            const auto category = static_cast<AwardCategory>(c);
            all[wacTallyIndex(category, status)] = &t.wacTally[category][status];
        }
        for (std::size_t c = 0; c < kWazCategoryCount; ++c) {
            const auto category = static_cast<WazCategory>(c);
            all[wazTallyIndex(category, status)] = &t.wazTally[category][status];
        }
    }
    return all;
}
// Every tally has a number: one added to AwardTally needs one in award_count.h and above.
static_assert(sizeof(AwardTally) == kAwardTallyCount * sizeof(DistinctTally));


/// One contiguous range of allQso, and the part of the current pass that falls in it.
struct Range {
    std::size_t first = 0;
    std::size_t end = 0;
    std::size_t currentFirst = 0;  // positions in currentIndex
    std::size_t currentEnd = 0;
    TallyLists lists;
    std::optional<RangeCounter> counter;  // from the all-time pass to the end of the current
    RecordSink* sink = nullptr;           // told of the range's records, may be null

    // The operator slot, for the count of one operator: the value of the range's last
    // record with one in each pass, and what the range starts with in each. They view the
    // walk state's slot or a record's text.
    std::optional<std::string_view> lastOperator;
    std::optional<std::string_view> lastCurrentOperator;
    std::string_view startOperator;
    bool currentStartMatches = false;
};

/// a * b / c, rounded down, for a, b, c below 2^53 and c > 0. Exact when b == c.
std::size_t scale(std::size_t a, std::size_t b, std::size_t c) {
    return static_cast<std::size_t>(static_cast<double>(a) * static_cast<double>(b) /
                                    static_cast<double>(c));
}

/// Tells a pass's progress from the first range, scaled to the whole pass: the other
/// ranges run alongside at about the same pace.
class ScaledProgress {
public:
    ScaledProgress(const Progress& progress, std::size_t rangeSize, std::size_t total)
        : m_progress(progress),
          m_rangeSize(rangeSize),
          m_total(static_cast<std::int64_t>(total)),
          // About every kProgressStep records of the pass.
          m_step(rangeSize == 0
                     ? 1
                     : std::max<std::size_t>(1, scale(kProgressStep, rangeSize, total))) {}

    /// done records of the range are counted. The pass's end is told by the caller, when
    /// every range has ended.
    void tick(std::size_t done) const {
        if (!m_progress || done % m_step != 0 || done >= m_rangeSize) return;
        const auto scaled = static_cast<std::int64_t>(scale(done, m_total, m_rangeSize));
        m_progress(std::min(scaled, m_total), m_total);
    }

    /// Walks [first, first + rangeSize) with walk(from, to) in steps, told after each; in
    /// one step when nobody listens.
    template <typename Walk>
    void walkInSteps(std::size_t first, Walk walk) const {
        const std::size_t step = m_progress ? m_step : std::max<std::size_t>(m_rangeSize, 1);
        for (std::size_t done = 0; done < m_rangeSize;) {
            const std::size_t next = std::min(m_rangeSize, done + step);
            walk(first + done, first + next);
            done = next;
            tick(done);
        }
    }

private:
    const Progress& m_progress;
    std::size_t m_rangeSize;
    std::int64_t m_total;
    std::size_t m_step;
};

/// The count shared out over ranges of allQso, each counted on a thread of its own. Each
/// range fills lists of its own; adding the ranges' lists in range order to a tally keeps
/// the order of first addition a single walk gives, because every record adds the same
/// values whatever the records before it added.
class RangeCount {
public:
    /// sinks: none, or one a range.
    RangeCount(const LogStore& store, const Selection& selection, const WalkState& before,
               AwardTally& tally, const Progress& progress, const std::vector<RecordSink*>& sinks,
               std::size_t rangeCount, bool countTallies = true)
        : m_store(store),
          m_selection(selection),
          m_before(before),
          m_tallies(everyTally(tally)),
          m_progress(progress),
          m_oneOperator(selection.op.has_value()),
          m_countTallies(countTallies),
          m_ranges(rangeCount) {
        // Sizes differ by one at most, the longer ranges first.
        const std::size_t base = store.allQso.size() / rangeCount;
        const std::size_t longer = store.allQso.size() % rangeCount;
        const auto& current = store.currentIndex;
        for (std::size_t k = 0; k < rangeCount; ++k) {
            Range& r = m_ranges[k];
            r.first = k * base + std::min(k, longer);
            r.end = r.first + base + (k < longer ? 1 : 0);
            // currentIndex rises with the allQso index.
            r.currentFirst = current.lowerBound(static_cast<std::uint32_t>(r.first));
            if (k > 0) m_ranges[k - 1].currentEnd = r.currentFirst;
            if (k < sinks.size()) r.sink = sinks[k];
        }
        m_ranges.back().currentEnd = current.size();
    }

    /// The walk state the count leaves.
    WalkState run() {
        if (m_progress) m_progress(0, m_store.allQsoCount());
        if (m_oneOperator) {
            for (Range& r : m_ranges) findOperators(r);
            chainOperators();
        }
        // Each range knows the slot it starts both passes with, so it goes from its
        // all-time pass to its current pass without waiting for the others.
        runOnWorkers(static_cast<unsigned>(m_ranges.size()),
                     [this](unsigned k) { countRange(m_ranges[k], k == 0); });
        if (m_progress) {
            const std::int64_t current = m_store.currentQsoCount();
            if (current > 0) m_progress(current, current);
        }
        std::atomic<std::size_t> nextTally{0};
        if (m_countTallies) {
            runOnWorkers(static_cast<unsigned>(m_ranges.size()), [&](unsigned) {
                for (std::size_t t = nextTally++; t < kAwardTallyCount; t = nextTally++) merge(t);
            });
        }
        WalkState after = m_before;
        if (m_oneOperator) after.recordOperator = std::string(m_endOperator);
        if (m_progress) m_progress(0, m_store.currentQsoCount());
        return after;
    }

private:
    /// Both passes over one range. The calling thread counts the first range and tells
    /// the progress from it.
    void countRange(Range& r, bool caller) {
        allTime(r, caller);
        if (caller && m_progress) {
            const std::int64_t all = m_store.allQsoCount();
            if (all > 0) m_progress(all, all);
            m_progress(0, m_store.currentQsoCount());
        }
        current(r, caller);
    }

    /// The operator extraction of the range's records from the last back, until one yields
    /// a value: mostly the very last record.
    void findOperators(Range& r) const {
        const auto& all = m_store.allQso;
        for (std::size_t i = r.end; i > r.first && !r.lastOperator; --i) {
            r.lastOperator = all[i - 1].operatorValue();
        }
        for (std::size_t j = r.currentEnd; j > r.currentFirst && !r.lastCurrentOperator; --j) {
            r.lastCurrentOperator = all[m_store.currentIndex[j - 1]].operatorValue();
        }
    }

    /// The operator slot each range starts with in each pass: the one left by the last
    /// record with an operator value before it in that pass, or the one the pass starts with.
    void chainOperators() {
        std::string_view slot = m_before.recordOperator;
        for (Range& r : m_ranges) {
            r.startOperator = slot;
            if (r.lastOperator) slot = *r.lastOperator;
        }
        // The current pass goes on from the operator the all-time pass left in the slot.
        for (Range& r : m_ranges) {
            r.currentStartMatches = slot == *m_selection.op;
            if (r.lastCurrentOperator) slot = *r.lastCurrentOperator;
        }
        m_endOperator = slot;
    }

    void allTime(Range& r, bool caller) {
        const ScaledProgress progress(caller ? m_progress : kNoProgress, r.end - r.first,
                                      m_store.allQso.size());
        std::optional<std::string_view> selected;
        if (m_selection.op) selected = *m_selection.op;
        RangeCounter& counter = r.counter.emplace(m_store, r.lists, selected, r.first, r.end,
                                                  r.startOperator, r.sink, m_countTallies);
        progress.walkInSteps(r.first,
                             [&](std::size_t from, std::size_t to) { counter.allTime(from, to); });
    }

    void current(Range& r, bool caller) {
        const ScaledProgress progress(caller ? m_progress : kNoProgress,
                                      r.currentEnd - r.currentFirst, m_store.currentIndex.size());
        RangeCounter& counter = *r.counter;
        counter.startCurrentPass(r.currentStartMatches);
        progress.walkInSteps(r.currentFirst,
                             [&](std::size_t from, std::size_t to) { counter.current(from, to); });
        r.counter.reset();
    }

    /// Tally t, made from every range's list in range order. The lists are freed here too,
    /// not on the calling thread, for freeing costs about as much as making.
    void merge(std::size_t t) {
        DistinctTally& into = *m_tallies[t];
        for (Range& r : m_ranges) {
            r.lists[t].forEach([&into](std::string_view value) { into.add(value); });
            r.lists[t] = TallyList();
        }
    }

    inline static const Progress kNoProgress;

    const LogStore& m_store;
    const Selection& m_selection;
    const WalkState& m_before;
    const std::array<DistinctTally*, kAwardTallyCount> m_tallies;
    const Progress& m_progress;
    const bool m_oneOperator;
    const bool m_countTallies;
    std::vector<Range> m_ranges;
    std::string_view m_endOperator;  // the slot after both passes, for the count of one operator
};

}  // namespace

unsigned awardCountThreads(std::size_t records) {
    return walkThreads(records);
}

Walked<AwardTally> countAwardsOnThreads(const LogStore& store, const Selection& selection,
                                        const WalkState& before, const Progress& progress,
                                        unsigned threads, RecordSink* sink) {
    // A sink hears each tally's records in record order: one range gives that for free.
    if (sink != nullptr) threads = 1;
    const std::size_t ranges =
        std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(store.allQso.size(), 1));
    std::vector<RecordSink*> sinks;
    if (sink != nullptr) sinks.push_back(sink);
    Walked<AwardTally> counted;
    counted.after =
        RangeCount(store, selection, before, counted.tally, progress, sinks, ranges).run();
    return counted;
}

Walked<AwardTally> countAwardsWithRangeSinks(const LogStore& store, const Selection& selection,
                                             const WalkState& before,
                                             const std::vector<RecordSink*>& sinks,
                                             const Progress& progress) {
    const std::size_t ranges =
        std::clamp<std::size_t>(sinks.size(), 1, std::max<std::size_t>(store.allQso.size(), 1));
    Walked<AwardTally> counted;
    counted.after =
        RangeCount(store, selection, before, counted.tally, progress, sinks, ranges).run();
    return counted;
}

WalkState listAwardsWithRangeSinks(const LogStore& store, const Selection& selection,
                                   const WalkState& before, const std::vector<RecordSink*>& sinks) {
    const std::size_t ranges =
        std::clamp<std::size_t>(sinks.size(), 1, std::max<std::size_t>(store.allQso.size(), 1));
    AwardTally unused;
    const Progress noProgress;
    return RangeCount(store, selection, before, unused, noProgress, sinks, ranges, false).run();
}

Walked<AwardTally> countAwards(const LogStore& store, const Selection& selection,
                               const WalkState& before, const Progress& progress,
                               RecordSink* sink) {
    return countAwardsOnThreads(store, selection, before, progress,
                                awardCountThreads(store.allQso.size()), sink);
}

DistinctTally& tallyAt(AwardTally& tally, std::size_t index) {
    return *everyTally(tally).at(index);
}

const DistinctTally& tallyAt(const AwardTally& tally, std::size_t index) {
    return *everyTally(tally).at(index);
}

}  // namespace tallyrig
