/*
 * Checks how stored log records are counted by continent and band slot for the selected operator.
 * A test scans a short ADIF text into a LogStore, walks the store with countContinents or
 * continentSummary, and compares the counters and the text grid. A walk starts from a WalkState,
 * which holds the operator in force before the first record, and returns the state it ends with in
 * "after". The state passed in therefore decides for whom leading records without an OPERATOR
 * field count. The last tests also attach sinks, which must hear the very records that were
 * counted.
 */
#include "continents/continent_counter.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/log_scanner.h"
#include "tests/support/heard_records.h"
#include "tests/support/range_walks.h"

namespace tallyrig {
namespace {

using T = ContinentTally;

// Continents in ContinentTally::kCodes order, band slots 6m .. 160m, satellite, other.
enum : std::size_t { AF, AN, AS, EU, NA, OC, SA };
enum : std::size_t { B6, B10, B12, B15, B17, B20, B30, B40, B80, B160, SAT, OTHER };

// Names one expected counter. The order is continent, then slot, as in the indexes of
// ContinentTally::counts.
struct Cell {
    std::size_t continent;
    std::size_t slot;
};

const Selection kAll = Selection::fromOperatorItem("All");

// The result carries the tally and also the walk state after the last record, which a test can
// feed into its next walk.
Walked<ContinentTally> countOf(const LogStore& store, const std::string& item,
                               const WalkState& walk) {
    return countContinents(store, Selection::fromOperatorItem(item), walk);
}

// A record line with a CALL and a current DXCC entity, then the given fields.
std::string qso(const std::string& fields) {
    // The number in a tag is the length of its value, so it has to match the text after it. CALL
    // and DXCC are put in front because a record without them is not counted, and the cases here
    // are about the other fields.
    return "<CALL:4>QA1A<DXCC:3>291" + fields + "<EOR>\n";
}

// The text up to <EOH> is the file header; the records start behind it.
std::string logOf(const std::vector<std::string>& records) {
    std::string text = "Test log<EOH>\n";
    for (const std::string& r : records) text += qso(r);
    return text;
}

// Adds the counters but not the totals. Compared with the expected number of records, it shows a
// record that landed in a second or a wrong slot, which a look at one cell would miss.
std::int64_t sumOfCounters(const ContinentTally& t) {
    std::int64_t sum = 0;
    for (std::size_t c = 0; c < T::kContinents; ++c) {
        for (std::size_t s = 0; s < T::kSlots; ++s) sum += t.counts[c][s];
    }
    return sum;
}

struct SlotCase {
    const char* fields;
    std::optional<Cell> cell;  // none: the record is in no counter
};

TEST(ContinentCounter, EachRecordGoesToOneSlotOrNone) {
    // The cases fix these rules. Tag names, band names and continent codes are matched with their
    // case, so 20M is another band and eu is no continent. Of a repeated field the last one
    // counts: 40m and then 10m gives 10m. A tag is found even inside the text of a comment,
    // whatever length the comment claims. A missing or unknown band still counts, under OTHER, but
    // a missing or unknown continent keeps the record out of the tally. PROP_MODE does not make a
    // satellite contact; only the band value SAT does.
    const SlotCase cases[] = {
        {"<BAND:3>20m<CONT:2>EU", Cell{EU, B20}},
        {"<BAND:2>6m<CONT:2>AF", Cell{AF, B6}},
        {"<BAND:4>160m<CONT:2>SA", Cell{SA, B160}},
        {"<BAND:3>80m<CONT:2>AN", Cell{AN, B80}},
        {"<BAND:3>20M<CONT:2>EU", Cell{EU, OTHER}},
        {"<band:3>20m<CONT:2>EU", Cell{EU, OTHER}},
        {"<BAND:3>60m<CONT:2>NA", Cell{NA, OTHER}},
        {"<BAND:2>2m<PROP_MODE:3>SAT<CONT:2>OC", Cell{OC, OTHER}},
        {"<BAND:3>SAT<CONT:2>EU", Cell{EU, SAT}},
        {"<BAND:3>SAT<BAND:3>20m<CONT:2>AS", Cell{AS, B20}},
        {"<BAND:3>40m<BAND:3>10m<CONT:2>NA", Cell{NA, B10}},
        {"<CONT:2>EU", Cell{EU, OTHER}},
        {"<CONT:2>SA<CONT:2>AF<BAND:3>17m", Cell{AF, B17}},
        {"<COMMENT:20>was <BAND:3>15m<CONT:2>OC", Cell{OC, B15}},
        {"<BAND:3>20m<CONT:2>eu", std::nullopt},
        {"<BAND:3>20m<CONT:2>XX", std::nullopt},
        {"<BAND:3>20m", std::nullopt},
        {"<BAND:3>20m<COMMENT:10><CONT:2>EU", Cell{EU, B20}},
        {"<BAND:3>20mCONT:2>EU", std::nullopt},
    };
    for (const SlotCase& c : cases) {
        // A fresh store for each case, so that one case's record cannot add to the sum of the
        // next.
        LogStore store;
        scanLogText(store, logOf({c.fields}));
        const ContinentTally tally = countContinents(store, kAll, {}).tally;
        if (!c.cell) {
            EXPECT_EQ(sumOfCounters(tally), 0) << c.fields;
        } else {
            // Two checks are needed: the first finds the record in its cell, the second proves
            // that it is in no other.
            EXPECT_EQ(tally.counts[c.cell->continent][c.cell->slot], 1) << c.fields;
            EXPECT_EQ(sumOfCounters(tally), 1) << c.fields;
        }
    }
}

TEST(ContinentCounter, OnlyStoredRecordsCountDeletedEntitiesIncluded) {
    LogStore store;
    scanLogText(store,
                "h<EOH>\n"
                "<CALL:3>QA1<DXCC:2>93<BAND:3>20m<CONT:2>EU\n"  // deleted entity
                "<CALL:3>QA2<DXCC:1>0<BAND:3>20m<CONT:2>EU\n"   // unknown entity
                "<CALL:3>QA3<BAND:3>20m<CONT:2>EU\n"            // no DXCC field
                "<DXCC:3>291<BAND:3>20m<CONT:2>EU\n");          // no CALL
    // Four records would qualify by band and continent, but only the first is counted: its entity
    // is deleted yet known. The sum of 1 shows that the other three went nowhere else either.
    const ContinentTally tally = countContinents(store, kAll, {}).tally;
    EXPECT_EQ(tally.counts[EU][B20], 1);
    EXPECT_EQ(sumOfCounters(tally), 1);
}

TEST(ContinentCounter, GridShowsCountersAndTotalsUnderTheirHeadings) {
    LogStore store;
    scanLogText(store,
                logOf({"<BAND:3>20m<CONT:2>EU", "<BAND:3>20m<CONT:2>EU", "<BAND:3>SAT<CONT:2>EU",
                       "<BAND:3>60m<CONT:2>EU", "<BAND:2>6m<CONT:2>AF", "<BAND:4>160m<CONT:2>SA"}));
    // EU gets four of the six records: two on 20m, one by satellite and one on 60m, which the grid
    // shows under "Band+". The total of 4 therefore includes contacts outside the ten bands.
    const ContinentSummary summary = continentSummary(store, kAll, {}).tally;
    EXPECT_EQ(summary.caption, "Continent summary by Operator: All");
    EXPECT_EQ(summary.tally.totals[EU], 4);
    EXPECT_EQ(summary.tally.totals[AF], 1);
    EXPECT_EQ(summary.tally.totals[SA], 1);
    EXPECT_EQ(summary.tally.totals[NA], 0);

    const GridText expected = {
        {"(QSOs)", "AF", "AN", "AS", "EU", "NA", "OC", "SA"},
        {"6m", "1", "0", "0", "0", "0", "0", "0"},
        {"10m", "0", "0", "0", "0", "0", "0", "0"},
        {"12m", "0", "0", "0", "0", "0", "0", "0"},
        {"15m", "0", "0", "0", "0", "0", "0", "0"},
        {"17m", "0", "0", "0", "0", "0", "0", "0"},
        {"20m", "0", "0", "0", "2", "0", "0", "0"},
        {"30m", "0", "0", "0", "0", "0", "0", "0"},
        {"40m", "0", "0", "0", "0", "0", "0", "0"},
        {"80m", "0", "0", "0", "0", "0", "0", "0"},
        {"160m", "0", "0", "0", "0", "0", "0", "1"},
        {"Satellite", "0", "0", "0", "1", "0", "0", "0"},
        {"Band+", "0", "0", "0", "1", "0", "0", "0"},
        {"Total", "1", "0", "0", "4", "0", "0", "1"},
    };
    EXPECT_EQ(summary.grid, expected);
}

TEST(ContinentCounter, EmptyStoreShowsZerosEverywhere) {
    LogStore store;
    const ContinentSummary summary = continentSummary(store, kAll, {}).tally;
    ASSERT_EQ(summary.grid.size(), 14u);
    // Row 0 and column 0 hold headings, so the zeros begin at 1. The 14 rows are the heading,
    // twelve slots and the total.
    for (std::size_t row = 1; row < 14; ++row) {
        ASSERT_EQ(summary.grid[row].size(), 8u);
        for (std::size_t col = 1; col < 8; ++col) EXPECT_EQ(summary.grid[row][col], "0");
    }
    // The header grid has its headings in place but leaves the counter cells empty; the zeros
    // above come from the count, not from this grid.
    EXPECT_EQ(continentHeaderGrid()[13][0], "Total");
    EXPECT_EQ(continentHeaderGrid()[1][1], "");
}

TEST(ContinentCounter, TotalsAreTheSumsOfTheSlots) {
    LogStore store;
    scanLogText(store, logOf({"<BAND:3>20m<CONT:2>EU", "<BAND:3>SAT<CONT:2>EU"}));
    ContinentTally tally = countContinents(store, kAll, {}).tally;
    EXPECT_EQ(tally.counts[EU][B20], 1);
    EXPECT_EQ(tally.totals[EU], 2);
    // A counter is changed by hand to show that computeTotals starts anew from the counters: 7 + 1
    // = 8. Adding to the old total of 2 would give 10.
    tally.counts[EU][B20] = 7;
    computeTotals(tally);
    EXPECT_EQ(tally.totals[EU], 8);
}

TEST(ContinentCounter, RecordsWithoutOperatorCountForTheOperatorBefore) {
    LogStore store;
    scanLogText(store, logOf({
                           "<OPERATOR:5>Q1ABC<BAND:3>20m<CONT:2>EU",
                           "<BAND:3>40m<CONT:2>EU",  // Q1ABC carried over
                           "<OPERATOR:5>Q2XYZ<BAND:3>20m<CONT:2>EU",
                           "<BAND:3>80m<CONT:2>EU",                     // Q2XYZ carried over
                           "<OPERATOR:5>q1abc<BAND:3>10m<CONT:2>EU",    // another operator
                           "<OPERATOR:5:S>Q1ABC<BAND:3>15m<CONT:2>EU",  // no value: q1abc
                           "<OPERATOR:5>Q1ABC<BAND:3>17m<CONT:2>eu",    // not counted: eu
                       }));
    // Q1ABC gets the 20m record and the 40m one that follows without an operator. The 15m record
    // carries an OPERATOR tag that yields no value, so it stays with q1abc, which differs from
    // Q1ABC by case.
    const Walked<ContinentTally> q1abc = countOf(store, "Q1ABC", store.loadedWalkState());
    const ContinentTally& tally = q1abc.tally;
    EXPECT_EQ(tally.counts[EU][B20], 1);
    EXPECT_EQ(tally.counts[EU][B40], 1);
    EXPECT_EQ(tally.counts[EU][B80], 0);
    EXPECT_EQ(tally.counts[EU][B10], 0);
    EXPECT_EQ(tally.counts[EU][B15], 0);
    EXPECT_EQ(sumOfCounters(tally), 2);
    // The last record is not counted because of its continent, yet its operator is still handed
    // on: the operator is tracked for uncounted records too.
    EXPECT_EQ(q1abc.after.recordOperator, "Q1ABC");

    const ContinentSummary all = continentSummary(store, kAll, q1abc.after).tally;
    // Seven records less the one with the lower-case continent.
    EXPECT_EQ(all.tally.totals[EU], 6);
}

TEST(ContinentCounter, OperatorSlotCarriesOverFromTheWalkBefore) {
    // The scan leaves the last record's operator in the slot; the first records of
    // the next walk, which have none, count for it.
    LogStore store;
    scanLogText(store, logOf({"<BAND:3>20m<CONT:2>EU", "<BAND:3>40m<CONT:2>EU",
                              "<OPERATOR:2>Q2<BAND:3>80m<CONT:2>EU"}));
    EXPECT_EQ(store.loadedWalkState().recordOperator, "Q2");
    // The two leading records have no operator and take Q2 from the loaded state; with the third
    // record, which names Q2 itself, that makes 3.
    EXPECT_EQ(sumOfCounters(countOf(store, "Q2", store.loadedWalkState()).tally), 3);

    // The walk for all operators still runs every extraction and hands on its result.
    WalkState carried;
    // An operator that is not in the log, so that a state passed through unchanged could be told
    // from one updated by the walk.
    carried.recordOperator = "Q9";
    EXPECT_EQ(countOf(store, "All", carried).after.recordOperator, "Q2");

    const Walked<ContinentTally> q2 = countOf(store, "Q2", carried);
    // Same store and same selection as the walk that gave 3, but now the two leading records
    // belong to Q9 and only the 80m record is left for Q2.
    EXPECT_EQ(q2.tally.counts[EU][B80], 1);
    EXPECT_EQ(sumOfCounters(q2.tally), 1);
    EXPECT_EQ(q2.after.recordOperator, "Q2");
}

TEST(ContinentCounter, SinkHearsTheRecordsOfEachCell) {
    LogStore store;
    scanLogText(store, logOf({"<OPERATOR:2>Q1<BAND:3>20m<CONT:2>EU", "<BAND:3>20m<CONT:2>EU",
                              "<OPERATOR:2>Q2<BAND:3>SAT<CONT:2>NA", "<BAND:3>60m<CONT:2>AF",
                              "<OPERATOR:2>Q1<BAND:3>40m"}));
    for (const char* item : {"All", "Q1", "Q2"}) {
        HeardRecords sink;
        // The same walk is run with and without a sink; listening must change neither the counts
        // nor the state handed on. The last record has no continent, so no cell may hear it.
        const Walked<ContinentTally> counted =
            countContinents(store, Selection::fromOperatorItem(item), {}, &sink);
        EXPECT_EQ(counted.after, countOf(store, item, {}).after) << item;
        for (std::size_t c = 0; c < T::kContinents; ++c) {
            for (std::size_t s = 0; s < T::kSlots; ++s) {
                // continentTallyIndex turns continent and slot into the one number under which the
                // sink files a record.
                EXPECT_EQ(sink.count(continentTallyIndex(c, s)), counted.tally.counts[c][s])
                    << item << " " << c << " " << s;
            }
        }
    }
    HeardRecords q2;
    countContinents(store, Selection::fromOperatorItem("Q2"), {}, &q2);
    // Records are numbered from 0 in log order, not from 1 and not by their place among Q2's
    // records. Number 3 names no operator and is heard for Q2 by carry-over.
    EXPECT_EQ(q2.records[continentTallyIndex(NA, SAT)], (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(q2.records[continentTallyIndex(AF, OTHER)], (std::vector<std::uint32_t>{3}));
}

TEST(ContinentCounter, RangesHearWhatOneWalkHears) {
    // The shared check gets the plain walk, the variant with range sinks and an equality for
    // tallies. The equality compares the totals as well as the counters, so a variant that left
    // its totals stale would not pass.
    expectRangesHearWhatOneWalkHears(
        [](const LogStore& store, const Selection& selection, const WalkState& start,
           RecordSink* sink) { return countContinents(store, selection, start, sink); },
        countContinentsWithRangeSinks,
        [](const ContinentTally& a, const ContinentTally& b) {
            return a.counts == b.counts && a.totals == b.totals;
        });
}

}  // namespace
}  // namespace tallyrig
