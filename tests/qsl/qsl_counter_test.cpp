#include "qsl/qsl_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/log_scanner.h"

namespace tallyrig {
namespace {

std::string qso(const std::string& fields) {
    return "<CALL:4>QA1A<DXCC:3>291" + fields + "<EOR>\n";
}

std::string logOf(const std::vector<std::string>& records) {
    std::string text = "Test log<EOH>\n";
    for (const std::string& r : records) text += qso(r);
    return text;
}

QslTally tallyOf(std::int64_t qs, std::int64_t qr, std::int64_t ls, std::int64_t lr,
                 std::int64_t es, std::int64_t er) {
    return {qs, qr, ls, lr, es, er};
}

TEST(QslCounter, FlagsCountOnlyWhenWrittenExactly) {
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
        QslTally tally;
        CheckQSL2(store, tally);
        EXPECT_EQ(tally, expected) << fields;
        CheckQSL(store, tally, {});
        EXPECT_EQ(tally, expected) << fields;
    }
}

TEST(QslCounter, EmptyStoreAndUnstoredRecordsGiveZeros) {
    LogStore store;
    QslTally tally{5, 5, 5, 5, 5, 5};
    CheckQSL2(store, tally);
    EXPECT_EQ(tally, QslTally{});

    scanLogText(store,
                "h<EOH>\n"
                "<CALL:3>QA2<DXCC:1>0<QSL_SENT:1>Y\n"
                "<CALL:3>QA3<QSL_SENT:1>Y\n"
                "<DXCC:3>291<QSL_SENT:1>Y\n"
                "<CALL:3>QA4<DXCC:2>93<QSL_RCVD:1>Y\n");  // deleted entities count
    CheckQSL2(store, tally);
    EXPECT_EQ(tally, tallyOf(0, 1, 0, 0, 0, 0));
}

TEST(QslCounter, PerOperatorWalksFollowTheOperatorSlot) {
    LogStore store;
    scanLogText(store, logOf({
                           "<OPERATOR:5>Q1ABC<QSL_SENT:1>Y",
                           "<QSL_RCVD:1>Y",                        // Q1ABC carried over
                           "<OPERATOR:5>q1abc<LOTW_QSL_SENT:1>Y",  // another operator
                           "<LOTW_QSL_RCVD:1>Y",                   // q1abc carried over
                           "<OPERATOR:10>QA1XYZ/QRP<eQSL_QSL_SENT:1>Y",
                           "<OPERATOR:5>Q1ABC<eQSL_QSL_RCVD:1>Y",
                           "<OPERATOR:123>Q1ABC<QSL_SENT:1>Y",  // no value: Q1ABC stays
                       }));
    store.selectedOperator = "Q1ABC";
    QslTally tally;
    CheckQSL_2(store, tally);
    EXPECT_EQ(tally, tallyOf(2, 1, 0, 0, 0, 1));
    CheckQSL_22(store, tally);
    EXPECT_EQ(tally, tallyOf(2, 1, 0, 0, 0, 1));

    store.selectedOperator = "QA1XYZ/QRP";
    CheckQSL_2(store, tally);
    EXPECT_EQ(tally, tallyOf(0, 0, 0, 0, 1, 0));

    store.selectedOperator = "q1abc";
    CheckQSL_22(store, tally);
    EXPECT_EQ(tally, tallyOf(0, 0, 1, 1, 0, 0));

    CheckQSL2(store, tally);
    EXPECT_EQ(tally, tallyOf(2, 1, 1, 1, 1, 1));
}

TEST(QslCounter, OnlyThePerOperatorWalksMoveTheOperatorSlot) {
    LogStore store;
    scanLogText(store, logOf({"<QSL_SENT:1>Y", "<OPERATOR:2>Q2<QSL_SENT:1>Y"}));
    store.recordOperator = "Q1";
    store.selectedOperator = "Q1";
    QslTally tally;
    CheckQSL(store, tally, {});
    CheckQSL2(store, tally);
    EXPECT_EQ(store.recordOperator, "Q1");

    // The first record has no operator and counts for the one left in the slot.
    CheckQSL_2(store, tally);
    EXPECT_EQ(tally.qslSent, 1);
    EXPECT_EQ(store.recordOperator, "Q2");
    CheckQSL_22(store, tally);
    EXPECT_EQ(tally.qslSent, 0);
}

TEST(QslCounter, OnlyTheAllOperatorsSummaryReportsProgressInSteps) {
    const std::int64_t n = 2 * kProgressStep + 5;
    std::string text = "h<EOH>\n";
    for (std::int64_t i = 0; i < n; ++i) text += qso("<QSL_SENT:1>Y");
    LogStore store;
    scanLogText(store, text);

    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    const Progress record = [&](std::int64_t done, std::int64_t total) {
        calls.emplace_back(done, total);
    };
    QslTally tally;
    CheckQSL(store, tally, record);
    EXPECT_EQ(tally.qslSent, n);
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {0, n}, {kProgressStep, n}, {2 * kProgressStep, n}, {0, n}};
    EXPECT_EQ(calls, expected);

    calls.clear();
    countQsl(store, tally, true, {});
    countQsl(store, tally, false, {});
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace tallyrig
