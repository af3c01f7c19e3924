#include "awards/award_count_ranges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "store/log_scanner.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

const char* const kCategoryNames[] = {"MIXED", "CW", "PHONE", "DIGITAL", "SAT"};
const char* const kWazNames[] = {"MIXED", "CW", "PHONE", "RTTY", "DIGITAL", "SAT"};
const char* const kStatusNames[] = {"W", "C", "G"};

/// Every tally's entries, in order, by a name that says which tally it is.
using TallyEntries = std::map<std::string, std::vector<std::string>>;

TallyEntries entriesOf(const AwardTally& t) {
    TallyEntries all;
    for (std::size_t s = 0; s < 3; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        const std::string st = kStatusNames[s];
        for (std::size_t c = 0; c < 5; ++c) {
            const auto cat = static_cast<AwardCategory>(c);
            all["A." + std::string(kCategoryNames[c]) + "." + st] =
                t.dxccAllTime[cat][status].entries();
            all["C." + std::string(kCategoryNames[c]) + "." + st] =
                t.dxccCurrent[cat][status].entries();
        }
        for (std::size_t b = 0; b < kAwardBandCount; ++b) {
            all["A.band" + std::to_string(b) + "." + st] = t.bandAllTime[b][status].entries();
            all["C.band" + std::to_string(b) + "." + st] = t.bandCurrent[b][status].entries();
        }
        all["IOTA." + st] = t.iotaTally[status].entries();
        all["USACA." + st] = t.usacaTally[status].entries();
    }
    for (std::size_t s = 0; s < 2; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        const std::string st = kStatusNames[s];
        for (std::size_t c = 0; c < 5; ++c) {
            all["WAC." + std::string(kCategoryNames[c]) + "." + st] =
                t.wacTally[static_cast<AwardCategory>(c)][status].entries();
        }
        for (std::size_t c = 0; c < 6; ++c) {
            all["WAZ." + std::string(kWazNames[c]) + "." + st] =
                t.wazTally[static_cast<WazCategory>(c)][status].entries();
        }
    }
    return all;
}

/// What a count leaves: its tallies and the operator slot.
struct Outcome {
    TallyEntries tallies;
    std::string slot;
};

/// The first tally (or the slot) in which b differs from a, described; empty when none does.
std::string firstDifference(const Outcome& a, const Outcome& b) {
    if (a.slot != b.slot) return "slot \"" + a.slot + "\" vs \"" + b.slot + "\"";
    for (const auto& [name, entries] : a.tallies) {
        const std::vector<std::string>& other = b.tallies.at(name);
        if (entries == other) continue;
        std::string d = name + ": " + std::to_string(entries.size()) + " vs " +
                        std::to_string(other.size()) + " entries";
        for (std::size_t i = 0; i < entries.size() && i < other.size(); ++i) {
            if (entries[i] != other[i]) {
                d += ", first differing at " + std::to_string(i) + ": " + entries[i] + " vs " +
                     other[i];
                break;
            }
        }
        return d;
    }
    return {};
}

/// The walk state with slot as its operator.
WalkState slotState(const std::string& slot) {
    WalkState state;
    state.recordOperator = slot;
    return state;
}

Outcome outcomeOf(const Walked<AwardTally>& counted) {
    return {entriesOf(counted.tally), counted.after.recordOperator};
}

/// The count for the selector's item selected on `threads` threads, from the slot the
/// store holds, which then holds the slot the count leaves.
Outcome countOn(LogStore& store, const std::string& selected, unsigned threads) {
    const Outcome counted =
        outcomeOf(countAwardsOnThreads(store, Selection::fromOperatorItem(selected),
                                       slotState(store.scanEnd.recordOperator), {}, threads));
    store.scanEnd.recordOperator = counted.slot;
    return counted;
}

/// Counts for each of selections in turn, once on one thread and once on each number of
/// threads, each from the slot the walk before left (as walks follow one another in the
/// program), and expects every count equal to the one on one thread.
void expectSameOnAnyThreads(LogStore& store, const std::vector<std::string>& selections,
                            const std::vector<unsigned>& threadCounts, const std::string& what) {
    for (const std::string& selected : selections) {
        const std::string slot = store.scanEnd.recordOperator;
        const Outcome one = countOn(store, selected, 1);
        for (unsigned threads : threadCounts) {
            store.scanEnd.recordOperator = slot;
            const Outcome many = countOn(store, selected, threads);
            EXPECT_EQ(firstDifference(one, many), "")
                << what << ", selected \"" << selected << "\", slot before \"" << slot << "\", "
                << threads << " threads";
        }
    }
}

/// "All", every operator of the log, and one the log lacks.
std::vector<std::string> everySelection(const LogStore& store) {
    std::vector<std::string> s = {"All"};
    for (const std::string& op : store.operatorList.entries()) s.push_back(op);
    s.push_back("QZ9NONE");
    s.push_back("All");
    return s;
}

