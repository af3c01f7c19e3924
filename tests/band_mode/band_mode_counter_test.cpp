#include "band_mode/band_mode_counter.h"

#include <gtest/gtest.h>

#include <string>

#include "store/log_scanner.h"

namespace tallyrig {
namespace {

struct SlotCase {
    const char* fields;
    int group;
    int slot;
};

// One record each: which cell it raises.
TEST(BandModeCounter, EachRecordRaisesExactlyItsCell) {
    const SlotCase cases[] = {
        {"<BAND:3>20m<MODE:2>CW", kCw, 5},
        {"<BAND:3>10m<MODE:4>MFSK<SUBMODE:3>FT4", kDig, 1},
        {"<BAND:3>20m<PROP_MODE:3>SAT<MODE:3>SSB", kPho, 5},
        {"<BAND:2>2m<PROP_MODE:3>SAT<MODE:2>FM", kPho, kSlotSat},
        {"<BAND:2>2m<MODE:2>FM", kPho, kSlotOtherBand},
        {"<BAND:3>20M<MODE:2>AM", kOtherMode, kSlotOtherBand},
        {"<BAND:3>40m<MODE:3>USB", kOtherMode, 7},
        {"<BAND:3>40m<MODE:5>PSK31", kOtherMode, 7},
        {"<BAND:4>160m<MODE:3>FT8<COMMENT:10><MODE:2>CW", kCw, 9},
        {"<BAND:3>80m<BAND:2>6m<MODE:4>RTTY", kDig, 0},
        {"", kOtherMode, kSlotOtherBand},
    };
    for (const SlotCase& c : cases) {
        LogStore store;
        scanLogText(store, std::string("<CALL:3>QA1<DXCC:3>291") + c.fields + "\n");
        store.selectedOperator = "All";
        BandModeTally tally;
        countBandMode(store, tally);
        EXPECT_EQ(tally.bandModeCount[c.group][c.slot], 1) << c.fields;
        EXPECT_EQ(tally.grandTotal, 1) << c.fields;
    }
}

TEST(BandModeCounter, OperatorSlotCarriesOverAndComparesExactly) {
    LogStore store;
    scanLogText(store,
                "header<EOH>\n"
                "<CALL:2>A1<DXCC:1>1<OPERATOR:3>QA1<BAND:3>20m\n"
                "<CALL:2>A2<DXCC:1>1<BAND:3>20m\n"  // no operator: counts for QA1
                "<CALL:2>A3<DXCC:1>1<OPERATOR:3>qa1<BAND:3>20m\n"
                "<CALL:2>A4<DXCC:1>1<OPERATOR:10>QA1LONGCAL<BAND:3>20m\n");
    BandModeTally tally;
    store.selectedOperator = "QA1";
    countBandMode(store, tally);
    EXPECT_EQ(tally.bandTotal[5], 2);
    store.selectedOperator = "QA1LONGCAL";
    countBandMode(store, tally);
    EXPECT_EQ(tally.bandTotal[5], 1);
    // The last walk left QA1LONGCAL in the slot; the next walk's first record has none.
    LogStore next;
    next.recordOperator = "QA9";
    scanLogText(next, "<CALL:2>B1<DXCC:1>1<BAND:3>20m\n");
    next.recordOperator = "QA9";
    next.selectedOperator = "QA9";
    countBandMode(next, tally);
    EXPECT_EQ(tally.grandTotal, 1);
}

TEST(BandModeCounter, GridTextsAndLabels) {
    LogStore store;
    scanLogText(store, "<CALL:2>A1<DXCC:1>1<BAND:3>20m<MODE:2>CW\n<CALL:2>A2\n");
    store.selectedOperator = "All";
    BandModeTally tally;
    countBandMode(store, tally);
    const GridText g = bandModeGrid(tally);
    ASSERT_EQ(g.size(), 15u);
    EXPECT_EQ(g[0], (std::vector<std::string>{"(QSOs)", "CW", "DIG", "PHO", "OtherMode", "Total"}));
    EXPECT_EQ(g[6], (std::vector<std::string>{"20m", "1", "0", "0", "0", "1"}));
    EXPECT_EQ(g[13], (std::vector<std::string>{"Total", "1", "0", "0", "0", "1"}));
    EXPECT_EQ(g[14], (std::vector<std::string>(6, "-")));
    EXPECT_EQ(bandModeHeaderGrid()[6][1], "");
    EXPECT_EQ(unknownDxccLine(store.unknownQsoCount),
              " 1 QSO with unknown DXCC (all operator) in this Logbook");
    EXPECT_EQ(bandModeCaption("All"), "QSOs summary by Operator: All");
}

}  // namespace
}  // namespace tallyrig
