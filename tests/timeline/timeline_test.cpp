/*
 * Checks the award timelines: for each award column, which QSO first worked and first confirmed
 * each value, and how the counts grow by year. A FirstQsoSink is told tally, record and value, and
 * keeps the earliest dated record of each pair plus a count of undated ones; buildTimeline turns
 * two of its tallies, worked and confirmed, into years and a list of first QSOs. The early tests
 * use a small hand-made log with written-out answers, and a generated log is compared with the
 * award counts. The last tests drive the sink alone, against fixed tables and a plain recount,
 * whole and merged from pieces.
 */
#include "timeline/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "awards/award_progress.h"
#include "main_window/award_timeline.h"
#include "store/log_scanner.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

// The tallies of the hand-made walk: MIXED, CW and PHO, Worked and Confirmed each.
enum Tally : std::size_t { MixedW, MixedC, CwW, CwC, PhoW, PhoC };

// The Tally numbers in the columns are the link to the sink: a column finds its values only under
// the numbers that walk() passes to take().
TimelineAward dxccAward() {
    TimelineAward award;
    award.title = "DXCC all-time";
    award.valueHead = "Entity";
    award.one = "entity";
    award.many = "entities";
    award.columns = {
        {"MIXED", MixedW, MixedC, {}, {}}, {"CW", CwW, CwC, {}, {}}, {"PHO", PhoW, PhoC, {}, {}}};
    // Only 291 has a name here, so the other entities show an empty Name cell in the value grid.
    award.nameOf = [](std::string_view v) {
        return v == "291" ? std::string("United States") : "";
    };
    return award;
}

// Each QSO, and what a walk of the award rules tells its sink of it.
struct Qso {
    // The record's ADIF fields without DXCC and the end tag, which walk() appends.
    const char* fields;
    const char* dxcc;
    // Tally numbers to tell the sink for this record; a confirmed QSO lists both the worked and
    // the confirmed tally.
    std::vector<std::size_t> tallies;
};

// The position in this list is the record number that the expected results refer to, so a QSO
// inserted in the middle shifts the numbers in the tables below.
const std::vector<Qso> kLog = {
    // 0, 1: one entity in two years and bands, confirmed by the second QSO.
    {"<CALL:4>W1AW<QSO_DATE:8:D>20190501<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB",
     "291",
     {MixedW, PhoW}},
    {"<CALL:4>W1AW<QSO_DATE:8:D>20210302<TIME_ON:4>0800<BAND:3>40m<MODE:2>CW<QSL_RCVD:1>Y",
     "291",
     {MixedW, MixedC, CwW, CwC}},
    // 2: no date: in the award table, not in the years.
    {"<CALL:6>VE3XYZ<BAND:3>20m<MODE:3>SSB<QSL_RCVD:1>Y", "001", {MixedW, MixedC, PhoW, PhoC}},
    // 3, 4: no time, then 0000 on the same day: the earlier record wins the tie.
    {"<CALL:5>KH6AA<QSO_DATE:8:D>20200101<BAND:3>15m<MODE:2>CW", "110", {MixedW, CwW}},
    {"<CALL:5>KH6BB<QSO_DATE:8:D>20200101<TIME_ON:4>0000<BAND:3>10m<MODE:2>CW",
     "110",
     {MixedW, CwW}},
    // 5, 6: two QSOs on one day; the later record is the earlier QSO.
    {"<CALL:5>DL1AA<QSO_DATE:8:D>20200606<TIME_ON:4>1500<BAND:3>20m<MODE:3>SSB<QSL_RCVD:1>Y",
     "230",
     {MixedW, MixedC, PhoW, PhoC}},
    {"<CALL:5>DL2BB<qso_date:8>20200606<time_on:6>090000<band:3>20m<MODE:2>CW",
     "230",
     {MixedW, CwW}},
    // 7, 8: first worked on CW, later on SSB, which confirms.
    {"<CALL:5>JA1AA<QSO_DATE:8:D>20180101<TIME_ON:4>1000<BAND:3>20m<MODE:2>CW",
     "339",
     {MixedW, CwW}},
    {"<CALL:5>JA1AA<QSO_DATE:8:D>20220101<TIME_ON:4>1000<BAND:3>20m<MODE:3>SSB<QSL_RCVD:1>Y",
     "339",
     {MixedW, MixedC, PhoW, PhoC}},
};

struct HandWalk {
    LogStore store;
    TimelineSource source;
};

// How the sink of kLog's store is told: by hand in record order, or in the reverse (the
// sink must not care), or by the award count itself.
enum class Walk { HandMade, HandMadeReversed, AwardCount };

