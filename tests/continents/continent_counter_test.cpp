#include "continents/continent_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/log_scanner.h"

namespace tallyrig {
namespace {

using T = ContinentTally;

// A record line with a CALL and a current DXCC entity, then the given fields.
std::string qso(const std::string& fields) {
    return "<CALL:4>QA1A<DXCC:3>291" + fields + "<EOR>\n";
}

std::string logOf(const std::vector<std::string>& records) {
    std::string text = "Test log<EOH>\n";
    for (const std::string& r : records) text += qso(r);
    return text;
}

std::int64_t sumOfCounters(const ContinentTally& t) {
    std::int64_t sum = 0;
    for (std::size_t c = 0; c < T::kContinents; ++c) {
        for (std::size_t s = 0; s < T::kSlots; ++s) sum += t.at(c, s);
    }
    return sum;
}

struct SlotCase {
    const char* fields;
    std::int64_t T::*counter;  // nullptr: the record is in no counter
};

TEST(ContinentCounter, EachRecordGoesToOneSlotOrNone) {
    const SlotCase cases[] = {
        {"<BAND:3>20m<CONT:2>EU", &T::EU20},
        {"<BAND:2>6m<CONT:2>AF", &T::AF6},
        {"<BAND:4>160m<CONT:2>SA", &T::SA160},
        {"<BAND:3>80m<CONT:2>AN", &T::AN80},
        {"<BAND:3>20M<CONT:2>EU", &T::EUother},
        {"<band:3>20m<CONT:2>EU", &T::EUother},
        {"<BAND:3>60m<CONT:2>NA", &T::NAother},
        {"<BAND:2>2m<PROP_MODE:3>SAT<CONT:2>OC", &T::OCother},
        {"<BAND:3>SAT<CONT:2>EU", &T::EUsat},
        {"<BAND:3>SAT<BAND:3>20m<CONT:2>AS", &T::AS20},
        {"<BAND:3>40m<BAND:3>10m<CONT:2>NA", &T::NA10},
        {"<CONT:2>EU", &T::EUother},
        {"<CONT:2>SA<CONT:2>AF<BAND:3>17m", &T::AF17},
        {"<COMMENT:20>was <BAND:3>15m<CONT:2>OC", &T::OC15},
        {"<BAND:3>20m<CONT:2>eu", nullptr},
        {"<BAND:3>20m<CONT:2>XX", nullptr},
        {"<BAND:3>20m", nullptr},
        {"<BAND:3>20m<COMMENT:10><CONT:2>EU", &T::EU20},
        {"<BAND:3>20mCONT:2>EU", nullptr},
    };
    for (const SlotCase& c : cases) {
        LogStore store;
        scanLogText(store, logOf({c.fields}));
        ContinentTally tally;
        Check(store, tally);
        if (c.counter == nullptr) {
            EXPECT_EQ(sumOfCounters(tally), 0) << c.fields;
        } else {
            EXPECT_EQ(tally.*c.counter, 1) << c.fields;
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
    ContinentTally tally;
    Check(store, tally);
    EXPECT_EQ(tally.EU20, 1);
    EXPECT_EQ(sumOfCounters(tally), 1);
}

TEST(ContinentCounter, GridShowsCountersAndTotalsUnderTheirHeadings) {
    LogStore store;
    store.selectedOperator = "All";
    scanLogText(store,
                logOf({"<BAND:3>20m<CONT:2>EU", "<BAND:3>20m<CONT:2>EU", "<BAND:3>SAT<CONT:2>EU",
                       "<BAND:3>60m<CONT:2>EU", "<BAND:2>6m<CONT:2>AF", "<BAND:4>160m<CONT:2>SA"}));
    const ContinentSummary summary = continentSummary(store);
    EXPECT_EQ(summary.caption, "Continent summary by Operator: All");
    EXPECT_EQ(summary.tally.EUtotal, 4);
    EXPECT_EQ(summary.tally.AFtotal, 1);
    EXPECT_EQ(summary.tally.SAtotal, 1);
    EXPECT_EQ(summary.tally.NAtotal, 0);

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
    store.selectedOperator = "All";
    const ContinentSummary summary = continentSummary(store);
    ASSERT_EQ(summary.grid.size(), 14u);
    for (std::size_t row = 1; row < 14; ++row) {
        ASSERT_EQ(summary.grid[row].size(), 8u);
        for (std::size_t col = 1; col < 8; ++col) EXPECT_EQ(summary.grid[row][col], "0");
    }
    EXPECT_EQ(continentHeaderGrid()[13][0], "Total");
    EXPECT_EQ(continentHeaderGrid()[1][1], "");
}

TEST(ContinentCounter, ANewCountStartsFromZero) {
    LogStore store;
    scanLogText(store, logOf({"<BAND:3>20m<CONT:2>EU"}));
    ContinentTally tally;
    tally.EU20 = 7;
    tally.EUtotal = 9;
    Check(store, tally);
    EXPECT_EQ(tally.EU20, 1);
    EXPECT_EQ(tally.EUtotal, 0);  // totals are formed for the grid, not by the walk
    computeTotals(tally);
    EXPECT_EQ(tally.EUtotal, 1);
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
    store.selectedOperator = "Q1ABC";
    ContinentTally tally;
    Check_2(store, tally);
    EXPECT_EQ(tally.EU20, 1);
    EXPECT_EQ(tally.EU40, 1);
    EXPECT_EQ(tally.EU80, 0);
    EXPECT_EQ(tally.EU10, 0);
    EXPECT_EQ(tally.EU15, 0);
    EXPECT_EQ(sumOfCounters(tally), 2);
    EXPECT_EQ(store.recordOperator, "Q1ABC");

    store.selectedOperator = "All";
    ContinentSummary all = continentSummary(store);
    EXPECT_EQ(all.tally.EUtotal, 6);
}

TEST(ContinentCounter, OperatorSlotCarriesOverFromTheWalkBefore) {
    // The scan leaves the last record's operator in the slot; the first records of
    // the next walk, which have none, count for it.
    LogStore store;
    scanLogText(store, logOf({"<BAND:3>20m<CONT:2>EU", "<BAND:3>40m<CONT:2>EU",
                              "<OPERATOR:2>Q2<BAND:3>80m<CONT:2>EU"}));
    EXPECT_EQ(store.recordOperator, "Q2");
    store.selectedOperator = "Q2";
    ContinentTally tally;
    Check_2(store, tally);
    EXPECT_EQ(sumOfCounters(tally), 3);

    // The walk for all operators still runs every extraction and leaves its result.
    store.recordOperator = "Q9";
    Check(store, tally);
    EXPECT_EQ(store.recordOperator, "Q2");

    store.recordOperator = "Q9";
    Check_2(store, tally);
    EXPECT_EQ(tally.EU80, 1);
    EXPECT_EQ(sumOfCounters(tally), 1);
}

}  // namespace
}  // namespace tallyrig