TEST(AwardCountRanges, GeneratedLogsCountTheSameOnAnyNumberOfThreads) {
    for (std::uint64_t seed : {1u, 7u, 23u}) {
        LogOptions options;
        options.records = 12000;
        options.seed = seed;
        LogStore store;
        scanLogText(store, generateLogText(options));
        ASSERT_GT(store.operatorList.count(), 3);
        store.scanEnd.recordOperator = "QA1XYZ";  // as another walk could have left it
        expectSameOnAnyThreads(store, everySelection(store), {2, 3, 4, 7, 8},
                               "seed " + std::to_string(seed));
    }
}

TEST(AwardCountRanges, HostileLittleLogsCountTheSameOnAnyNumberOfThreads) {
    // Each log is cut at every place by counting it on up to one thread a record (and
    // more threads than records). Entity 093 is deleted: such records are in the
    // all-time pass only, so the two passes see different operators before a cut.
    const char* const logs[] = {
        // No operator anywhere: the slot from before holds for every record.
        "<CALL:2>A1<DXCC:3>291<MODE:2>CW\n"
        "<CALL:2>A2<DXCC:3>093<MODE:2>CW\n"
        "<CALL:2>A3<DXCC:3>230<QSL_RCVD:1>Y\n"
        "<CALL:2>A4<DXCC:3>291<QSL_RCVD:1>Y\n",
        // One operator, in the first record only.
        "<CALL:2>A1<DXCC:3>291<OPERATOR:3>QA1\n"
        "<CALL:2>A2<DXCC:3>230\n"
        "<CALL:2>A3<DXCC:3>093\n"
        "<CALL:2>A4<DXCC:3>281<BAND:3>20m\n"
        "<CALL:2>A5<DXCC:3>291<BAND:3>40m\n",
        // The operator changes on deleted records, which the current pass never sees.
        "<CALL:2>A1<DXCC:3>291<OPERATOR:3>QA1\n"
        "<CALL:2>A2<DXCC:3>093<OPERATOR:3>QA2\n"
        "<CALL:2>A3<DXCC:3>230<MODE:2>CW<QSO_DATE:8:D>20200101<CREDIT_GRANTED:7>DXCC_CW\n"
        "<CALL:2>A4<DXCC:3>093<OPERATOR:3>QA1\n"
        "<CALL:2>A5<DXCC:3>281<QSL_RCVD:1>Y\n"
        "<CALL:2>A6<DXCC:3>178<OPERATOR:3>QA2\n"
        "<CALL:2>A7<DXCC:3>291<QSL_RCVD:1>Y<CONT:2>EU\n",
        // Every record deleted: the current pass is empty, the slot is the all-time one.
        "<CALL:2>A1<DXCC:3>093<OPERATOR:3>QA1\n"
        "<CALL:2>A2<DXCC:3>178\n"
        "<CALL:2>A3<DXCC:3>093<OPERATOR:3>QA2<CQZ:2>14\n",
        // OPERATOR fields without a value, an empty value, case and length variants.
        "<CALL:2>A1<DXCC:3>291<OPERATOR:3:S>QA1\n"
        "<CALL:2>A2<DXCC:3>230<OPERATOR:0>\n"
        "<CALL:2>A3<DXCC:3>281<OPERATOR:3>qa1\n"
        "<CALL:2>A4<DXCC:3>227<OPERATOR:03>QA1\n"
        "<CALL:2>A5<DXCC:3>093<OPERATOR:3>QA1\n"
        "<CALL:2>A6<DXCC:3>226<OPERATOR:4>QA1X\n"
        "<CALL:2>A7<DXCC:3>291<CNTY:8>MA,Essex\n",
        // Lines that are no QSOs, or have no usable entity, between the records.
        "header<EOH>\n"
        "<CALL:2>A1<DXCC:3>291<OPERATOR:3>QA2\n"
        "no call here <OPERATOR:3>QA1\n"
        "<CALL:2>A2<DXCC:1>0<OPERATOR:3>QA1\n"
        "<CALL:2>A3<OPERATOR:3>QA1\n"
        "<CALL:2>A4<DXCC:3>230<IOTA:6>EU-005\n"
        "\n"
        "<CALL:2>A5<DXCC:3>291<OPERATOR:3>QA1<IOTA:6>EU-005<QSL_RCVD:1>Y\n",
        // Values first met late, status by status, so the order of first addition is
        // made across the cuts.
        "<CALL:2>A1<DXCC:3>291<OPERATOR:3>QA1<CONT:2>NA\n"
        "<CALL:2>A2<DXCC:2>61<CONT:2>SA<QSL_RCVD:1>Y\n"
        "<CALL:2>A3<DXCC:3>291<CONT:2>NA<QSL_RCVD:1>Y<CREDIT_GRANTED:10>DXCC_MIXED\n"
        "<CALL:2>A4<DXCC:3>230<CONT:2>EU<OPERATOR:3>QA2\n"
        "<CALL:2>A5<DXCC:2>61<CREDIT_GRANTED:10>DXCC_MIXED<OPERATOR:3>QA1\n"
        "<CALL:2>A6<DXCC:3>230<CONT:2>EU<QSL_RCVD:1>Y\n",
        // One record, and none.
        "<CALL:2>A1<DXCC:3>291<OPERATOR:3>QA1<MODE:3>SSB\n",
        "",
    };
    for (const char* log : logs) {
        LogStore store;
        scanLogText(store, log);
        std::vector<unsigned> threadCounts;
        for (unsigned t = 2; t <= store.allQso.size() + 2; ++t) threadCounts.push_back(t);
        std::vector<std::string> selections = everySelection(store);
        selections.insert(selections.end(), {"QA1", "QA2", ""});
        for (const char* slot : {"", "QA1", "QA2"}) {
            store.scanEnd.recordOperator = slot;
            expectSameOnAnyThreads(store, selections, threadCounts,
                                   std::string("slot ") + slot + ", log:\n" + log);
        }
    }
}