// Fills w with the store of kLog and a source holding one award with the columns MIXED, CW and
// PHO, whichever way the sink is told. A failed ASSERT in here only leaves this function, and the
// calling test goes on.
void walk(HandWalk& w, Walk how) {
    std::string text = "hand-made<EOH>\r\n";
    for (const Qso& q : kLog) {
        text += std::string(q.fields) + "<DXCC:3>" + q.dxcc + "<EOR>\r\n";
    }
    scanLogText(w.store, text);
    // Record numbers are used as indexes into kLog below, so the scan must give exactly one record
    // for each entry and none for the header.
    ASSERT_EQ(w.store.allQso.size(), kLog.size());
    if (how == Walk::AwardCount) {
        w.source = countAwardTimelines(w.store, Selection{}, WalkState{}, nullptr).tally;
        ASSERT_EQ(w.source.awards[0].title, "DXCC all-time");
        // The count gives more awards and columns than kLog describes. Cutting them down lets the
        // same expected table serve all three walks.
        w.source.awards.resize(1);
        w.source.awards[0].columns.resize(3);  // MIXED, CW, PHO: the columns kLog tells
        return;
    }
    w.source.awards = {dxccAward()};
    // The sink takes the stamps up front, one for each record of the store, and later looks them
    // up by record number.
    w.source.sink = FirstQsoSink(qsoStamps(w.store));
    std::vector<std::uint32_t> order(kLog.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // In reverse order record 4 is heard before record 3 with an equal stamp, so the sink must
    // replace a first by a lower record and not just keep what it heard first.
    if (how == Walk::HandMadeReversed) std::reverse(order.begin(), order.end());
    for (std::uint32_t r : order) {
        for (std::size_t t : kLog[r].tallies) w.source.sink.take(t, r, kLog[r].dxcc);
    }
}

// What one column of the hand-made log must give: noDate counts QSOs, while the two undated fields
// count values met only without a date.
struct Expected {
    std::size_t column;
    std::int64_t noDate;
    std::int64_t undatedWorked;
    std::int64_t undatedConfirmed;
    // year, new worked, new confirmed, worked, confirmed
    std::vector<std::vector<std::int64_t>> years;
    // value, first worked record, first confirmed record (-1: none)
    std::vector<std::tuple<std::string, int, int>> first;
};

// In MIXED, 2020 brings two new entities, 110 and 230, so worked goes from 2 to 4. Entity 230 is
// worked first by record 6 at 09:00 but confirmed by record 5 at 15:00 the same day. Entity 001
// has only the undated record 2, so it is missing from the years and makes up the undated counts.
TEST(TimelineTest, FirstWorkedAndConfirmedPerColumn) {
    const Expected cases[] = {
        {0,
         1,
         1,
         1,
         {{2018, 1, 0, 1, 0},
          {2019, 1, 0, 2, 0},
          {2020, 2, 1, 4, 1},
          {2021, 0, 1, 4, 2},
          {2022, 0, 1, 4, 3}},
         {{"339", 7, 8}, {"291", 0, 1}, {"110", 3, -1}, {"230", 6, 5}}},
        {1,
         0,
         0,
         0,
         {{2018, 1, 0, 1, 0}, {2019, 0, 0, 1, 0}, {2020, 2, 0, 3, 0}, {2021, 1, 1, 4, 1}},
         {{"339", 7, -1}, {"110", 3, -1}, {"230", 6, -1}, {"291", 1, 1}}},
        {2,
         1,
         1,
         1,
         {{2019, 1, 0, 1, 0}, {2020, 1, 1, 2, 1}, {2021, 0, 0, 2, 1}, {2022, 1, 1, 3, 2}},
         {{"291", 0, -1}, {"230", 5, 5}, {"339", 8, 8}}},
    };
    for (Walk how : {Walk::HandMade, Walk::HandMadeReversed, Walk::AwardCount}) {
        HandWalk w;
        walk(w, how);
        const TimelineAward& award = w.source.awards[0];
        for (const Expected& e : cases) {
            SCOPED_TRACE(award.columns[e.column].head + " walk " +
                         std::to_string(static_cast<int>(how)));
            const Timeline t = buildTimeline(w.store, w.source.sink, award, e.column);
            EXPECT_EQ(t.column, award.columns[e.column].head);
            EXPECT_EQ(t.noDate, e.noDate);
            EXPECT_EQ(t.undatedWorked, e.undatedWorked);
            EXPECT_EQ(t.undatedConfirmed, e.undatedConfirmed);
            // Flattened to plain numbers so that one comparison covers the whole list, including
            // years with nothing new, such as 2021 with 0 new worked in MIXED.
            std::vector<std::vector<std::int64_t>> years;
            for (const TimelineYear& y : t.years) {
                years.push_back({y.year, y.newWorked, y.newConfirmed, y.worked, y.confirmed});
            }
            EXPECT_EQ(years, e.years);
            std::vector<std::tuple<std::string, int, int>> first;
            for (const TimelineValue& v : t.first) {
                // The list is compared in order: by the stamp of the first worked QSO, not by
                // value, which puts 339 of 2018 ahead of 291 of 2019. An absent confirmation
                // becomes -1.
                first.emplace_back(v.value, static_cast<int>(v.worked.record),
                                   v.confirmed ? static_cast<int>(v.confirmed->record) : -1);
            }
            EXPECT_EQ(first, e.first);
        }
    }
}

// The totals include values met only without a date: MIXED has 4 entities in its last year plus
// 001, which makes 5 worked, and 3 plus 1 confirmed.
TEST(TimelineTest, TotalsAreTheAwardTableCounts) {
    HandWalk w;
    walk(w, Walk::HandMade);
    const TimelineAward award = dxccAward();
    // Distinct entities each tally took, as the award table counts them.
    for (std::size_t c = 0; c < award.columns.size(); ++c) {
        const Timeline t = buildTimeline(w.store, w.source.sink, award, c);
        EXPECT_EQ(t.workedTotal(),
                  static_cast<std::int64_t>(w.source.sink.values(award.columns[c].worked).size()));
        EXPECT_EQ(t.confirmedTotal(), static_cast<std::int64_t>(
                                          w.source.sink.values(award.columns[c].confirmed).size()));
    }
}

// On generated logs, for every award and column and both kinds of selection: the last
// year's totals plus the values met only without a date are the award table's counts, and
// each dated value is listed once, by its first QSO.
TEST(TimelineTest, EveryColumnAddsUpToTheAwardCount) {
    for (std::uint64_t seed : {1u, 7u}) {
        LogOptions options;
        options.records = 3000;
        options.seed = seed;
        LogGenerator generator(options);
        std::string text;
        // nextLine refills line and returns false at the end of the log, which ends the loop.
        for (std::string line; generator.nextLine(line);) text += line;
        LogStore store;
        scanLogText(store, text);
        const std::vector<QsoStamp> stamps = qsoStamps(store);
        const auto undated = std::count_if(stamps.begin(), stamps.end(),
                                           [](const QsoStamp& s) { return !s.dated(); });
        // Without undated QSOs the checks on noDate and on undated values would pass without
        // testing anything.
        ASSERT_GT(undated, 0) << "the generated log should have QSOs without a date";

        // back() needs a non-empty operator list, so the generated log must name at least one
        // operator.
        const std::string someOperator = store.operatorList.entries().back();
        for (const Selection& selection :
             {Selection{}, Selection::fromOperatorItem(someOperator)}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " " + selection.operatorItem());
            // Both walks start from the same non-empty state, so their states afterwards can be
            // compared: the timeline walk must carry the state on just as the award count does.
            const WalkState before{"QA1XYZ", "", ""};
            const Walked<AwardTally> counted = countAwards(store, selection, before);
            const Walked<TimelineSource> timelines =
                countAwardTimelines(store, selection, before, nullptr);
            EXPECT_EQ(timelines.after, counted.after);
            const MoreAwardsTally more = moreAwardsBeside(store, selection, before, counted.tally);
            // The loops below index both the awards and the results of buildTimelines up to this
            // constant, so a wrong size has to stop the test here.
            ASSERT_EQ(timelines.tally.awards.size(), kProgressAwardCount);
            // Every column at once, as one column reads them: with the lines read on the
            // same threads, and with the lines read before.
            const std::vector<std::vector<Timeline>> all = buildTimelines(store, timelines.tally);
            ASSERT_EQ(all.size(), kProgressAwardCount);
            // firstQsoRecords sets up the parts and readFirstQsoPart fills one part at a time.
            // Every part has to be read before buildTimeline is given the lines.
            FirstQsoLines readBefore = firstQsoRecords(timelines.tally.sink);
            for (std::size_t part = 0; part < readBefore.parts.size(); ++part) {
                readFirstQsoPart(store, readBefore, part);
            }
            // Checked for All only, since one operator's QSOs may fill fewer parts.
            if (selection.allOperators()) {
                ASSERT_GT(readBefore.parts.size(), 2u) << "the lines fill more than one part";
            }
            std::size_t reached = 0;  // columns with a value worked
            for (std::size_t a = 0; a < kProgressAwardCount; ++a) {
                const TimelineAward& award = timelines.tally.awards[a];
                for (std::size_t c = 0; c < award.columns.size(); ++c) {
                    SCOPED_TRACE(award.title + " " + award.columns[c].head);
                    const Timeline t = buildTimeline(store, timelines.tally.sink, award, c);
                    ASSERT_EQ(all[a].size(), award.columns.size());
                    EXPECT_TRUE(all[a][c] == t);
                    EXPECT_TRUE(buildTimeline(store, timelines.tally.sink, award, c,
                                              &readBefore) == t);
                    // The award table's counts, and the More awards window's after them.
                    std::int64_t worked = 0;
                    std::int64_t confirmed = 0;
                    // Awards are numbered with the award table's first and the More awards
                    // window's after them, so the offset is taken off before the cast to
                    // MoreAward.
                    if (a < kAwardTableProgressCount) {
                        worked = tallyAt(counted.tally, award.columns[c].worked).count();
                        confirmed = tallyAt(counted.tally, award.columns[c].confirmed).count();
                    } else {
                        const MoreAwardCount& m =
                            more[static_cast<MoreAward>(a - kAwardTableProgressCount)];
                        worked = m.count(c, MoreAwardCount::kWorked);
                        confirmed = m.count(c, MoreAwardCount::kConfirmed);
                    }
                    EXPECT_EQ(t.workedTotal(), worked);
                    EXPECT_EQ(t.confirmedTotal(), confirmed);
                    reached += worked > 0 ? 1 : 0;
                    // Each dated value is listed once, so the length of the list equals the
                    // running total of the last year. An award column without dated QSOs has no
                    // years, and calling back() on them would be undefined.
                    ASSERT_EQ(static_cast<std::int64_t>(t.first.size()),
                              t.years.empty() ? 0 : t.years.back().worked);
                    for (std::size_t i = 1; i < t.first.size(); ++i) {
                        // Equal stamps are allowed: two values can have their first QSO in the
                        // same second, or even in the same record.
                        EXPECT_LE(t.first[i - 1].worked.stamp.key(), t.first[i].worked.stamp.key());
                    }
                    for (std::size_t y = 1; y < t.years.size(); ++y) {
                        // Years run without gaps, so a year with no new value still gets a row and
                        // its running total equals the year before.
                        EXPECT_EQ(t.years[y].year, t.years[y - 1].year + 1);
                        EXPECT_EQ(t.years[y].worked, t.years[y - 1].worked + t.years[y].newWorked);
                    }
                }
            }
            // Every record is in DXCC all-time MIXED.
            if (selection.allOperators()) {
                // Guards against a generated log that leaves most columns at zero, where the
                // comparisons above would hold trivially.
                EXPECT_GT(reached, 90u) << "the generated log reaches too few columns";
                const TimelineAward& dxcc = timelines.tally.awards[0];
                EXPECT_EQ(buildTimeline(store, timelines.tally.sink, dxcc, 0).noDate, undated);
            }
        }
    }
}

