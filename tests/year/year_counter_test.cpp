/*
 * Checks the year count from log text to the finished grids. Most tests build records with qso,
 * scan them into a LogStore, count one year through countFor and compare the band, mode and worked
 * grids or the raw counters. A walk state goes into each count and comes out changed, because an
 * undated record takes the year of the one before it; tests that don't care start from the store's
 * own state. Separate tests cover the entity list, which is searched as text, the zone list, which
 * compares whole entries, and the sink that hears which records raised each tally.
 */
#include "year/year_counter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/log_scanner.h"
#include "tests/support/heard_records.h"

namespace tallyrig {
namespace {

constexpr const char* kHeader = "ADIF export<EOH>\r\n";

// One record of allQso: a CALL and a DXCC field, then the given fields.
std::string qso(const std::string& fields, const char* dxcc = "<DXCC:3>291") {
    // The entity field is there by default because a record without one is left out of the count.
    // A test that needs another entity passes its own DXCC field.
    return std::string("<CALL:4>QA1A") + dxcc + fields + "<EOR>\r\n";
}

struct Counted {
    YearTally tally;
    // Band grid, mode grid and worked grid, in that order; each has its headings in row 0 and
    // column 0.
    std::array<GridText, 3> grids;
};

// Counts year from walk and leaves in walk what the count hands on.
Counted countFor(const LogStore& store, const std::string& year, WalkState& walk) {
    Selection ofYear;
    ofYear.year = year;
    Walked<YearTally> counted = countYear(store, ofYear, walk);
    // The caller's state is replaced only now, after the walk, so a second call with the same
    // variable goes on where this one ended.
    walk = counted.after;
    Counted out;
    out.tally = std::move(counted.tally);
    // Formed from out.tally, since counted.tally has just been moved from.
    out.grids = yearGrids(out.tally);
    return out;
}

// Takes the state from the store on each call, so repeated counts all start alike.
Counted countFor(const LogStore& store, const std::string& year) {
    WalkState walk = store.loadedWalkState();
    return countFor(store, year, walk);
}

// Rows of the band count and continents in kYearContinentNames order.
enum : std::size_t { AF, AN, AS, EU, NA, OC, SA };
// Indexes into the counters, which have no heading: 20m is 5 here but row 6 in the grid.
constexpr std::size_t k20m = 5;
constexpr std::size_t k160m = 9;

// Each string must bring its own line end, as qso does, because the texts are simply joined.
Counted countLines(const std::vector<std::string>& lines, const std::string& year) {
    std::string text = kHeader;
    for (const auto& l : lines) text += l;
    LogStore store;
    scanLogText(store, text);
    return countFor(store, year);
}

// The band grid with "0" in every value cell.
GridText zeroBandGrid() {
    // Starts from the real headings, whose value cells are empty, and fills rows 1 to 13 and
    // columns 1 to 8, totals included.
    GridText g = yearHeaderGrids()[0];
    for (std::size_t r = 1; r < 14; ++r) {
        for (std::size_t c = 1; c < 9; ++c) g[r][c] = "0";
    }
    return g;
}

using Row = std::vector<std::string>;

TEST(YearCounter, ThreeQsosOfTheYearOn20m) {
    const Counted y = countLines(
        {
            qso("<QSO_DATE:8:D>20230301<BAND:3>20m<CONT:2>AF<MODE:2>CW"),
            qso("<QSO_DATE:8:D>20230302<BAND:3>20m<CONT:2>EU<MODE:3>FT8"),
            qso("<QSO_DATE:8:D>20230303<BAND:3>20m<CONT:2>EU<MODE:3>SSB<PROP_MODE:3>SAT"),
        },
        "2023");
    GridText expected = zeroBandGrid();
    expected[6][1] = "1";  // 20m AF
    expected[6][4] = "2";  // 20m EU
    expected[6][8] = "3";
    expected[11][4] = "1";  // SAT EU
    expected[11][8] = "1";
    expected[13][1] = "1";
    expected[13][4] = "3";
    // Four for three QSOs: the satellite one is in the 20m row and again in the SAT row.
    expected[13][8] = "4";
    EXPECT_EQ(y.grids[0], expected);
    EXPECT_EQ(y.grids[1], (GridText{{"", "CW", "DIG", "PHO", "Others", "Total"},
                                    {"QSOs", "1", "1", "1", "0", "3"}}));
    // All three records carry the default entity 291, and none has a CQZ field.
    EXPECT_EQ(y.grids[2], (GridText{{"", "DXCC", "WAZ"}, {"Workd", "1", "0"}}));
    EXPECT_EQ(y.tally.counters.counts[EU][k20m], 2);
    EXPECT_EQ(y.tally.counters.counts[EU][kYearSatRow], 1);
    EXPECT_EQ(y.tally.counters.grandTotal, 4);
}

TEST(YearCounter, HeadersBeforeCounting) {
    const auto grids = yearHeaderGrids();
    EXPECT_EQ(grids[0][0], (Row{"(QSOs)", "AF", "AN", "AS", "EU", "NA", "OC", "SA", "Total"}));
    Row column0;
    for (const Row& r : grids[0]) column0.push_back(r[0]);
    EXPECT_EQ(column0, (Row{"(QSOs)", "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m",
                            "160m", "SAT", "OtherBand", "Total"}));
    // Value cells stay blank until something is counted; a count that finds nothing shows "0"
    // instead.
    EXPECT_EQ(grids[0][5][3], "");
    EXPECT_EQ(grids[1], (GridText{{"", "CW", "DIG", "PHO", "Others", "Total"},
                                  {"QSOs", "", "", "", "", ""}}));
    EXPECT_EQ(grids[2], (GridText{{"", "DXCC", "WAZ"}, {"Workd", "", ""}}));
}

// Every continent and band lands in its own cell, and the chart reads the same counter.
TEST(YearCounter, EveryBandAndContinentHasItsOwnCell) {
    // In the order of the counter's band rows, so that index b names both the tag and the expected
    // row.
    const char* bandTags[] = {"<BAND:2>6m",  "<BAND:3>10m", "<BAND:3>12m", "<BAND:3>15m",
                              "<BAND:3>17m", "<BAND:3>20m", "<BAND:3>30m", "<BAND:3>40m",
                              "<BAND:3>80m", "<BAND:4>160m"};
    // Runs 70 separate one-record logs, so a QSO that lands in a wrong cell cannot be hidden by
    // another.
    for (std::size_t c = 0; c < kYearContinents; ++c) {
        for (std::size_t b = 0; b < kYearBands; ++b) {
            const std::string fields = std::string("<QSO_DATE:8:D>20230101") + bandTags[b] +
                                       "<CONT:2>" + std::string(kYearContinentNames[c]);
            const Counted y = countLines({qso(fields)}, "2023");
            GridText expected = zeroBandGrid();
            // The single QSO also shows in the Total column, 8, and below in the Total row, 13.
            expected[b + 1][c + 1] = expected[b + 1][8] = "1";
            expected[13][c + 1] = expected[13][8] = "1";
            ASSERT_EQ(y.grids[0], expected) << fields;
            ASSERT_EQ(y.tally.counters.counts[c][b], 1) << fields;
        }
    }
    // The last band and the last continent, where an index off by one would fall outside its range
    // or into a neighbour.
    const Counted y = countLines({qso("<QSO_DATE:8:D>20230101<BAND:4>160m<CONT:2>SA")}, "2023");
    EXPECT_EQ(y.tally.counters.counts[SA][k160m], 1);
    EXPECT_EQ(y.tally.counters.rowTotals[k160m], 1);
    EXPECT_EQ(y.tally.counters.continentTotals[SA], 1);
}

struct CellCase {
    const char* fields;                                      // after the date of 2023
    std::vector<std::pair<std::size_t, std::size_t>> cells;  // band grid cells that read 1
    std::size_t modeColumn;                                  // 1 CW, 2 DIG, 3 PHO, 4 Others
};

// Each case is one record, read by literal text. "20M" in capitals is no known band and goes to
// OtherBand, and so does a band named SAT, since only PROP_MODE raises the SAT row. Without a
// continent no band cell is raised, though the mode still counts. A later "<MODE:2>CW" wins over
// an earlier FT8, and a SUBMODE does not change the column.
TEST(YearCounter, EachRecordRaisesItsCells) {
    const CellCase cases[] = {
        {"<BAND:3>20M<CONT:2>EU<MODE:2>CW", {{12, 4}}, 1},
        {"<BAND:2>2m<PROP_MODE:3>SAT<CONT:2>EU<MODE:2>FM", {{12, 4}, {11, 4}}, 3},
        {"<BAND:3>20m<PROP_MODE:3>SAT<CONT:2>EU", {{6, 4}, {11, 4}}, 4},
        {"<BAND:2>2m<CONT:2>OC<MODE:3>SSB", {{12, 6}}, 3},
        {"<BAND:3>SAT<CONT:2>NA", {{12, 5}}, 4},
        {"<BAND:4>70cm<CONT:2>AS", {{12, 3}}, 4},
        {"<CONT:2>AN", {{12, 2}}, 4},
        {"<BAND:3>20m<MODE:2>CW", {}, 1},
        {"<BAND:3>20m<PROP_MODE:3>SAT", {}, 4},
        {"<BAND:3>40m<CONT:2>EU<MODE:3>FT8", {{8, 4}}, 2},
        {"<BAND:3>40m<CONT:2>EU<MODE:4>MFSK<SUBMODE:3>FT4", {{8, 4}}, 4},
        {"<BAND:3>40m<CONT:2>EU<MODE:2>AM", {{8, 4}}, 4},
        {"<MODE:3>PSK", {}, 2},
        {"<MODE:4>RTTY", {}, 2},
        {"<MODE:3>JT9", {}, 2},
        {"<MODE:4>JT65", {}, 2},
        {"<MODE:3>USB", {}, 4},
        {"<MODE:3>FT8<COMMENT:10><MODE:2>CW", {}, 1},
        {"<MODE:3>SSB<SUBMODE:4>RTTY", {}, 3},
        // The first of the seven continents in their fixed order, not in line order.
        {"<BAND:3>20m<CONT:2>SA<COMMENT:10><CONT:2>AF", {{6, 1}}, 4},
        // The first "<BAND:" is the band, wherever a band literal stands later.
        {"<BAND:3>80m<CONT:2>NA<COMMENT:11><BAND:3>20m", {{9, 5}}, 4},
        {"<BAND:3>20m<BAND:3>40m<CONT:2>NA", {{6, 5}}, 4},
    };
    for (const CellCase& c : cases) {
        const Counted y =
            countLines({qso(std::string("<QSO_DATE:8:D>20230101") + c.fields)}, "2023");
        GridText band = y.grids[0];
        for (const auto& [row, col] : c.cells) {
            EXPECT_EQ(band[row][col], "1") << c.fields << " row " << row << " col " << col;
            // Cleared once checked, so that the sweep below can ask for "0" in every cell without
            // listing exceptions.
            band[row][col] = "0";
        }
        // Every other cell of a continent column reads 0, the totals aside.
        for (std::size_t row = 1; row < 13; ++row) {
            for (std::size_t col = 1; col < 8; ++col) {
                EXPECT_EQ(band[row][col], "0") << c.fields << " row " << row << " col " << col;
            }
        }
        // Holds also for the cases with no band cell: mode, mode total and entity count for every
        // record of the year.
        EXPECT_EQ(y.grids[1][1][c.modeColumn], "1") << c.fields;
        EXPECT_EQ(y.grids[1][1][5], "1") << c.fields;
        EXPECT_EQ(y.grids[2][1][1], "1") << c.fields;
    }
}

// A satellite QSO is in its band and in SAT: the totals count it twice.
TEST(YearCounter, TotalsCountSatelliteQsosTwice) {
    // The first QSO raises OtherBand and SAT for EU, the second OtherBand for OC, and the third,
    // having no continent, raises no band cell.
    const Counted y = countLines(
        {
            qso("<QSO_DATE:8:D>20230101<BAND:2>2m<PROP_MODE:3>SAT<CONT:2>EU"),
            qso("<QSO_DATE:8:D>20230101<BAND:2>2m<CONT:2>OC"),
            qso("<QSO_DATE:8:D>20230101<BAND:3>20m"),
        },
        "2023");
    EXPECT_EQ(y.grids[0][12], (Row{"OtherBand", "0", "0", "0", "1", "0", "1", "0", "2"}));
    EXPECT_EQ(y.grids[0][11], (Row{"SAT", "0", "0", "0", "1", "0", "0", "0", "1"}));
    EXPECT_EQ(y.grids[0][13], (Row{"Total", "0", "0", "0", "2", "0", "1", "0", "3"}));
    // Equal to the band grid's 3 only by chance: here each QSO counts once, while there one counts
    // twice and one not at all.
    EXPECT_EQ(y.grids[1][1][5], "3");
}

TEST(YearCounter, RecordCountsForTheYearOfItsOwnDate) {
    const struct {
        // Order matters, as an undated record depends on the lines above it. In the case of four,
        // the first two belong to 2022 and the last two to 2023, which gives 2.
        std::vector<std::string> lines;
        const char* year;
        const char* total;  // MSFlexGrid2's total
    } cases[] = {
        {{qso("<QSO_DATE:8:D>20231231")}, "2023", "1"},
        {{qso("<QSO_DATE:8:D>20231231")}, "2024", "0"},
        {{qso("<QSO_DATE:8:D>20240101")}, "2023", "0"},
        // No date: the year of the record before it.
        {{qso("<QSO_DATE:8:D>20230601"), qso("<MODE:2>CW")}, "2023", "2"},
        {{qso("<QSO_DATE:8:D>20220601"), qso("<MODE:2>CW")}, "2023", "0"},
        {{qso("<QSO_DATE:8:D>20220601"), qso(""), qso("<QSO_DATE:8:D>20230101"), qso("")},
         "2023",
         "2"},
        // A date without the type indicator is no date.
        {{qso("<QSO_DATE:8:D>20220601"), qso("<QSO_DATE:8>20230101")}, "2023", "0"},
        {{qso("<QSO_DATE:8:D>20230601"), qso("<QSO_DATE:8>20220101")}, "2023", "2"},
        {{qso("<qso_date:8:d>20230601")}, "2023", "0"},
        // The year selector's first entry matches no record.
        {{qso("<QSO_DATE:8:D>20230601")}, "Year", "0"},
    };
    for (const auto& c : cases) {
        const Counted y = countLines(c.lines, c.year);
        // The mode total is read because it counts every record of the year, even these, which
        // have no band or continent.
        EXPECT_EQ(y.grids[1][1][5], c.total) << c.lines.back() << " in " << c.year;
    }
}

TEST(YearCounter, SkippedRecordAddsNoEntityOrZone) {
    // The record has an entity, a zone, a continent and a band, so any part of the count that ran
    // before the year check would show.
    const Counted y =
        countLines({qso("<QSO_DATE:8:D>20231231<CQZ:2>14<CONT:2>EU<BAND:3>20m")}, "2024");
    EXPECT_EQ(y.tally.yearDxccCount(), 0);
    EXPECT_EQ(y.tally.yearWazCount(), 0);
    EXPECT_EQ(y.grids[0], zeroBandGrid());
    EXPECT_EQ(y.grids[2][1], (Row{"Workd", "0", "0"}));
}

TEST(YearCounter, YearSlotCarriesOverBetweenWalks) {
    LogStore store;
    scanLogText(store, std::string(kHeader) + qso("<MODE:2>CW") + qso("<QSO_DATE:8:D>20230101") +
                           qso("<MODE:2>CW", "<DXCC:2>21"));
    // The first record has no date: it belongs to whatever year the slot holds.
    WalkState walk = store.loadedWalkState();
    // With 2022 in the slot, only the undated first record is of 2022. The second sets the slot to
    // 2023, and the third, undated, keeps it.
    walk.recordYear = "2022";
    walk.recordOperator = "QB9";
    EXPECT_EQ(countFor(store, "2022", walk).grids[1][1][5], "1");
    EXPECT_EQ(walk.recordYear, "2023");
    // Only counted records write this slot, while the year slot follows every dated record.
    EXPECT_EQ(walk.recordDxcc, "291") << "the last record counted was of 2022";
    EXPECT_EQ(walk.recordOperator, "QB9") << "the year walk reads no operator";
    // This walk starts from 2023, which the last one left.
    EXPECT_EQ(countFor(store, "2023", walk).grids[1][1][5], "3");
    EXPECT_EQ(walk.recordYear, "2023");
    EXPECT_EQ(walk.recordDxcc, "021");
    // A year with no QSO leaves the DXCC slot alone.
    walk.recordDxcc = "left";
    EXPECT_EQ(countFor(store, "1999", walk).grids[1][1][5], "0");
    EXPECT_EQ(walk.recordDxcc, "left");
}

TEST(YearCounter, DxccEntitiesAreThreeDigitCodes) {
    // Values are padded with zeros to three digits before they are compared, so 1 and 001 are one
    // entity, as are 21 and 021: five records, three entities.
    const Counted y = countLines(
        {
            qso("<QSO_DATE:8:D>20230101", "<DXCC:1>1"),
            qso("<QSO_DATE:8:D>20230101", "<DXCC:3>001"),
            qso("<QSO_DATE:8:D>20230101", "<DXCC:2>21"),
            qso("<QSO_DATE:8:D>20230101", "<DXCC:3>291"),
            qso("<QSO_DATE:8:D>20230101", "<DXCC:3>021"),
        },
        "2023");
    EXPECT_EQ(y.tally.yearDxccList.entries(), (std::vector<std::string>{"001", "021", "291"}));
    EXPECT_EQ(y.tally.yearDxccList.text(), "001\r\n021\r\n291\r\n");
    EXPECT_EQ(y.grids[2][1][1], "3");
}

// The DXCC list is searched as text: a code shorter or longer than three characters can
// be found inside another entry.
TEST(YearCounter, DxccListIsSearchedAsText) {
    // Order decides the outcome: "29" after "291" is found inside it, but "291" after "29" is new.
    // The separators are searched too, so "1\r\n" is found where "001" ends, and "\r\n0" where one
    // entry meets the next. An empty value is new only in an empty list, as any other text
    // contains it.
    const struct {
        std::vector<std::string> added;
        std::vector<std::string> entries;
    } cases[] = {
        {{"291", "291", "912"}, {"291", "912"}},
        {{"291", "29"}, {"291"}},
        {{"29", "291"}, {"29", "291"}},
        {{"1234", "234", "123", "001"}, {"1234", "001"}},
        {{"001", "1234", "234"}, {"001", "1234"}},
        {{"", "001", ""}, {"", "001"}},
        {{"001", ""}, {"001"}},
        {{"1\r\n0", "0"}, {"1\r\n0"}},
        {{"001", "1\r\n"}, {"001"}},
        {{"001", "002", "\r\n0"}, {"001", "002"}},
    };
    for (const auto& c : cases) {
        TextSearchTally list;
        // A plain copy of the list's text, kept beside the tally. The empty text needs its own
        // rule, because find would report an empty value as present even there.
        std::string text;
        for (const auto& v : c.added) {
            // The plain rule, against which the tally is checked.
            const bool isNew = text.empty() ? true : text.find(v) == std::string::npos;
            EXPECT_EQ(list.add(v), isNew) << v;
            if (isNew) text += v + "\r\n";
        }
        EXPECT_EQ(list.entries(), c.entries);
        EXPECT_EQ(list.text(), text);
    }
}

TEST(YearCounter, DxccCodesAreFoundInsideLongerEntries) {
    // 291 and 129 are both found inside "1291", but 912 is not. The complete two-digit 29 becomes
    // "029", which no entry contains, so it is added as the third.
    const Counted y = countLines(
        {
            qso("<QSO_DATE:8:D>20230101", "<DXCC:4>1291"),
            qso("<QSO_DATE:8:D>20230101", "<DXCC:3>291"),
            qso("<QSO_DATE:8:D>20230101", "<DXCC:3>129"),
            qso("<QSO_DATE:8:D>20230101", "<DXCC:3>912"),
            // A value cut by the end of the line is not padded, and is found in "1291".
            "<CALL:4>QA1A<QSO_DATE:8:D>20230101<DXCC:3>29\r\n",
            qso("<QSO_DATE:8:D>20230101", "<DXCC:2>29"),
        },
        "2023");
    EXPECT_EQ(y.tally.yearDxccList.entries(), (std::vector<std::string>{"1291", "912", "029"}));
}

TEST(YearCounter, ZonesAreWholeEntries) {
    // Zones are compared whole and unpadded: "4" is new after "14", "05" and "5" are two zones,
    // and 140 is taken although no such zone exists. A record without a CQZ field adds nothing,
    // while a zero length adds one empty entry, however often it comes.
    const Counted y = countLines(
        {
            qso("<QSO_DATE:8:D>20230101<CQZ:2>14"),
            qso("<QSO_DATE:8:D>20230101<CQZ:1>4"),
            qso("<QSO_DATE:8:D>20230101<CQZ:2>14"),
            qso("<QSO_DATE:8:D>20230101"),
            qso("<QSO_DATE:8:D>20230101<CQZ:2>05"),
            qso("<QSO_DATE:8:D>20230101<CQZ:1>5"),
            qso("<QSO_DATE:8:D>20230101<CQZ:3>140"),
            qso("<QSO_DATE:8:D>20230101<CQZ:3>140"),
            qso("<QSO_DATE:8:D>20230101<CQZ:0>"),
            qso("<QSO_DATE:8:D>20230101<CQZ:0>"),
        },
        "2023");
    EXPECT_EQ(y.tally.yearWazList.entries(),
              (std::vector<std::string>{"14", "4", "05", "5", "140", ""}));
    EXPECT_EQ(y.grids[2][1], (Row{"Workd", "1", "6"}));
}

TEST(YearCounter, ZoneLengthIsOneDigit) {
    // A two-digit length is read as its first digit: "<CQZ:10>" gives the one character
    // after the ">" that is taken to stand at the seventh position.
    const Counted y = countLines(
        {qso("<QSO_DATE:8:D>20230101<CQZ:10>0123456789"), qso("<QSO_DATE:8:D>20230101<CQZ:1>0")},
        "2023");
    // Counted from 0, a value after a one-digit length starts at offset 7 of the field. In
    // "<CQZ:10>" that offset holds the ">" itself, and the length 1 takes just that character.
    EXPECT_EQ(y.tally.yearWazList.entries(), (std::vector<std::string>{">", "0"}));
}

// The second record is undated and counts for 2023 after the first. Counters that lived on between
// counts would give 4 satellite QSOs the second time, not 2.
TEST(YearCounter, CountingTwiceGivesTheSameNumbers) {
    LogStore store;
    scanLogText(store, std::string(kHeader) +
                           qso("<QSO_DATE:8:D>20230101<BAND:2>2m<PROP_MODE:3>SAT<CONT:2>EU") +
                           qso("<BAND:3>20m<PROP_MODE:3>SAT<CONT:2>NA<CQZ:1>5"));
    const Counted first = countFor(store, "2023");
    const Counted second = countFor(store, "2023");
    EXPECT_EQ(first.grids, second.grids);
    EXPECT_EQ(second.tally.counters.rowTotals[kYearSatRow], 2);
}

TEST(YearCounter, EmptyStoreShowsZeros) {
    LogStore store;
    // Even with nothing to walk, each value cell reads "0" and none is left blank.
    const Counted y = countFor(store, "2023");
    EXPECT_EQ(y.grids[0], zeroBandGrid());
    EXPECT_EQ(y.grids[1][1], (Row{"QSOs", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(y.grids[2][1], (Row{"Workd", "0", "0"}));
}

// The counts are well past what 16 bits hold.
TEST(YearCounter, LargeYearDoesNotWrap) {
    std::string text = kHeader;
    for (int i = 0; i < 40000; ++i) {
        // Gives "<CQZ:1>5>" for the first half and "<CQZ:2>14>" for the second. The extra ">" lies
        // past the declared length, so the zones are 5 and 14.
        text += qso("<QSO_DATE:8:D>20230101<BAND:3>20m<CONT:2>EU<MODE:2>CW<CQZ:" +
                    std::string(i < 20000 ? "1>5" : "2>14") + ">");
    }
    // These have no mode and fall under Others. They lift the EU total to 70000, past the unsigned
    // 16-bit limit of 65535 as well.
    for (int i = 0; i < 30000; ++i) text += qso("<QSO_DATE:8:D>20230101<BAND:3>40m<CONT:2>EU");
    LogStore store;
    scanLogText(store, text);
    const Counted y = countFor(store, "2023");
    EXPECT_EQ(y.tally.counters.counts[EU][k20m], 40000);
    EXPECT_EQ(y.grids[0][6][4], "40000");
    EXPECT_EQ(y.grids[0][13][4], "70000");
    EXPECT_EQ(y.grids[0][13][8], "70000");
    EXPECT_EQ(y.grids[1][1], (Row{"QSOs", "40000", "0", "0", "30000", "70000"}));
    EXPECT_EQ(y.grids[2][1], (Row{"Workd", "1", "2"}));
}

TEST(YearCounter, SummaryHasTheCaptionAndTheGrids) {
    LogStore store;
    scanLogText(store, std::string(kHeader) +
                           qso("<QSO_DATE:8:D>20210101<BAND:3>20m<CONT:2>EU<OPERATOR:3>QB1"));
    // The chosen operator differs from the record's QB1, so the QSO can show only if the summary
    // ignores the operator.
    Selection chosen = Selection::fromOperatorItem("QB9");
    chosen.year = "2021";
    const YearSummary s = yearSummary(store, chosen, store.loadedWalkState()).tally;
    EXPECT_EQ(s.caption, "2021 summary by Operator: All");
    EXPECT_EQ(s.grids[0][6][4], "1") << "every operator is counted";
    EXPECT_EQ(s.grids[2][1], (Row{"Workd", "1", "0"}));
}

TEST(YearCounter, SinkHearsTheRecordsOfEachTally) {
    LogStore store;
    scanLogText(store,
                std::string(kHeader) +
                    qso("<QSO_DATE:8:D>20230101<BAND:3>20m<CONT:2>EU<MODE:2>CW<CQZ:2>14") +
                    qso("<BAND:3>20m<PROP_MODE:3>SAT<CONT:2>EU<MODE:3>FT8<CQZ:1>5", "<DXCC:3>230") +
                    qso("<QSO_DATE:8:D>20220101<BAND:3>40m<CONT:2>NA") +
                    qso("<QSO_DATE:8:D>20230505<BAND:2>2m<CONT:2>AF<CQZ:2>14"));
    Selection ofYear;
    ofYear.year = "2023";
    HeardRecords sink;
    const Walked<YearTally> counted = countYear(store, ofYear, {}, &sink);
    // Listening must not alter the walk: the state handed on is the same with and without a sink.
    EXPECT_EQ(counted.after, countYear(store, ofYear, {}).after);
    const YearCounters& k = counted.tally.counters;
    for (std::size_t c = 0; c < kYearContinents; ++c) {
        for (std::size_t row = 0; row < kYearRows; ++row) {
            // Every cell has a tally number of its own, and the sink must have heard as many
            // records for it as the counter shows, zero included.
            EXPECT_EQ(sink.count(yearCellTally(c, row)),
                      k.counts[c][row])
                << c << " " << row;
        }
    }
    for (std::size_t m = 0; m < kYearModes; ++m) {
        EXPECT_EQ(sink.count(kYearModeTally + m), k.modes[m]);
    }
    EXPECT_EQ(sink.records[kYearModeTally].size(), 1u);  // CW
    // The sink's values for this tally must be as many as the distinct entities, here 291 and 230.
    EXPECT_EQ(static_cast<std::int64_t>(sink.values[kYearDxccTally].size()),
              counted.tally.yearDxccCount());
    EXPECT_EQ(static_cast<std::int64_t>(sink.values[kYearWazTally].size()),
              counted.tally.yearWazCount());
    // Record 3 is heard although its entity 291 was already listed by record 0, so this tally
    // holds every counted record and not just the first of each entity.
    EXPECT_EQ(sink.records[kYearDxccTally], (std::vector<std::uint32_t>{0, 1, 3}));
    EXPECT_EQ(sink.records[yearCellTally(EU, kYearSatRow)], (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(sink.records[yearCellTally(AF, kYearOtherBandRow)], (std::vector<std::uint32_t>{3}));
}

}  // namespace
}  // namespace tallyrig
