#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/log_scanner.h"
#include "tests/support/heard_records.h"

namespace tallyrig {

/// Records without OPERATOR after ones with it, so that ranges cut between them must start
/// from the slot the records before them leave; each with a band, a mode, a continent and
/// some QSL flags.
inline constexpr const char* kRangeSeamLog =
    "<DXCC:3>291<CALL:2>A1<BAND:3>20m<MODE:2>CW<CONT:2>NA<QSL_RCVD:1>Y\n"
    "<DXCC:3>291<CALL:2>A2<OPERATOR:2>Q1<BAND:3>20m<MODE:2>CW<CONT:2>EU<LOTW_QSL_RCVD:1>Y\n"
    "<DXCC:3>291<CALL:2>A3<BAND:3>40m<MODE:3>FT8<CONT:2>EU<QSL_RCVD:1>Y<LOTW_QSL_RCVD:1>Y\n"
    "<DXCC:3>291<CALL:2>A4<BAND:3>20m<MODE:2>CW<CONT:2>AS<QSL_SENT:1>Y\n"
    "<DXCC:3>291<CALL:2>A5<OPERATOR:2>Q2<BAND:3>20m<MODE:3>SSB<CONT:2>EU<LOTW_QSL_RCVD:1>Y\n"
    "<DXCC:3>291<CALL:2>A6<BAND:3>20m<MODE:2>CW<CONT:2>EU<QSL_RCVD:1>Y\n"
    "<DXCC:3>291<CALL:2>A7<OPERATOR:3>Q3X<BAND:3>20m<MODE:2>CW<LOTW_QSL_RCVD:1>Y\n";

/// For every operator of kRangeSeamLog and from a slot carried in: walk(selection, start,
/// sink) once, then rangeWalk(selection, start, sinks) cut into 1 to 8 ranges. The counts
/// (sameTally(a, b)) and the walk states agree, and the sinks one after the other heard
/// what the one sink heard.
template <typename Walk, typename RangeWalk, typename SameTally>
void expectRangesHearWhatOneWalkHears(Walk walk, RangeWalk rangeWalk, SameTally sameTally) {
    LogStore store;
    scanLogText(store, kRangeSeamLog);
    ASSERT_EQ(store.allQso.size(), 7u);
    WalkState start;
    start.recordOperator = "Q2";
    for (const char* item : {"All", "Q1", "Q2", "Q3X"}) {
        const Selection selection = Selection::fromOperatorItem(item);
        HeardRecords one;
        const auto walked = walk(store, selection, start, &one);
        for (std::size_t ranges = 1; ranges <= 8; ++ranges) {
            std::vector<HeardRecords> parts(ranges);
            std::vector<RecordSink*> sinks;
            for (HeardRecords& p : parts) sinks.push_back(&p);
            const auto apart = rangeWalk(store, selection, start, sinks);
            const std::string what = std::string(item) + ", " + std::to_string(ranges) + " ranges";
            EXPECT_EQ(apart.after, walked.after) << what;
            EXPECT_TRUE(sameTally(apart.tally, walked.tally)) << what;
            std::map<std::size_t, std::vector<std::uint32_t>> joined;
            for (const HeardRecords& p : parts) {
                for (const auto& [tally, records] : p.records) {
                    joined[tally].insert(joined[tally].end(), records.begin(), records.end());
                }
            }
            EXPECT_EQ(joined, one.records) << what;
        }
    }
}

}  // namespace tallyrig
