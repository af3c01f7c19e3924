/*
 * Checks the sheet that reads paper QSLs as requests: sent ones are the requests, received ones
 * the SASE count, and the difference is the OQRS count. The first tests feed hand-made tallies to
 * qslRequestedSheet and compare the texts it produces. oqrsSplit then takes the OQRS text as
 * shown, together with what was typed, and divides it into direct and bureau. The last test runs
 * the whole path from a scanned log through qslRequestedSummary.
 */
#include "qsl/qsl_requested.h"

#include <gtest/gtest.h>

#include <string>

#include "store/log_scanner.h"

namespace tallyrig {
namespace {

// The LoTW and eQSL counts keep their defaults, so the tests see paper QSLs alone.
QslTally paper(std::int64_t sent, std::int64_t rcvd) {
    QslTally t;
    t.qslSent = sent;
    t.qslRcvd = rcvd;
    return t;
}

TEST(QslRequested, SheetReadsPaperQslsAsRequests) {
    QslTally t = paper(40, 10);
    t.lotwSent = 8;
    t.lotwRcvd = 6;
    // Nothing on the sheet may pick this up; 99 would stand out in any of the values below.
    t.eqslSent = 99;
    const QslRequestedSheet s = qslRequestedSheet(t, 200, "All");
    EXPECT_EQ(s.caption, "QSL summary by Operator: All");
    EXPECT_EQ(s.totalQso, " 200");
    EXPECT_EQ(s.requested, " 40");
    // Requests are measured against all QSOs, 40 of 200, but SASE and OQRS against the requests,
    // 10 and 30 of 40.
    EXPECT_EQ(s.requestedShare, "20%");
    EXPECT_EQ(s.sase, " 10");
    EXPECT_EQ(s.saseShare, "25%");
    EXPECT_EQ(s.oqrs, " 30");
    EXPECT_EQ(s.oqrsShare, "75%");
    EXPECT_EQ(s.lotwSent, " 8");
    EXPECT_EQ(s.lotwRcvd, " 6");
    EXPECT_EQ(s.lotwRcvdShare, "75%");

    const auto labels = s.labels();
    // The labels come in this fixed order, not by ascending number, and the loop below needs an
    // entry here for each of them. Index 3 is therefore the OQRS count and index 9 the LoTW share.
    const char* order[] = {"Label2",  "Label4", "Label7", "Label10", "Label18",
                           "Label20", "Label5", "Label8", "Label11", "Label21"};
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i].first, order[i]);
    EXPECT_EQ(labels[3].second, " 30");
    EXPECT_EQ(labels[9].second, "75%");
}

TEST(QslRequested, MissingDenominatorsAndNegativeOqrs) {
    const QslRequestedSheet empty = qslRequestedSheet(QslTally{}, 0, "All");
    for (const std::string* v : {&empty.totalQso, &empty.requested, &empty.sase, &empty.oqrs,
                                 &empty.lotwSent, &empty.lotwRcvd}) {
        EXPECT_EQ(*v, " 0");
    }
    for (const std::string* v :
         {&empty.requestedShare, &empty.saseShare, &empty.oqrsShare, &empty.lotwRcvdShare}) {
        // A zero denominator gives dashes, which differs from a true zero share, shown as a bare
        // percent sign.
        EXPECT_EQ(*v, "---");
    }

    // With 4 sent and 6 received, OQRS is 4 - 6 = -2 and its share -2 of 4. The minus sign takes
    // the place of the leading blank.
    const QslRequestedSheet more = qslRequestedSheet(paper(4, 6), 10, "All");
    EXPECT_EQ(more.oqrs, "-2");
    EXPECT_EQ(more.oqrsShare, "-50%");
    EXPECT_EQ(more.saseShare, "150%");
}

TEST(QslRequested, BureauBoxSplitsTheOqrsShown) {
    struct Case {
        const char* oqrs;
        const char* typed;
        const char* direct;
        const char* directShare;
        const char* buroShare;
    };
    // Typing 12 against 30 leaves 18 direct, which is 60%, and 12 of 30 is 40%. Text without a
    // number reads as 0. Each share is rounded on its own, so 71.5 and 28.5 of 100 show as 72% and
    // 29%, 101 in all.
    const Case cases[] = {
        {" 30", "12", " 18", "60%", "40%"},
        {" 30", "", " 30", "100%", "%"},
        {" 30", "40", "-10", "-33%", "133%"},
        {" 30", "2.5", " 27.5", "92%", "8%"},
        {" 30", "1 2", " 18", "60%", "40%"},
        {" 30", "abc", " 30", "100%", "%"},
        {" 30", "-5", " 35", "117%", "-17%"},
        {" 100", "28.5", " 71.5", "72%", "29%"},
        {" 0", "3", "-3", "---", "---"},
        {" 0", "", " 0", "---", "---"},
        {"-2", "1", "-3", "150%", "-50%"},
        // The direct share is read back from the direct text, rounded to 15 digits.
        {" 1", ".0050000000000001", " .995", "100%", "1%"},
    };
    for (const Case& c : cases) {
        const OqrsSplit s = oqrsSplit(c.oqrs, c.typed);
        EXPECT_EQ(s.direct, c.direct) << c.oqrs << " / [" << c.typed << "]";
        EXPECT_EQ(s.directShare, c.directShare) << c.oqrs << " / [" << c.typed << "]";
        EXPECT_EQ(s.buroShare, c.buroShare) << c.oqrs << " / [" << c.typed << "]";
    }
}

TEST(QslRequested, OneOperatorKeepsTheTotalOfAll) {
    LogStore store;
    scanLogText(store,
                "h<EOH>\n"
                "<CALL:3>QA1<DXCC:3>291<OPERATOR:5>Q1ABC<QSL_SENT:1>Y<LOTW_QSL_SENT:1>Y\n"
                "<CALL:3>QA2<DXCC:3>291<QSL_SENT:1>Y<QSL_RCVD:1>Y\n"
                "<CALL:3>QA3<DXCC:3>291<OPERATOR:5>Q2XYZ<QSL_SENT:1>Y\n"
                "<CALL:3>QA4<DXCC:3>291<OPERATOR:5>Q2XYZ<QSL_SENT:1>Y\n");
    // Q1ABC has the first record and, carried over, the second: two requests and one received, so
    // OQRS is 1. The total still covers all four records.
    const QslRequestedSummary one =
        qslRequestedSummary(store, Selection::fromOperatorItem("Q1ABC"), store.loadedWalkState())
            .tally;
    EXPECT_EQ(one.sheet.caption, "QSL summary by Operator: Q1ABC");
    EXPECT_EQ(one.sheet.totalQso, " 4");
    EXPECT_EQ(one.sheet.requested, " 2");
    EXPECT_EQ(one.sheet.requestedShare, "50%");
    EXPECT_EQ(one.sheet.oqrs, " 1");
    // One LoTW QSL was sent and none received. The denominator exists, so this is a zero share and
    // not dashes.
    EXPECT_EQ(one.sheet.lotwRcvdShare, "%");

    const QslRequestedSummary all =
        qslRequestedSummary(store, Selection::fromOperatorItem("All"), {}).tally;
    EXPECT_EQ(all.sheet.requested, " 4");
    EXPECT_EQ(all.sheet.oqrsShare, "75%");
}

}  // namespace
}  // namespace tallyrig
