/*
 * Checks how QSOs are counted by mode group and band slot, from scanned ADIF text to the finished
 * grid. The tests fill a LogStore with scanLogText, count it for an operator selection from a
 * given walk state, and compare cells, totals and the state the walk leaves behind. The same count
 * is also checked through a sink that hears the records behind each cell, and through the variant
 * that works in ranges, which has to agree with one single walk.
 */
#include "band_mode/band_mode_counter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/log_scanner.h"
#include "tests/support/heard_records.h"
#include "tests/support/range_walks.h"

namespace tallyrig {
namespace {

// The fields are appended to a fixed CALL and DXCC to make one record; group and slot name the
// cell that record must raise.
struct SlotCase {
    const char* fields;
    ModeGroup group;
    std::size_t slot;
};

const Selection kAll = Selection::fromOperatorItem("All");

// The walk state goes in and comes back as "after", so a test can chain counts by passing one
// result's state to the next call.
Walked<BandModeTally> countOf(const LogStore& store, const std::string& item,
                              const WalkState& walk = {}) {
    return countBandMode(store, Selection::fromOperatorItem(item), walk);
}

// One record each: which cell it raises.
TEST(BandModeCounter, EachRecordRaisesExactlyItsCell) {
    // Several rows settle which rule wins. SAT moves a 2m QSO to the satellite slot but leaves a
    // 20m QSO in slot 5. "20M" in capitals matches no band. With a repeated field the last one
    // counts: 80m then 6m gives slot 0. That holds even inside a comment, whose ten characters
    // "<MODE:2>CW" turn FT8 into CW.
    const SlotCase cases[] = {
        {"<BAND:3>20m<MODE:2>CW", ModeGroup::Cw, 5},
        {"<BAND:3>10m<MODE:4>MFSK<SUBMODE:3>FT4", ModeGroup::Dig, 1},
        {"<BAND:3>20m<PROP_MODE:3>SAT<MODE:3>SSB", ModeGroup::Pho, 5},
        {"<BAND:2>2m<PROP_MODE:3>SAT<MODE:2>FM", ModeGroup::Pho, kSatSlot},
        {"<BAND:2>2m<MODE:2>FM", ModeGroup::Pho, kOtherBandSlot},
        {"<BAND:3>20M<MODE:2>AM", ModeGroup::Other, kOtherBandSlot},
        {"<BAND:3>40m<MODE:3>USB", ModeGroup::Other, 7},
        {"<BAND:3>40m<MODE:5>PSK31", ModeGroup::Other, 7},
        {"<BAND:4>160m<MODE:3>FT8<COMMENT:10><MODE:2>CW", ModeGroup::Cw, 9},
        {"<BAND:3>80m<BAND:2>6m<MODE:4>RTTY", ModeGroup::Dig, 0},
        {"", ModeGroup::Other, kOtherBandSlot},
    };
    for (const SlotCase& c : cases) {
        LogStore store;
        scanLogText(store, std::string("<CALL:3>QA1<DXCC:3>291") + c.fields + "\n");
        const BandModeTally tally = countBandMode(store, kAll, {}).tally;
        EXPECT_EQ(tally.cell(c.group, c.slot), 1) << c.fields;
        // Together with the cell above, a grand total of 1 shows that the record was not counted
        // twice.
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
    const Walked<BandModeTally> first = countOf(store, "QA1", store.loadedWalkState());
    // A1 names QA1 and A2 takes it over, which makes 2. A3 does not count because "qa1" differs in
    // case, nor does A4, although its operator begins with QA1.
    EXPECT_EQ(first.tally.bandTotal[5], 2);
    EXPECT_EQ(first.after.recordOperator, "QA1LONGCAL");
    const Walked<BandModeTally> second = countOf(store, "QA1LONGCAL", first.after);
    // The walk starts with QA1LONGCAL carried in, but A1 names its own operator at once, so A4 is
    // the single match.
    EXPECT_EQ(second.tally.bandTotal[5], 1);
    // The operator carried in counts for a first record without one.
    LogStore next;
    scanLogText(next, "<CALL:2>B1<DXCC:1>1<BAND:3>20m\n");
    WalkState carried;
    carried.recordOperator = "QA9";
    const Walked<BandModeTally> third = countOf(next, "QA9", carried);
    EXPECT_EQ(third.tally.grandTotal, 1);
    EXPECT_EQ(third.after, carried) << "no record named another operator";
    // All operators count every record, and the extraction still runs.
    const Walked<BandModeTally> all = countOf(store, "All", carried);
    EXPECT_EQ(all.tally.grandTotal, 4);
    EXPECT_EQ(all.after.recordOperator, "QA1LONGCAL");
}

TEST(BandModeCounter, GridTextsAndLabels) {
    LogStore store;
    scanLogText(store, "<CALL:2>A1<DXCC:1>1<BAND:3>20m<MODE:2>CW\n<CALL:2>A2\n");
    const BandModeSummary summary = bandModeSummary(store, kAll, {}).tally;
    const GridText& g = summary.grid;
    // Row 0 holds the headings, so slot 5 (20m) is printed in row 6. The totals are row 13 and a
    // row of dashes closes the grid. A2 has no DXCC and appears in the unknown line instead of a
    // cell.
    ASSERT_EQ(g.size(), 15u);
    EXPECT_EQ(g[0], (std::vector<std::string>{"(QSOs)", "CW", "DIG", "PHO", "OtherMode", "Total"}));
    EXPECT_EQ(g[6], (std::vector<std::string>{"20m", "1", "0", "0", "0", "1"}));
    EXPECT_EQ(g[13], (std::vector<std::string>{"Total", "1", "0", "0", "0", "1"}));
    EXPECT_EQ(g[14], (std::vector<std::string>(6, "-")));
    EXPECT_EQ(bandModeHeaderGrid()[6][1], "");
    EXPECT_EQ(unknownDxccLine(store.unknownQsoCount),
              " 1 QSO with unknown DXCC (all operator) in this Logbook");
    EXPECT_EQ(summary.unknownLine, " 1 QSO with unknown DXCC (all operator) in this Logbook");
    EXPECT_EQ(summary.caption, "QSOs summary by Operator: All");
}

TEST(BandModeCounter, SinkHearsTheRecordsOfEachCell) {
    LogStore store;
    scanLogText(store,
                "<CALL:2>A1<DXCC:1>1<OPERATOR:2>Q1<BAND:3>20m<MODE:2>CW\n"
                "<CALL:2>A2<DXCC:1>1<BAND:3>20m<MODE:2>CW\n"
                "<CALL:2>A3<DXCC:1>1<OPERATOR:2>Q2<BAND:2>2m<PROP_MODE:3>SAT<MODE:2>FM\n"
                "<CALL:2>A4<DXCC:1>1<OPERATOR:2>Q1<BAND:3>40m<MODE:3>FT8\n");
    for (const char* item : {"All", "Q1", "Q2"}) {
        // Each item gets a new sink, because the number of records heard is compared with that
        // item's tally alone.
        HeardRecords sink;
        const Walked<BandModeTally> counted =
            countBandMode(store, Selection::fromOperatorItem(item), {}, &sink);
        // Listening must not change the walk: the state left behind is the same with and without a
        // sink.
        EXPECT_EQ(counted.after, countOf(store, item).after) << item;
        std::int64_t heard = 0;
        for (std::size_t g = 0; g < kModeGroups; ++g) {
            for (std::size_t s = 0; s < kBandSlots; ++s) {
                const auto group = static_cast<ModeGroup>(g);
                const auto n =
                    static_cast<std::int64_t>(sink.records[bandModeTallyIndex(group, s)].size());
                EXPECT_EQ(n, counted.tally.cell(group, s)) << item << " " << g << " " << s;
                heard += n;
            }
        }
        // Every cell was added up above, so this also catches a grand total that disagrees with
        // the cells.
        EXPECT_EQ(heard, counted.tally.grandTotal) << item;
        for (const auto& [tally, values] : sink.values) {
            EXPECT_EQ(values, std::set<std::string>{""}) << "a QSO tally has no values";
        }
    }
    HeardRecords q1;
    countBandMode(store, Selection::fromOperatorItem("Q1"), {}, &q1);
    // The sink gets zero-based record positions. A2 (1) names no operator and inherits Q1 from A1
    // (0); A4 is Q1's as well but lies in the 40m digital cell.
    EXPECT_EQ(q1.records[bandModeTallyIndex(ModeGroup::Cw, 5)], (std::vector<std::uint32_t>{0, 1}));
}

TEST(BandModeCounter, RangesHearWhatOneWalkHears) {
    expectRangesHearWhatOneWalkHears(
        [](const LogStore& store, const Selection& selection, const WalkState& start,
           RecordSink* sink) { return countBandMode(store, selection, start, sink); },
        countBandModeWithRangeSinks,
        [](const BandModeTally& a, const BandModeTally& b) {
            return a.bandModeCount == b.bandModeCount && a.modeTotal == b.modeTotal &&
                   a.bandTotal == b.bandTotal && a.grandTotal == b.grandTotal;
        });
}

}  // namespace
}  // namespace tallyrig