TEST(AwardCountRanges, ALargeLogIsSharedOutAndCountsAsOnOneThread) {
    LogOptions options;
    options.records = 70000;
    options.seed = 5;
    LogStore store;
    scanLogText(store, generateLogText(options));
    ASSERT_GT(awardCountThreads(store.allQso.size()), 1u);
    EXPECT_EQ(awardCountThreads(1000), 1u);

    const std::string op = store.operatorList.entries().at(1);
    for (const std::string& selected : {std::string("All"), op}) {
        store.scanEnd.recordOperator = "Q1AB";
        const Outcome one = countOn(store, selected, 1);
        const Outcome shared =
            outcomeOf(countAwards(store, Selection::fromOperatorItem(selected), slotState("Q1AB")));
        EXPECT_EQ(firstDifference(one, shared), "") << selected;
    }
}

TEST(AwardCountRanges, ProgressIsToldFromTheCallingThreadOnly) {
    LogOptions options;
    options.records = 30000;
    LogStore store;
    scanLogText(store, generateLogText(options));
    const std::int64_t all = store.allQsoCount();
    const std::int64_t current = store.currentQsoCount();
    ASSERT_LT(current, all);

    for (bool oneOperator : {false, true}) {
        const Selection selection =
            Selection::fromOperatorItem(oneOperator ? store.operatorList.entries().at(1) : "All");
        std::vector<std::pair<std::int64_t, std::int64_t>> seen;
        bool otherThread = false;
        const std::thread::id caller = std::this_thread::get_id();
        countAwardsOnThreads(
            store, selection, WalkState{},
            [&](std::int64_t done, std::int64_t total) {
                otherThread = otherThread || std::this_thread::get_id() != caller;
                seen.emplace_back(done, total);
            },
            4);
        EXPECT_FALSE(otherThread);

        // (0, all), rising values, (all, all); then the same for the current pass, and
        // last (0, current) once more.
        ASSERT_GE(seen.size(), 5u);
        EXPECT_EQ(seen.front(), std::make_pair(std::int64_t{0}, all));
        EXPECT_EQ(seen.back(), std::make_pair(std::int64_t{0}, current));
        std::size_t i = 1;
        std::int64_t last = 0;
        for (; i < seen.size() && seen[i].first != all; ++i) {
            EXPECT_EQ(seen[i].second, all);
            EXPECT_GT(seen[i].first, last);
            last = seen[i].first;
        }
        EXPECT_GE(i, 5u) << "too few steps told in the all-time pass";
        ASSERT_LT(i + 1, seen.size());
        EXPECT_EQ(seen[i + 1], std::make_pair(std::int64_t{0}, current));
        last = 0;
        for (i += 2; i + 1 < seen.size() && seen[i].first != current; ++i) {
            EXPECT_EQ(seen[i].second, current);
            EXPECT_GT(seen[i].first, last);
            last = seen[i].first;
        }
        EXPECT_EQ(seen[i], std::make_pair(current, current));
        EXPECT_EQ(i + 2, seen.size());
    }
}

TEST(AwardCountRanges, AFailingProgressEndsTheCountWithItsError) {
    // The failure comes while the other threads count: it must reach the caller, and the
    // count must end with every thread joined, so that the next count is whole.
    LogOptions options;
    options.records = 20000;
    LogStore store;
    scanLogText(store, generateLogText(options));
    const Selection selection = Selection::fromOperatorItem(store.operatorList.entries().at(1));
    const WalkState before = slotState("QQ1ABC");
    const Outcome whole = outcomeOf(countAwardsOnThreads(store, selection, before, {}, 4));
    ASSERT_FALSE(whole.tallies.at("A.MIXED.W").empty());
    for (std::int64_t failAt : {std::int64_t{1}, std::int64_t{3}, std::int64_t{12}}) {
        std::int64_t calls = 0;
        EXPECT_THROW(countAwardsOnThreads(
                         store, selection, before,
                         [&](std::int64_t, std::int64_t) {
                             if (++calls == failAt) throw std::runtime_error("stop");
                         },
                         4),
                     std::runtime_error)
            << failAt;
        EXPECT_EQ(firstDifference(whole,
                                  outcomeOf(countAwardsOnThreads(store, selection, before, {}, 4))),
                  "")
            << failAt;
    }
}

}  // namespace
}  // namespace tallyrig