// Follows the first QSOs of the hand-made log into the texts the window shows. Call, band and mode
// come from the line of the first worked record: entity 230 shows DL2BB, whose fields are written
// in lower case, and not DL1AA from earlier in the log.
TEST(TimelineTest, FirstQsoAsTheRecordWroteIt) {
    HandWalk w;
    walk(w, Walk::HandMade);
    const TimelineAward award = dxccAward();
    const Timeline mixed = buildTimeline(w.store, w.source.sink, award, 0);
    // The time cell shows seconds only where the record had them: 09:00:00 for record 6, but 00:00
    // for record 3, which has no time at all. Entity 110 was never confirmed, so its last cell
    // stays empty.
    const GridText values = timelineValueGrid(mixed, award);
    const GridText expected = {
        {"Entity", "Name", "First worked", "Time", "Call", "Band", "Mode", "First confirmed"},
        {"339", "", "2018-01-01", "10:00", "JA1AA", "20m", "CW", "2022-01-01"},
        {"291", "United States", "2019-05-01", "12:00", "W1AW", "20m", "SSB", "2021-03-02"},
        {"110", "", "2020-01-01", "00:00", "KH6AA", "15m", "CW", ""},
        {"230", "", "2020-06-06", "09:00:00", "DL2BB", "20m", "CW", "2020-06-06"},
    };
    EXPECT_EQ(values, expected);
    EXPECT_EQ(
        timelineYearGrid(mixed)[0],
        (std::vector<std::string>{"Year", "New worked", "New confirmed", "Worked", "Confirmed"}));
    // Row 0 is the head, so row 3 is the third year, 2020.
    EXPECT_EQ(timelineYearGrid(mixed)[3], (std::vector<std::string>{"2020", "2", "1", "4", "1"}));
    EXPECT_EQ(noDateText(mixed, award),
              "No date: 1 QSO without a usable QSO_DATE; 1 entity worked and 1 confirmed only on "
              "them");
    // The CW column has no undated QSO, so there is no note to show.
    EXPECT_EQ(noDateText(buildTimeline(w.store, w.source.sink, award, 1), award), "");

    const TimelineChart chart = timelineChart(mixed);
    EXPECT_EQ(chart.bars.rowLabels,
              (std::vector<std::string>{"2018", "2019", "2020", "2021", "2022"}));
    // The bars hold each year's new worked and new confirmed, here 2 and 1 for 2020; the lines
    // hold the running totals, 4 and 3 for 2022.
    EXPECT_EQ(chart.bars.counts[2], (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(chart.lines.counts[4], (std::vector<std::int64_t>{4, 3}));
}

// Three undated QSOs with two distinct values: noDate counts the QSOs, 3, and undatedWorked the
// values, 2. The worked total is then made up of undated values alone.
TEST(TimelineTest, NothingDatedHasNoYears) {
    LogStore store;
    scanLogText(store, "<CALL:4>W1AW<DXCC:3>291<EOR>\r\n<CALL:4>K1AB<DXCC:3>291<EOR>\r\n");
    FirstQsoSink sink(qsoStamps(store));
    sink.take(MixedW, 0, "291");
    sink.take(MixedW, 1, "291");
    // A record past the stamps counts as one without a date.
    sink.take(MixedW, 7, "001");
    const Timeline t = buildTimeline(store, sink, dxccAward(), 0);
    EXPECT_TRUE(t.years.empty());
    EXPECT_TRUE(t.first.empty());
    EXPECT_EQ(t.noDate, 3);
    EXPECT_EQ(t.undatedWorked, 2);
    EXPECT_EQ(t.workedTotal(), 2);
    EXPECT_EQ(t.confirmedTotal(), 0);
}

// The rows 5 and 05 are equal as numbers and keep their incoming order in both directions.
// Descending turns numbers and texts around, so EU comes first, but leaves empty cells at the end.
TEST(TimelineTest, SortedRowsKeepTheirHead) {
    struct Case {
        std::vector<std::string> cells;
        bool descending;
        std::vector<std::string> sorted;
    } cases[] = {
        // Numbers by value, before texts; empty cells last either way.
        {{"15", "5", "", "05", "EU"}, false, {"5", "05", "15", "EU", ""}},
        {{"15", "5", "", "05", "EU"}, true, {"EU", "15", "5", "05", ""}},
        {{"2021-03-02", "2019-12-31", ""}, false, {"2019-12-31", "2021-03-02", ""}},
        {{"b"}, false, {"b"}},
    };
    for (const Case& c : cases) {
        // Row 0 is the head and must stay on top. The second column holds the incoming position,
        // so rows differ even where their sort cells are equal.
        GridText grid{{"head", "order"}};
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            grid.push_back({c.cells[i], std::to_string(i)});
        sortGridRows(grid, 0, c.descending);
        std::vector<std::string> sorted;
        // Starts at 1 to leave out the head, which is checked separately.
        for (std::size_t r = 1; r < grid.size(); ++r) sorted.push_back(grid[r][0]);
        EXPECT_EQ(grid[0][0], "head");
        EXPECT_EQ(sorted, c.sorted);
    }
}

TEST(FirstQsoSinkTest, ShortAndLongValuesAreKeptApart) {
    // Record 1 is the earlier QSO, so each value must end with record 1 although it hears of
    // record 0 first.
    FirstQsoSink sink({readQsoStamp("<QSO_DATE:8>20200101"), readQsoStamp("<QSO_DATE:8>20190101")});
    // Values around the packed size, an empty one and one with a zero byte.
    const std::string values[] = {
        "", "5", "05", "1234567", "12345678", "CA,Los Angeles", std::string("5\0", 2)};
    for (const std::string& v : values) {
        sink.take(0, 0, v);
        sink.take(0, 1, v);
    }
    // All seven values must stay distinct: 5, 05 and a 5 followed by a zero byte differ only in
    // length or padding, which a packed form could easily mix up.
    ASSERT_EQ(sink.values(0).size(), std::size(values));
    for (const std::string& v : values) {
        const std::optional<FirstQsoSink::ValueFirst> f = sink.find(0, v);
        ASSERT_TRUE(f.has_value()) << v;
        EXPECT_EQ(f->value, v);
        EXPECT_EQ(f->record, 1u) << v;
    }
    // A value that was never told must not be found, even though it is the beginning of two that
    // were. The same goes for a tally that was never told.
    EXPECT_FALSE(sink.find(0, "123456").has_value());
    EXPECT_FALSE(sink.find(3, "5").has_value());
    EXPECT_TRUE(sink.values(3).empty());
}

// 700 values in one tally, each told by two or three records, so the sink has to keep finding
// values while its storage grows.
TEST(FirstQsoSinkTest, ManyValuesOfOneTally) {
    std::vector<QsoStamp> stamps(2000);
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        stamps[i].date = 20000101 + static_cast<std::uint32_t>(i % 28);
    }
    FirstQsoSink sink(stamps);
    for (std::uint32_t r = 0; r < 2000; ++r) sink.take(0, r, std::to_string(r % 700));
    ASSERT_EQ(sink.values(0).size(), 700u);
    for (int v = 0; v < 700; ++v) {
        const std::optional<FirstQsoSink::ValueFirst> f = sink.find(0, std::to_string(v));
        ASSERT_TRUE(f.has_value());
        // Of records v, v+700, v+1400 the one on the earliest day of the month.
        std::uint32_t best = static_cast<std::uint32_t>(v);
        // The strict comparison leaves the lowest record in place when dates are equal. Records 5,
        // 705 and 1405 all fall on the 6th, so value 5 must give record 5.
        for (std::uint32_t r = v; r < 2000; r += 700) {
            if (stamps[r].date < stamps[best].date) best = r;
        }
        EXPECT_EQ(f->record, best) << v;
    }
}

// Told a group of tallies at once or tally by tally, in order or not, by one sink or by
// two merged: the same firsts, undated counts and last years.
TEST(FirstQsoSinkTest, GroupsTellWhatSingleTalliesTell) {
    // The position is the record number. Record 0 has no date, and records 2 and 4 have equal keys
    // although only record 4 states a time.
    const std::vector<QsoStamp> stamps = {
        {},
        readQsoStamp("<QSO_DATE:8>20200101<TIME_ON:4>1200"),
        readQsoStamp("<QSO_DATE:8>20190101"),
        readQsoStamp("<QSO_DATE:8>20210101"),
        readQsoStamp("<QSO_DATE:8>20190101<TIME_ON:6>000000"),  // the time of record 2
        readQsoStamp("<QSO_DATE:8>20180101"),
    };
    // Bits the walk never tells of are marked in one group, not in the other.
    RecordSink::TallyNumbers groupA{};
    groupA.fill(RecordSink::kNoTally);
    groupA[0] = 10;
    groupA[1] = 11;
    groupA[2] = 12;
    RecordSink::TallyNumbers groupB{};
    // Two groups can feed one tally: bit 2 of groupA and bit 0 of groupB both mean tally 12, and
    // what they tell must end up in the same first.
    groupB[0] = 12;  // also in groupA
    groupB[1] = 13;
    // One call of takeEach: each set bit b of bits names the tally group[b], and all those tallies
    // hear the same record and value.
    struct Told {
        const RecordSink::TallyNumbers* group;
        std::uint64_t bits;
        std::uint32_t record;
        std::string value;
    };
    const std::vector<Told> told = {
        {&groupA, 0b011, 0, "X"},  // heard without a date first
        {&groupA, 0b011, 1, "X"},
        {&groupA, 0b111, 3, "X"},  // later than every first but new in 12
        {&groupB, 0b11, 4, "X"},
        {&groupA, 0b001, 2, "X"},
        {&groupB, 0b01, 2, "X"},  // the time of record 4: the lower record
        {&groupA, 0b010, 5, "Y"},
        {&groupA, 0b100, 0, "Y"},
    };
    struct Expected {
        std::size_t tally;
        std::string value;
        std::uint32_t record;
        std::uint32_t undated;
    };
    // Tally 12 hears X from records 3, 4 and 2: record 3 is later, 4 and 2 tie, so the lower
    // record 2 stays. It hears Y only from the undated record 0, so Y is kept with no record and
    // an undated count of 1.
    const Expected expected[] = {
        {10, "X", 2, 1},
        {11, "X", 1, 1},
        {12, "X", 2, 0},
        {13, "X", 4, 0},
        {11, "Y", 5, 0},
        {12, "Y", FirstQsoSink::kNoRecord, 1},
    };
    const std::pair<std::size_t, int> lastYears[] = {{10, 2021}, {11, 2021}, {12, 2021}, {13, 2019}};

    // The list is taken by value, so turning it round leaves told as it is for the next way.
    auto tellAll = [&](FirstQsoSink& sink, std::vector<Told> list, bool reversed, bool oneByOne) {
        if (reversed) std::reverse(list.begin(), list.end());
        for (const Told& t : list) {
            if (!oneByOne) {
                sink.takeEach(t.bits, *t.group, t.record, t.value);
                continue;
            }
            // b &= b - 1 clears the lowest set bit, so 0b111 visits bits 0, 1 and 2 and stops at
            // zero.
            for (std::uint64_t b = t.bits; b != 0; b &= b - 1) {
                sink.take((*t.group)[std::countr_zero(b)], t.record, t.value);
            }
        }
    };
    // Ways 0 and 1 tell whole groups, 2 and 3 tally by tally, 4 and 5 two merged halves of which
    // one is told by groups and the other singly. Odd ways run backwards.
    for (int how = 0; how < 6; ++how) {
        SCOPED_TRACE("way " + std::to_string(how));
        const bool reversed = how % 2 == 1;
        FirstQsoSink sink(stamps);
        if (how < 4) {
            tellAll(sink, told, reversed, how >= 2);
        } else {
            // Halves heard apart, then merged.
            const auto half = told.begin() + static_cast<std::ptrdiff_t>(told.size() / 2);
            FirstQsoSink later(stamps);
            tellAll(sink, {told.begin(), half}, reversed, how == 5);
            tellAll(later, {half, told.end()}, reversed, how == 4);
            // The merge must replace firsts, settle ties and add values: in tally 12, record 4
            // sits in the first half and the equal record 2 in the second, and Y is told only in
            // the second.
            sink.merge(later);
        }
        for (const Expected& e : expected) {
            const std::optional<FirstQsoSink::ValueFirst> f = sink.find(e.tally, e.value);
            ASSERT_TRUE(f.has_value()) << e.tally << " " << e.value;
            EXPECT_EQ(f->record, e.record) << e.tally << " " << e.value;
            EXPECT_EQ(f->undated, e.undated) << e.tally << " " << e.value;
            // kNoRecord is not an index into stamps, so a value without a dated QSO must not reach
            // the lookup.
            if (f->dated()) {
                EXPECT_EQ(f->stamp, stamps[f->record]);
            }
        }
        EXPECT_FALSE(sink.find(10, "Y").has_value());
        // A value with only undated QSOs is still listed, so tally 12 has both X and Y.
        EXPECT_EQ(sink.values(12).size(), 2u);
        for (const auto& [tally, year] : lastYears) EXPECT_EQ(sink.lastYear(tally), year) << tally;
    }
}

// A long run of calls as a walk makes them, in groups that share tallies and tally by
// tally, with equal stamps, undated records, records past the stamps, years up and down,
// and values of every length around the packed size, in time order or not: the sink, whole
// or heard in pieces merged in any pairing, tells what a plain count of the calls tells.
TEST(FirstQsoSinkTest, AgreesWithAPlainCountOfTheCalls) {
    // The fixed seed makes every run use the same calls, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<QsoStamp> stamps(600);
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        // Leaves records 3, 10, 17 and so on undated; the extra take() of record 3 further down
        // relies on this.
        if (i % 7 == 3) continue;  // no date
        // Gives 1 to 3 January of 1990 to 1996, for example 19920000 + 101 + 2 = 19920103. With
        // two possible times that is 42 different stamps for over 500 dated records, so ties are
        // frequent.
        stamps[i].date = (1990 + static_cast<std::uint32_t>(random() % 7)) * 10000 + 101 +
                         static_cast<std::uint32_t>(random() % 3);
        stamps[i].time = static_cast<std::uint32_t>(random() % 2) * 1200;
    }
    // The unordered pass has to come first, because the second one rewrites stamps in place.
    for (const bool inTimeOrder : {false, true}) {
        SCOPED_TRACE(inTimeOrder ? "in time order" : "out of order");
        if (inTimeOrder) {
            // The usual log: the dated records' stamps rising, the undated ones where they were.
            std::vector<QsoStamp> dated;
            for (const QsoStamp& st : stamps) {
                if (st.dated()) dated.push_back(st);
            }
            std::sort(dated.begin(), dated.end(),
                      [](const QsoStamp& x, const QsoStamp& y) { return x.key() < y.key(); });
            auto next = dated.begin();
            // There are exactly as many sorted stamps as dated places, so next cannot run past the
            // end, and undated records keep their positions.
            for (QsoStamp& st : stamps) {
                if (st.dated()) st = *next++;
            }
        }
        const std::uint32_t records = 620;  // the last 20 past the stamps
        const std::string values[] = {"",
                                      "A",
                                      "AB",
                                      "ABC",
                                      "ABCD",
                                      "ABCDE",
                                      "ABCDEF",
                                      "ABCDEFG",
                                      "ABCDEFGH",
                                      "BACD",
                                      "BA",
                                      "CA,Los Angeles",
                                      std::string("A\0", 2),
                                      std::string("ABC\0", 4)};
        RecordSink::TallyNumbers groupA{};
        groupA.fill(RecordSink::kNoTally);
        for (std::uint16_t b = 0; b < 6; ++b) groupA[b] = b;
        // Bit 3 has no tally in this group and kBitsA leaves it out, so tally 3 stays empty
        // throughout. That is checked at the end.
        groupA[3] = RecordSink::kNoTally;
        RecordSink::TallyNumbers groupB{};
        groupB.fill(RecordSink::kNoTally);
        // Tallies 4 and 5 are also in groupA, and 9 is also told by single take() calls, so the
        // firsts of one tally come in by different routes.
        for (std::uint16_t b = 10; b < 16; ++b) groupB[b] = b - 6;  // tallies 4..9
        constexpr std::uint64_t kBitsA = 0b110111;
        constexpr std::uint64_t kBitsB = std::uint64_t{0b111111} << 10;
        constexpr std::size_t kTallies = 12;  // 9, 10 and 11 also one by one

        struct Call {
            const RecordSink::TallyNumbers* group;  // null: take() of tally
            std::uint64_t bits;
            std::size_t tally;
            std::uint32_t record;
            std::string value;
        };
        std::vector<Call> calls;
        for (std::uint32_t r = 0; r < records; ++r) {
            for (std::uint32_t n = 1 + random() % 3; n > 0; --n) {
                const std::string& value = values[random() % std::size(values)];
                switch (random() % 3) {
                    case 0: {
                        // Tally 2 only before 1995: its years go up and down below the others'.
                        const bool early =
                            r < stamps.size() && stamps[r].dated() && stamps[r].year() < 1995;
                        // The | 1 makes sure at least tally 0 is told. The mask ~4u clears bit 2,
                        // which is tally 2, unless the record is dated before 1995.
                        calls.push_back({&groupA, ((random() & kBitsA) | 1) & (early ? ~0u : ~4u),
                                         0, r, value});
                        break;
                    }
                    case 1:
                        calls.push_back({&groupB, (random() & kBitsB) | (1u << 15), 0, r, value});
                        break;
                    default:
                        calls.push_back({nullptr, 0, 9 + random() % 3, r, value});
                }
            }
        }

        // The starting key is the largest possible, so any dated QSO replaces it, and a value
        // heard only without a date keeps kNoRecord.
        struct First {
            std::uint64_t key = ~std::uint64_t{0};
            std::uint32_t record = FirstQsoSink::kNoRecord;
            std::uint32_t undated = 0;
        };
        std::map<std::size_t, std::map<std::string, First>> plain;
        std::map<std::size_t, int> lastYear;
        // The reference answer, by the plain rule: the smallest key wins, then the lowest record.
        // Undated records and those past the stamps only raise the undated count and leave the
        // last year alone.
        auto count = [&](std::size_t tally, const Call& c) {
            First& f = plain[tally][c.value];
            const QsoStamp stamp = c.record < stamps.size() ? stamps[c.record] : QsoStamp{};
            if (!stamp.dated()) {
                ++f.undated;
                return;
            }
            if (stamp.key() < f.key || (stamp.key() == f.key && c.record < f.record)) {
                f.key = stamp.key();
                f.record = c.record;
            }
            lastYear[tally] = std::max(lastYear[tally], stamp.year());
        };
        for (const Call& c : calls) {
            if (c.group == nullptr) count(c.tally, c);
            // Single calls carry bits 0, so this loop does nothing for them and no call is counted
            // twice.
            for (std::uint64_t b = c.bits; b != 0; b &= b - 1)
                count((*c.group)[std::countr_zero(b)], c);
        }

        // Tells the sink the calls whose record is in the range from (included) to to (not
        // included), in the order they were made.
        auto tell = [&](FirstQsoSink& sink, std::uint32_t from, std::uint32_t to) {
            for (const Call& c : calls) {
                if (c.record < from || c.record >= to) continue;
                if (c.group == nullptr) {
                    sink.take(c.tally, c.record, c.value);
                } else {
                    sink.takeEach(c.bits, *c.group, c.record, c.value);
                }
            }
        };
        // Pieces of the records, merged neighbours first or one after the other into the
        // first; or as the timeline merges two walks' pieces, the second walk's tallies
        // numbered from kOther on.
        constexpr std::size_t kOther = 100;
        enum class Merged { InPairs, InARow, TwoWalks };
        // All sinks share one stamp cache, as the pieces of a walk do, and the merge of two walks
        // is handed the same one.
        const auto cache = std::make_shared<QsoStampCache>(stamps);
        for (const std::size_t pieces : {1, 2, 3, 5, 8}) {
            for (const Merged how : {Merged::InPairs, Merged::InARow, Merged::TwoWalks}) {
                SCOPED_TRACE(std::to_string(pieces) + " pieces, way " +
                             std::to_string(static_cast<int>(how)));
                const std::size_t walks = how == Merged::TwoWalks ? 2 : 1;
                std::vector<FirstQsoSink> sinks;
                // For two walks the first walk's pieces come first, then the second's. With 3
                // pieces, sinks 1 and 4 hear the same records, the latter under tallies from 100
                // on.
                for (std::size_t k = 0; k < walks * pieces; ++k) {
                    const std::size_t piece = k % pieces;
                    // The reference holds only until the next emplace_back, which may move the
                    // sinks, so it is used within this round alone.
                    FirstQsoSink& sink = sinks.emplace_back(cache, k < pieces ? 0 : kOther);
                    // A value (undated, of a tally not looked at) that numbers the first
                    // walk's values apart from the second's.
                    if (walks == 2 && k < pieces) sink.take(50, 3, "heard by one walk only");
                    // Neighbouring ranges share their bound, so no record is lost or told twice: 3
                    // pieces give 0 to 206, 206 to 413 and 413 to 620.
                    tell(sink, static_cast<std::uint32_t>(records * piece / pieces),
                         static_cast<std::uint32_t>(records * (piece + 1) / pieces));
                }
                if (how == Merged::TwoWalks) {
                    mergeTimelineSinks(sinks, walks, cache);
                } else if (how == Merged::InPairs) {
                    // The step doubles until everything is in sink 0. With 5 pieces: 1 into 0 and
                    // 3 into 2, then 2 into 0, then 4 into 0. The bound k + step skips a piece
                    // without a partner.
                    for (std::size_t step = 1; step < pieces; step *= 2) {
                        for (std::size_t k = 0; k + step < pieces; k += 2 * step) {
                            sinks[k].merge(sinks[k + step]);
                        }
                    }
                } else {
                    for (std::size_t k = 1; k < pieces; ++k) sinks[0].merge(sinks[k]);
                }
                const FirstQsoSink& sink = sinks[0];

                std::set<std::uint32_t> firsts;
                // Two walks are checked against the same reference, as both heard the same calls:
                // told 13 is tally 1, heard under number 101.
                for (std::size_t told = 0; told < walks * kTallies; ++told) {
                    const std::size_t tally = told % kTallies;
                    const std::size_t heard = told < kTallies ? tally : kOther + tally;
                    const std::map<std::string, First>& expected = plain[tally];
                    const std::vector<FirstQsoSink::ValueFirst> values = sink.values(heard);
                    // Equal sizes, together with finding each value below, show that the sink has
                    // neither lost nor invented a value.
                    ASSERT_EQ(values.size(), expected.size()) << heard;
                    for (const FirstQsoSink::ValueFirst& v : values) {
                        const auto it = expected.find(v.value);
                        ASSERT_NE(it, expected.end()) << heard << " " << v.value;
                        EXPECT_EQ(v.record, it->second.record) << heard << " " << v.value;
                        EXPECT_EQ(v.undated, it->second.undated) << heard << " " << v.value;
                        if (v.dated()) {
                            EXPECT_EQ(v.stamp, stamps[v.record]);
                            firsts.insert(v.record);
                        }
                        const std::optional<FirstQsoSink::ValueFirst> found =
                            sink.find(heard, v.value);
                        ASSERT_TRUE(found.has_value());
                        EXPECT_EQ(found->record, v.record);
                    }
                    // A tally that heard nothing has no entry in lastYear, so the map gives 0, and
                    // the sink must answer 0 too.
                    EXPECT_EQ(sink.lastYear(heard), lastYear[tally]) << heard;
                }
                EXPECT_FALSE(sink.find(3, "A").has_value());
                // The set is sorted and free of duplicates, so firstRecords must list each first
                // record once in rising order. The undated value in tally 50 adds nothing to it.
                EXPECT_EQ(sink.firstRecords(),
                          std::vector<std::uint32_t>(firsts.begin(), firsts.end()));
            }
        }
    }
}

}  // namespace
}  // namespace tallyrig
