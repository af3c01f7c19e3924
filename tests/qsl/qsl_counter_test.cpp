/*
 * Checks how countQsl turns the flags of a log into six counts. Small logs are built as text,
 * scanned into a LogStore with scanLogText and walked for all operators or for one. A walk returns
 * its tally together with the state it ended in, and that state can be handed to the next walk so
 * that an operator carries over. The later tests listen in on a walk, through its progress
 * callback and its record sink, and compare one walk with a walk done in ranges.
 */
#include "qsl/qsl_counter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/log_scanner.h"
#include "tests/support/heard_records.h"
#include "tests/support/range_walks.h"

namespace tallyrig {
namespace {

// The call and the nonzero DXCC number are what get a record stored, so a test only has to add the
// fields it is about.
std::string qso(const std::string& fields) {
    return "<CALL:4>QA1A<DXCC:3>291" + fields + "<EOR>\n";
}

std::string logOf(const std::vector<std::string>& records) {
    std::string text = "Test log<EOH>\n";
    for (const std::string& r : records) text += qso(r);
    return text;
}

// "All" selects the whole log and is not taken as an operator's name.
const Selection kAll = Selection::fromOperatorItem("All");

Selection one(const std::string& op) {
    return Selection::fromOperatorItem(op);
}

// The braces fill QslTally by position, so these parameters must keep the order of its members:
// sent before received, for paper, LoTW and eQSL in turn.
QslTally tallyOf(std::int64_t qs, std::int64_t qr, std::int64_t ls, std::int64_t lr,
                 std::int64_t es, std::int64_t er) {
    return {qs, qr, ls, lr, es, er};
}

TEST(QslCounter, FlagsCountOnlyWhenWrittenExactly) {
    // Tags match by exact spelling: eQSL needs its small e, and a lower-case tag, a lower-case y
    // or a type suffix such as :1:S counts nothing. A flag written twice counts once per record.
    // Field lengths are not honoured: the COMMENT value is the 13 characters <QSL_SENT:1>Y, and
    // the flag inside it still counts.
    const std::pair<const char*, QslTally> cases[] = {
        {"<QSL_SENT:1>Y", tallyOf(1, 0, 0, 0, 0, 0)},
        {"<QSL_RCVD:1>Y", tallyOf(0, 1, 0, 0, 0, 0)},
        {"<LOTW_QSL_SENT:1>Y", tallyOf(0, 0, 1, 0, 0, 0)},
        {"<LOTW_QSL_RCVD:1>Y", tallyOf(0, 0, 0, 1, 0, 0)},
        {"<eQSL_QSL_SENT:1>Y", tallyOf(0, 0, 0, 0, 1, 0)},
        {"<eQSL_QSL_RCVD:1>Y", tallyOf(0, 0, 0, 0, 0, 1)},
        {"<EQSL_QSL_RCVD:1>Y<EQSL_QSL_SENT:1>Y", tallyOf(0, 0, 0, 0, 0, 0)},
        {"<QSL_SENT:1>y", tallyOf(0, 0, 0, 0, 0, 0)},
        {"<QSL_SENT:1>N", tallyOf(0, 0, 0, 0, 0, 0)},
        {"<qsl_sent:1>Y", tallyOf(0, 0, 0, 0, 0, 0)},
        {"<QSL_SENT:1:S>Y", tallyOf(0, 0, 0, 0, 0, 0)},
        {"<QSL_SENT:1>Y<QSL_SENT:1>Y", tallyOf(1, 0, 0, 0, 0, 0)},
        {"<QSL_RCVD:1>Y<LOTW_QSL_RCVD:1>Y", tallyOf(0, 1, 0, 1, 0, 0)},
        {"<COMMENT:13><QSL_SENT:1>Y", tallyOf(1, 0, 0, 0, 0, 0)},
        {"<QSL_SENT:1>Y<QSL_RCVD:1>Y<LOTW_QSL_SENT:1>Y<LOTW_QSL_RCVD:1>Y<eQSL_QSL_SENT:1>Y"
         "<eQSL_QSL_RCVD:1>Y",
         tallyOf(1, 1, 1, 1, 1, 1)},
    };
    for (const auto& [fields, expected] : cases) {
        LogStore store;
        scanLogText(store, logOf({fields}));
        // These records name no operator, so the walk for one operator finds them only because its
        // start state already holds Q1. Both kinds of walk must agree.
        EXPECT_EQ(countQsl(store, kAll, {}).tally, expected) << fields;
        EXPECT_EQ(countQsl(store, one("Q1"), {"Q1", "", ""}).tally, expected) << fields;
    }
}

TEST(QslCounter, EmptyStoreAndUnstoredRecordsGiveZeros) {
    LogStore store;
    EXPECT_EQ(countQsl(store, kAll, {}).tally, QslTally{});

    // The first three records lack a usable DXCC number or a call and are not stored. Each carries
    // QSL_SENT, so one that slipped through would show in the first count, while the stored record
    // shows in the second.
    scanLogText(store,
                "h<EOH>\n"
                "<CALL:3>QA2<DXCC:1>0<QSL_SENT:1>Y\n"
                "<CALL:3>QA3<QSL_SENT:1>Y\n"
                "<DXCC:3>291<QSL_SENT:1>Y\n"
                "<CALL:3>QA4<DXCC:2>93<QSL_RCVD:1>Y\n");  // deleted entities count
    EXPECT_EQ(countQsl(store, kAll, {}).tally, tallyOf(0, 1, 0, 0, 0, 0));
}

TEST(QslCounter, PerOperatorWalksFollowTheOperatorSlot) {
    LogStore store;
    // Q1ABC owns records 0, 1, 5 and 6 counted from zero, which gives two sent, one received and
    // one eQSL received. Case matters, so q1abc gets records 2 and 3.
    scanLogText(store, logOf({
                           "<OPERATOR:5>Q1ABC<QSL_SENT:1>Y",
                           "<QSL_RCVD:1>Y",                        // Q1ABC carried over
                           "<OPERATOR:5>q1abc<LOTW_QSL_SENT:1>Y",  // another operator
                           "<LOTW_QSL_RCVD:1>Y",                   // q1abc carried over
                           "<OPERATOR:10>QA1XYZ/QRP<eQSL_QSL_SENT:1>Y",
                           "<OPERATOR:5>Q1ABC<eQSL_QSL_RCVD:1>Y",
                           "<OPERATOR:123>Q1ABC<QSL_SENT:1>Y",  // no value: Q1ABC stays
                       }));
    WalkState walk = store.loadedWalkState();
    // Only the first entry spells out std::pair, which lets the element type be deduced for the
    // braced ones after it. Q1ABC stands twice to show that a repeated walk, started from the
    // state the last one left, counts the same.
    for (const auto& [op, expected] : {
             std::pair{"Q1ABC", tallyOf(2, 1, 0, 0, 0, 1)},
             {"Q1ABC", tallyOf(2, 1, 0, 0, 0, 1)},
             {"QA1XYZ/QRP", tallyOf(0, 0, 0, 0, 1, 0)},
             {"q1abc", tallyOf(0, 0, 1, 1, 0, 0)},
             {"All", tallyOf(2, 1, 1, 1, 1, 1)},
         }) {
        const Walked<QslTally> counted = countQsl(store, Selection::fromOperatorItem(op), walk);
        EXPECT_EQ(counted.tally, expected) << op;
        // The last operator that could be read is Q1ABC, so each walk has to end there, whichever
        // operator it counted.
        EXPECT_EQ(counted.after.recordOperator, "Q1ABC") << op;
        walk = counted.after;
    }
}

TEST(QslCounter, OnlyThePerOperatorWalksMoveTheOperatorSlot) {
    LogStore store;
    scanLogText(store, logOf({"<QSL_SENT:1>Y", "<OPERATOR:2>Q2<QSL_SENT:1>Y"}));
    const WalkState q1{"Q1", "2020", "291"};
    // The second record names Q2, yet the walk over all operators hands its start state back
    // unchanged.
    EXPECT_EQ(countQsl(store, kAll, q1).after, q1);

    // The first record has no operator and counts for the one carried in.
    const Walked<QslTally> first = countQsl(store, one("Q1"), q1);
    EXPECT_EQ(first.tally.qslSent, 1);
    // The second record moves the operator to Q2; the other two slots come back as they went in.
    EXPECT_EQ(first.after, (WalkState{"Q2", "2020", "291"}));
    // Starting from Q2, the first record now belongs to Q2 as well, and nothing is left for Q1.
    EXPECT_EQ(countQsl(store, one("Q1"), first.after).tally.qslSent, 0);
}

TEST(QslCounter, OnlyTheAllOperatorsSummaryReportsProgressInSteps) {
    // Two full steps and a rest of five: the rest is too short to earn a call of its own.
    const std::int64_t n = 2 * kProgressStep + 5;
    std::string text = "h<EOH>\n";
    for (std::int64_t i = 0; i < n; ++i) text += qso("<QSL_SENT:1>Y");
    LogStore store;
    scanLogText(store, text);

    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    const Progress record = [&](std::int64_t done, std::int64_t total) {
        calls.emplace_back(done, total);
    };
    EXPECT_EQ(countQsl(store, kAll, {}, record).tally.qslSent, n);
    // A call with zero opens the walk, one follows after each full step, and a last call with zero
    // resets the indicator instead of reporting n.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {0, n}, {kProgressStep, n}, {2 * kProgressStep, n}, {0, n}};
    EXPECT_EQ(calls, expected);

    calls.clear();
    countQsl(store, one("Q1"), {});
    countQsl(store, kAll, {});
    EXPECT_TRUE(calls.empty());
}

TEST(QslCounter, SinkHearsTheRecordsOfEachFlag) {
    LogStore store;
    scanLogText(store, logOf({"<OPERATOR:2>Q1<QSL_SENT:1>Y<LOTW_QSL_RCVD:1>Y",
                              "<QSL_SENT:1>Y<eQSL_QSL_SENT:1>Y",
                              "<OPERATOR:2>Q2<QSL_RCVD:1>Y<QSL_SENT:1>Y"}));
    for (const char* op : {"All", "Q1", "Q2"}) {
        HeardRecords sink;
        const QslTally t = countQsl(store, Selection::fromOperatorItem(op), {}, {}, &sink).tally;
        // The order must follow the numbering of QslFlag, because the sink files its records under
        // that number. For "All" the counts are 3, 1, 0, 1, 1, 0.
        const std::int64_t counts[] = {t.qslSent,  t.qslRcvd,  t.lotwSent,
                                       t.lotwRcvd, t.eqslSent, t.eqslRcvd};
        for (std::size_t f = 0; f < 6; ++f) {
            EXPECT_EQ(sink.count(f), counts[f]) << op << " " << f;
        }
    }
    HeardRecords q1;
    countQsl(store, one("Q1"), {}, {}, &q1);
    // Records are numbered from zero in log order. Record 1 names no operator and is heard for Q1
    // because it follows record 0.
    EXPECT_EQ(q1.records[static_cast<std::size_t>(QslFlag::QslSent)],
              (std::vector<std::uint32_t>{0, 1}));
}

TEST(QslCounter, RangesHearWhatOneWalkHears) {
    expectRangesHearWhatOneWalkHears(
        [](const LogStore& store, const Selection& selection, const WalkState& start,
           RecordSink* sink) { return countQsl(store, selection, start, {}, sink); },
        countQslWithRangeSinks, [](const QslTally& a, const QslTally& b) { return a == b; });
}

}  // namespace
}  // namespace tallyrig
