/*
 * Checks the QSL summary, a grid of text with a heading row and one row each for paper, LoTW and
 * eQSL. The first test fills a tally by hand and looks only at the formatting in qslGrid. The
 * others go through qslSummary, which counts a LogStore and adds the caption.
 */
#include "qsl/qsl_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/log_scanner.h"

namespace tallyrig {
namespace {

TEST(QslSummary, GridShowsCountsAndRatios) {
    QslTally t;
    t.qslSent = 40;
    t.qslRcvd = 30;
    t.lotwSent = 0;
    t.lotwRcvd = 3;
    t.eqslSent = 4;
    t.eqslRcvd = 5;
    // Received is divided by sent, 30 of 40, and sent by all QSOs, 40 of 200. LoTW has nothing
    // sent, so its first ratio has no denominator and shows dashes, while its second is a real
    // zero. Counts carry no leading blank here.
    const GridText expected = {
        {"-", "Snt", "Rcvd", "Rcvd/Snt", "Snt/QSOs"},
        {"QSL", "40", "30", "75%", "20%"},
        {"LoTW", "0", "3", "---", "%"},
        {"eQSL", "4", "5", "125%", "2%"},
    };
    EXPECT_EQ(qslGrid(t, 200), expected);

    QslTally one;
    one.qslSent = 1;
    // One in 1000 is 0.1%, which rounds to zero and loses its digit.
    EXPECT_EQ(qslGrid(one, 1000)[1][4], "%");
}

TEST(QslSummary, EmptyStoreShowsZerosAndNoRatios) {
    LogStore store;
    const QslSummary s = qslSummary(store, Selection::fromOperatorItem("All"), {}).tally;
    const GridText expected = {
        {"-", "Snt", "Rcvd", "Rcvd/Snt", "Snt/QSOs"},
        {"QSL", "0", "0", "---", "---"},
        {"LoTW", "0", "0", "---", "---"},
        {"eQSL", "0", "0", "---", "---"},
    };
    EXPECT_EQ(s.grid, expected);
    EXPECT_EQ(s.caption, "QSL summary by Operator: All");
}

TEST(QslSummary, OneOperatorStillDividesByAllRecords) {
    std::string text = "h<EOH>\n";
    for (int i = 0; i < 8; ++i) {
        // Two records go to Q1ABC and six to Q2XYZ. Both calls have five characters, so the length
        // in the tag fits either.
        text += "<CALL:3>QA1<DXCC:3>291<OPERATOR:";
        text += i < 2 ? "5>Q1ABC" : "5>Q2XYZ";
        text += "<QSL_SENT:1>Y<QSL_RCVD:1>Y\n";
    }
    LogStore store;
    scanLogText(store, text);

    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    const Progress record = [&](std::int64_t done, std::int64_t total) {
        calls.emplace_back(done, total);
    };
    const QslSummary one =
        qslSummary(store, Selection::fromOperatorItem("Q1ABC"), store.loadedWalkState(), record)
            .tally;
    EXPECT_EQ(one.caption, "QSL summary by Operator: Q1ABC");
    // The two sent are divided by all eight records, hence 25%; against the operator's own two it
    // would be 100%.
    EXPECT_EQ(one.grid[1], (std::vector<std::string>{"QSL", "2", "2", "100%", "25%"}));
    EXPECT_EQ(one.tally.qslSent, 2);
    // The indicator gets its range and is reset, but does not follow this walk.
    EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 8}, {0, 8}}));

    EXPECT_EQ(qslSummary(store, Selection::fromOperatorItem("All"), {}).tally.grid[1],
              (std::vector<std::string>{"QSL", "8", "8", "100%", "100%"}));
}

}  // namespace
}  // namespace tallyrig
