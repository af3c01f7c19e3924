/*
 * Checks that the awards count and the records reported behind it agree, tally by tally. Most
 * tests go through expectEveryTallyHeard, which walks one store with a single sink, with no sink
 * on threads, with a sink for each range, and with sinks alone, then compares entries, records,
 * values and the end state. Generated logs give breadth, one long log gives large counts, and
 * short hand-written logs pin the exact record numbers a tally must hear. The last test checks the
 * numbering of the tallies, on which the other comparisons rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "awards/award_count.h"
#include "awards/award_count_ranges.h"
#include "store/log_scanner.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

// One call of take: the record's position in the store's allQso and the value it gave. The value
// is an owned copy, because a string_view need not stay valid after the call.
struct Heard {
    std::uint32_t record;
    std::string value;
};

/// Every record each tally hears, in the order heard.
class HeardRecords : public RecordSink {
public:
    void take(std::size_t tally, std::uint32_t record, std::string_view value) override {
        heard.at(tally).push_back({record, std::string(value)});
    }
    // A filled list needs an entry for each tally: at() throws for a tally number beyond its end
    // rather than answering false.
    bool wants(std::size_t tally) const override { return wanted.empty() || wanted.at(tally); }
    std::array<std::vector<Heard>, kAwardTallyCount> heard;
    std::vector<bool> wanted;  // by tally; empty: every tally
};

// Keeps order and repeats, so a record heard twice by a tally still shows up twice for the order
// check.
std::vector<std::uint32_t> recordsOf(const std::vector<Heard>& heard) {
    std::vector<std::uint32_t> records;
    for (const Heard& h : heard) records.push_back(h.record);
    return records;
}

/// The distinct values heard, in the order first heard.
std::vector<std::string> distinctValues(const std::vector<Heard>& heard) {
    std::vector<std::string> values;
    std::unordered_set<std::string> seen;
    for (const Heard& h : heard) {
        // insert reports true only for a value not seen before, so A, B, A gives A, B. That is the
        // shape of a tally's entries, while the heard list also holds the repeats.
        if (seen.insert(h.value).second) values.push_back(h.value);
    }
    return values;
}

// True for the tallies fed by the pass that leaves out deleted entities. It relies on the
// numbering: the current DXCC tallies form one run from Mixed/Worked, three statuses to a
// category, and the current band tallies form another run from band 0/Worked, three to a band. A
// change to that numbering must be matched here.
bool isCurrentTally(std::size_t t) {
    const std::size_t dxcc = dxccTallyIndex(true, AwardCategory::Mixed, AwardStatus::Worked);
    const std::size_t band = bandTallyIndex(true, 0, AwardStatus::Worked);
    return (t >= dxcc && t < dxcc + kAwardCategoryCount * 3) ||
           (t >= band && t < band + kAwardBandCount * 3);
}

// The state a walk starts from, with the given operator in the slot. A record that names no
// operator takes the one in the slot, so this decides who owns such records at the head of a log.
WalkState slotState(const std::string& slot) {
    WalkState state;
    state.recordOperator = slot;
    return state;
}

/// Counts with a sink and without one (on several threads), and checks that the sink
/// changes nothing and that each tally heard exactly its values, record by record.
HeardRecords expectEveryTallyHeard(const LogStore& store, const Selection& selection,
                                   const WalkState& before, const std::string& what) {
    HeardRecords sink;
    // The single-sink count is the reference: the later walks are compared with its tally, its end
    // state and what its sink heard.
    const Walked<AwardTally> told = countAwards(store, selection, before, {}, &sink);
    const Walked<AwardTally> silent = countAwardsOnThreads(store, selection, before, {}, 4);
    // The end state matters as much as the counts, since a caller may start its next walk from it.
    EXPECT_EQ(told.after, silent.after) << what;
    const std::vector<std::uint32_t> currentRecords = store.currentIndex.toVector();
    const std::set<std::uint32_t> current(currentRecords.begin(), currentRecords.end());
    for (std::size_t t = 0; t < kAwardTallyCount; ++t) {
        const std::vector<std::string>& entries = tallyAt(told.tally, t).entries();
        // Compares the entries in order, not just their number, so joining the threads' partial
        // results must keep the order of first addition.
        EXPECT_EQ(entries, tallyAt(silent.tally, t).entries()) << what << ", tally " << t;
        // The tally's entries, first addition first, are the values heard.
        EXPECT_EQ(distinctValues(sink.heard[t]), entries) << what << ", tally " << t;
        const std::vector<std::uint32_t> records = recordsOf(sink.heard[t]);
        // Finds the first neighbours that do not strictly rise; reaching the end means there are
        // none. 0, 2, 3 passes, 0, 2, 2 fails on the repeat and 0, 3, 2 on the order. An empty
        // list passes.
        EXPECT_TRUE(std::adjacent_find(records.begin(), records.end(),
                                       [](std::uint32_t a, std::uint32_t b) { return a >= b; }) ==
                    records.end())
            << what << ", tally " << t << ": records out of order or twice";
        for (std::uint32_t r : records) {
            EXPECT_LT(r, store.allQso.size()) << what;
            // Only tallies of the current pass are held to this. An all-time tally may rightly
            // hear a record that is missing from currentIndex.
            if (isCurrentTally(t)) {
                EXPECT_TRUE(current.count(r) == 1)
                    << what << ", tally " << t << " hears deleted record " << r;
            }
        }
    }
    // Shared out over ranges, a sink a range: one range after the other, they heard what
    // the one sink heard, and the count is the same.
    std::array<HeardRecords, 4> ranged;
    std::vector<RecordSink*> sinks;
    // The walk gets bare pointers into the array, which owns the sinks and keeps them in place
    // until the comparisons below are done.
    for (HeardRecords& r : ranged) sinks.push_back(&r);
    const Walked<AwardTally> apart = countAwardsWithRangeSinks(store, selection, before, sinks);
    EXPECT_EQ(apart.after, told.after) << what;
    for (std::size_t t = 0; t < kAwardTallyCount; ++t) {
        EXPECT_EQ(tallyAt(apart.tally, t).entries(), tallyAt(told.tally, t).entries())
            << what << ", tally " << t;
        // Joined in the order of the sinks, with no sorting, so the comparison also fails if
        // ranges are handed to the sinks in another order.
        std::vector<Heard> joined;
        for (const HeardRecords& r : ranged) {
            joined.insert(joined.end(), r.heard[t].begin(), r.heard[t].end());
        }
        EXPECT_EQ(recordsOf(joined), recordsOf(sink.heard[t])) << what << ", tally " << t;
        // Heard has no equality operator, so records and values are compared as two parallel
        // lists. The values are compared with repeats, which is stricter than comparing the
        // entries.
        std::vector<std::string> values;
        std::vector<std::string> oneSinkValues;
        for (const Heard& h : joined) values.push_back(h.value);
        for (const Heard& h : sink.heard[t]) oneSinkValues.push_back(h.value);
        EXPECT_EQ(values, oneSinkValues) << what << ", tally " << t;
    }
    // A walk for sinks alone that want some tallies: each wanted tally hears, range after
    // range, what it heard in the count; the others hear nothing.
    const std::array<std::function<bool(std::size_t)>, 3> wantedSets = {
        [](std::size_t t) { return t % 5 == 0; },
        [](std::size_t t) { return isCurrentTally(t); },
        [](std::size_t t) { return t == iotaTallyIndex(AwardStatus::Granted); },
    };
    // The three sets differ in shape: tallies scattered over the numbering, the runs of the
    // current pass, and one single tally.
    for (std::size_t set = 0; set < wantedSets.size(); ++set) {
        std::array<HeardRecords, 4> listed;
        std::vector<RecordSink*> listSinks;
        for (HeardRecords& r : listed) {
            // Filled before the walk with one answer for each tally. Left empty, the list would
            // mean that the sink wants them all.
            for (std::size_t t = 0; t < kAwardTallyCount; ++t)
                r.wanted.push_back(wantedSets[set](t));
            listSinks.push_back(&r);
        }
        // The walk must end in the same state however few tallies are wanted, so operators have to
        // be followed even through records that no wanted tally hears.
        EXPECT_EQ(listAwardsWithRangeSinks(store, selection, before, listSinks), told.after)
            << what << ", wanted set " << set;
        for (std::size_t t = 0; t < kAwardTallyCount; ++t) {
            std::vector<std::uint32_t> records;
            std::vector<std::string> values;
            for (const HeardRecords& r : listed) {
                for (const Heard& h : r.heard[t])
                    records.push_back(h.record), values.push_back(h.value);
            }
            std::vector<std::uint32_t> expectedRecords;
            std::vector<std::string> expectedValues;
            // For an unwanted tally the expected lists stay empty, so a single stray call of take
            // fails the comparison.
            if (wantedSets[set](t)) {
                expectedRecords = recordsOf(sink.heard[t]);
                for (const Heard& h : sink.heard[t]) expectedValues.push_back(h.value);
            }
            EXPECT_EQ(records, expectedRecords)
                << what << ", wanted set " << set << ", tally " << t;
            EXPECT_EQ(values, expectedValues) << what << ", wanted set " << set << ", tally " << t;
        }
    }
    // Handed back so that a test can go on to check particular tallies against records it knows.
    return sink;
}

// How many tallies a generated log must reach for the test to mean something.
constexpr std::size_t kMostTallies = 100;

// Uses the Mixed/Worked tallies as a yardstick: in these logs each record counts there, so the
// records heard can be compared with the whole log, first for all operators and then split by
// operator.
TEST(AwardRecords, EveryTallyHearsExactlyTheValuesItHolds) {
    const std::size_t allWorked = dxccTallyIndex(false, AwardCategory::Mixed, AwardStatus::Worked);
    const std::size_t currentWorked =
        dxccTallyIndex(true, AwardCategory::Mixed, AwardStatus::Worked);
    for (std::uint64_t seed : {1u, 11u}) {
        LogOptions options;
        options.records = 6000;
        options.seed = seed;
        LogStore store;
        scanLogText(store, generateLogText(options));
        const auto& operators = store.operatorList.entries();
        // Stops the test if the log has too few operators for the split below to show anything.
        ASSERT_GT(operators.size(), 3u);
        const std::string what = "seed " + std::to_string(seed);

        // Every operator: every record is worked, every current one in the current pass.
        const HeardRecords all =
            expectEveryTallyHeard(store, Selection{}, slotState("QA9"), what + ", all");
        std::vector<std::uint32_t> everyRecord(store.allQso.size());
        // Record numbers are positions from 0, so the full list is 0, 1, 2 and so on up to the
        // size less one.
        for (std::uint32_t i = 0; i < everyRecord.size(); ++i) everyRecord[i] = i;
        EXPECT_EQ(recordsOf(all.heard[allWorked]), everyRecord) << what;
        EXPECT_EQ(recordsOf(all.heard[currentWorked]), store.currentIndex.toVector()) << what;
        std::size_t heardTallies = 0;
        for (const std::vector<Heard>& heard : all.heard) heardTallies += heard.empty() ? 0 : 1;
        // A tally that hears nothing passes the comparisons trivially, so a log that reached few
        // tallies would let the test succeed without checking much.
        EXPECT_GE(heardTallies, kMostTallies) << what << ": the log reaches too few tallies";

        // One operator at a time, from one slot: each record is one operator's, so the
        // worked records of the operators share the log out between them.
        std::vector<std::uint32_t> shared;
        std::vector<std::uint32_t> sharedCurrent;
        for (const std::string& op : operators) {
            // Each operator's walk starts from the same slot. With a different slot for each,
            // leading records without an operator could be claimed by several operators or by
            // none.
            const HeardRecords one =
                expectEveryTallyHeard(store, Selection::fromOperatorItem(op),
                                      slotState(operators.front()), what + ", operator " + op);
            const std::vector<std::uint32_t> mine = recordsOf(one.heard[allWorked]);
            const std::vector<std::uint32_t> mineCurrent = recordsOf(one.heard[currentWorked]);
            shared.insert(shared.end(), mine.begin(), mine.end());
            sharedCurrent.insert(sharedCurrent.end(), mineCurrent.begin(), mineCurrent.end());
        }
        // The lists were appended operator by operator, so they are sorted first. If one operator
        // has 0, 2 and another 1, the result is 0, 1, 2. A record claimed twice or by nobody makes
        // the list differ from the full one.
        std::sort(shared.begin(), shared.end());
        std::sort(sharedCurrent.begin(), sharedCurrent.end());
        EXPECT_EQ(shared, everyRecord) << what;
        EXPECT_EQ(sharedCurrent, store.currentIndex.toVector()) << what;
    }
}

// 40000 distinct counties go past 32767, the largest signed 16-bit number, so a count or position
// kept in that type would fail here.
TEST(AwardRecords, ValuesBeyondSixteenBitCountsAreAllHeard) {
    std::string log;
    for (int i = 0; i < 40000; ++i) {
        const std::string county = "ST,County" + std::to_string(i);
        // The tag's length must match the text, which grows with the number: 10 characters for
        // ST,County0 and 14 for ST,County39999.
        log += "<CALL:2>A1<DXCC:3>291<CNTY:" + std::to_string(county.size()) + ">" + county + "\n";
    }
    LogStore store;
    scanLogText(store, log);
    const HeardRecords sink = expectEveryTallyHeard(store, Selection{}, {}, "40000 counties");
    // This counts calls, not distinct values; the two agree because each county occurs once.
    EXPECT_EQ(sink.heard[usacaTallyIndex(AwardStatus::Worked)].size(), 40000u);
}

// One expectation: the positions in the log, counted from 0, of the records that the tally must
// hear, in order. An empty list means that it must hear none.
struct HeardCase {
    const char* log;
    std::size_t tally;
    const char* op;  // nullptr: every operator
    std::vector<std::uint32_t> records;
};

TEST(AwardRecords, EachTallyHearsEveryRecordThatPassesItsTest) {
    using S = AwardStatus;
    // All four records are the same entity in CW. The last has no grant, which separates Worked
    // (all four) from Granted.
    const char* const kTwoCwGrants =
        "<CALL:2>A1<DXCC:3>291<MODE:2>CW<QSO_DATE:8:D>19800101<CREDIT_GRANTED:7>DXCC_CW\n"
        "<CALL:2>A2<DXCC:3>291<MODE:2>CW<QSO_DATE:8:D>19700101<CREDIT_GRANTED:7>DXCC_CW\n"
        "<CALL:2>A3<DXCC:3>291<MODE:2>CW<QSO_DATE:8:D>19900101<CREDIT_GRANTED:7>DXCC_CW\n"
        "<CALL:2>A4<DXCC:3>291<MODE:2>CW<QSO_DATE:8:D>19900101\n";
    const char* const kSatellite =
        "<CALL:2>A1<DXCC:3>291<PROP_MODE:3>SAT<CREDIT_GRANTED:8>DXCC_SAT\n"
        "<CALL:2>A2<DXCC:3>291<PROP_MODE:3>SAT<CREDIT_GRANTED:14>DXCC_SATELLITE\n";
    // The records share one island, so a tally that reported only new values would hear just
    // record 0. None has a confirmation, and the grants on 0 and 2 do not count as one.
    const char* const kIslands =
        "<CALL:2>A1<DXCC:3>291<IOTA:6>NA-001<APP_LOGGER32_CREDIT_GRANTED:8>QSL_IOTA\n"
        "<CALL:2>A2<DXCC:3>291<IOTA:6>NA-001\n"
        "<CALL:2>A3<DXCC:3>291<IOTA:6>NA-001<APP_LOGGER32_CREDIT_GRANTED:12>Special_IOTA\n";
    // The second record has a confirmed county but the wrong entity, so neither list has it. The
    // third is granted without being confirmed, so Confirmed hears 0 and Granted hears 2.
    const char* const kCounties =
        "<CALL:2>A1<DXCC:3>291<CNTY:8>MA,Essex<QSL_RCVD:1>Y\n"
        "<CALL:2>A2<DXCC:3>230<CNTY:8>MA,Essex<QSL_RCVD:1>Y\n"
        "<CALL:2>A3<DXCC:1>6<CNTY:8>AK,Nome1<APP_LOGGER32_CREDIT_GRANTED:9>QSL_USACA\n";
    // Only A1 and A3 name an operator. WAC follows the all-time pass: for QA2 it hears record 2,
    // the deleted entity, and then 3.
    const char* const kOperators =
        "<CALL:2>A1<DXCC:3>291<CONT:2>NA<OPERATOR:3>QA1\n"
        "<CALL:2>A2<DXCC:3>230<CONT:2>EU\n"
        "<CALL:2>A3<DXCC:3>093<CONT:2>OC<OPERATOR:3>QA2\n"
        "<CALL:2>A4<DXCC:3>281<CONT:2>EU\n";
    const HeardCase cases[] = {
        // A second grant of a granted entity is heard too; a year before 1975 grants no CW.
        {kTwoCwGrants, dxccTallyIndex(false, AwardCategory::Cw, S::Granted), nullptr, {0, 2}},
        {kTwoCwGrants, dxccTallyIndex(true, AwardCategory::Cw, S::Granted), nullptr, {0, 2}},
        {kTwoCwGrants, dxccTallyIndex(false, AwardCategory::Mixed, S::Granted), nullptr, {}},
        {kTwoCwGrants, dxccTallyIndex(false, AwardCategory::Cw, S::Worked), nullptr, {0, 1, 2, 3}},
        // The current pass grants SAT by the longer name only.
        {kSatellite, dxccTallyIndex(false, AwardCategory::Sat, S::Granted), nullptr, {0, 1}},
        {kSatellite, dxccTallyIndex(true, AwardCategory::Sat, S::Granted), nullptr, {1}},
        {kIslands, iotaTallyIndex(S::Granted), nullptr, {0, 2}},
        {kIslands, iotaTallyIndex(S::Worked), nullptr, {0, 1, 2}},
        {kIslands, iotaTallyIndex(S::Confirmed), nullptr, {}},
        // Counties count for the USA, Alaska and Hawaii only.
        {kCounties, usacaTallyIndex(S::Confirmed), nullptr, {0}},
        {kCounties, usacaTallyIndex(S::Granted), nullptr, {2}},
        // A2 follows QA1; A4 follows QA2 all-time, but QA1 in the current pass, where A3
        // (a deleted entity) is missing.
        {kOperators, wacTallyIndex(AwardCategory::Mixed, S::Worked), "QA1", {0, 1}},
        {kOperators, wacTallyIndex(AwardCategory::Mixed, S::Worked), "QA2", {2, 3}},
        {kOperators, dxccTallyIndex(true, AwardCategory::Mixed, S::Worked), "QA1", {0, 1, 3}},
        {kOperators, dxccTallyIndex(true, AwardCategory::Mixed, S::Worked), "QA2", {}},
    };
    for (const HeardCase& c : cases) {
        // A fresh store for each case, so record numbers start at 0 and nothing carries over from
        // the case before.
        LogStore store;
        scanLogText(store, c.log);
        const Selection selection =
            c.op == nullptr ? Selection{} : Selection::fromOperatorItem(c.op);
        const std::string what = std::string("tally ") + std::to_string(c.tally) + " for " +
                                 (c.op == nullptr ? "All" : c.op) + " in\n" + c.log;
        // Each short log also goes through the full comparison, starting with no operator in the
        // slot.
        const HeardRecords sink = expectEveryTallyHeard(store, selection, {}, what);
        EXPECT_EQ(recordsOf(sink.heard[c.tally]), c.records) << what;
    }
}

TEST(AwardRecords, TallyNumbersReachEveryTallyOnce) {
    AwardTally t;
    // A set of addresses: two numbers leading to the same tally would leave it smaller than the
    // number of tallies.
    std::set<const DistinctTally*> reached;
    for (std::size_t i = 0; i < kAwardTallyCount; ++i) reached.insert(&tallyAt(t, i));
    EXPECT_EQ(reached.size(), kAwardTallyCount);
    EXPECT_EQ(&tallyAt(t, dxccTallyIndex(true, AwardCategory::Digital, AwardStatus::Granted)),
              &t.dxccCurrent[AwardCategory::Digital][AwardStatus::Granted]);
    EXPECT_EQ(&tallyAt(t, bandTallyIndex(false, 9, AwardStatus::Confirmed)),
              &t.bandAllTime[9][AwardStatus::Confirmed]);
    EXPECT_EQ(&tallyAt(t, wazTallyIndex(WazCategory::Rtty, AwardStatus::Confirmed)),
              &t.wazTally[WazCategory::Rtty][AwardStatus::Confirmed]);
    EXPECT_EQ(&tallyAt(t, wacTallyIndex(AwardCategory::Sat, AwardStatus::Worked)),
              &t.wacTally[AwardCategory::Sat][AwardStatus::Worked]);
    EXPECT_EQ(&tallyAt(t, usacaTallyIndex(AwardStatus::Granted)),
              &t.usacaTally[AwardStatus::Granted]);
    // The challenge has no tallies of its own here: position 5 of its list is the current-pass
    // tally of band 5 with the same status.
    EXPECT_EQ(challengeTallyIndices(AwardStatus::Worked)[5],
              bandTallyIndex(true, 5, AwardStatus::Worked));
}

}  // namespace
}  // namespace tallyrig
