/*
 * Checks how a grid of text cells becomes CSV or TSV and how a part of it is cut out for export.
 * The whole-grid and part tests share kGrid, whose row 0 and column 0 are headers, so its values
 * start at row 1, column 1.
 */
#include "store/grid_export.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyrig {
namespace {

// A corner of the band/mode grid: header row, header column, values.
const GridText kGrid = {
    {"(QSOs)", "CW", "DIG", "PHO"},
    {"6m", "1", "2", "3"},
    {"10m", "4", "5", "6"},
    {"12m", "7", "8", "9"},
};

TEST(GridExportTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        std::string cell;
        std::string csv;
        std::string tsv;
    } cases[] = {
        {"", "", ""},
        {"12", "12", "12"},
        {" 7", " 7", " 7"},  // a leading blank stays: the cell shows it
        {"%", "%", "%"},
        {"a,b", "\"a,b\"", "a,b"},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\"", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\"", "\"cr\rhere\""},
        {"tab\there", "tab\there", "\"tab\there\""},
        {"DL\xc3\xa9", "DL\xc3\xa9", "DL\xc3\xa9"},  // UTF-8 bytes pass unchanged
    };
    // Each cell is tried as a grid of its own, so the expected text is the field plus the line
    // end: CR LF for CSV, LF alone for TSV.
    for (const auto& c : cases) {
        EXPECT_EQ(csvText({{c.cell}}), c.csv + "\r\n") << c.cell;
        EXPECT_EQ(tsvText({{c.cell}}), c.tsv + "\n") << c.cell;
    }
}

TEST(GridExportTest, WholeGridRowByRow) {
    EXPECT_EQ(csvText(kGrid), "(QSOs),CW,DIG,PHO\r\n6m,1,2,3\r\n10m,4,5,6\r\n12m,7,8,9\r\n");
    EXPECT_EQ(tsvText(kGrid), "(QSOs)\tCW\tDIG\tPHO\n6m\t1\t2\t3\n10m\t4\t5\t6\n12m\t7\t8\t9\n");
}

TEST(GridExportTest, ShortRowsArePaddedAndEmptyGridGivesNothing) {
    // The rows are filled to three fields, so even the row without cells gives two separators.
    const GridText ragged = {{"a", "b", "c"}, {"d"}, {}};
    EXPECT_EQ(csvText(ragged), "a,b,c\r\nd,,\r\n,,\r\n");
    EXPECT_EQ(tsvText(ragged), "a\tb\tc\nd\t\t\n\t\t\n");
    EXPECT_EQ(csvText({}), "");
    EXPECT_EQ(tsvText({}), "");
}

TEST(GridExportTest, PartKeepsTheHeadersOfItsRowsAndColumns) {
    const struct {
        const char* what;
        // First row, last row, first column, last column, both ends included: {2, 3, 1, 2} takes
        // the 10m and 12m rows of CW and DIG. Row 0 and column 0 are added when the range leaves
        // them out, and are not doubled when it holds them.
        GridRange range;
        GridText expected;
    } cases[] = {
        {"one value cell", {2, 2, 3, 3}, {{"(QSOs)", "PHO"}, {"10m", "6"}}},
        {"a block", {2, 3, 1, 2}, {{"(QSOs)", "CW", "DIG"}, {"10m", "4", "5"}, {"12m", "7", "8"}}},
        {"ends given the other way round",
         {3, 2, 2, 1},
         {{"(QSOs)", "CW", "DIG"}, {"10m", "4", "5"}, {"12m", "7", "8"}}},
        {"header row itself", {0, 1, 2, 2}, {{"(QSOs)", "DIG"}, {"6m", "2"}}},
        {"header column itself", {3, 3, 0, 1}, {{"(QSOs)", "CW"}, {"12m", "7"}}},
        {"header corner", {0, 0, 0, 0}, {{"(QSOs)"}}},
        {"the whole grid", {0, 3, 0, 3}, kGrid},
        {"cut at the edge", {3, 9, 3, 9}, {{"(QSOs)", "PHO"}, {"12m", "9"}}},
        {"wholly past the edge", {5, 6, 1, 1}, {}},
        {"columns past the edge", {1, 1, 7, 8}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gridPart(kGrid, c.range), c.expected) << c.what;
    }
    EXPECT_EQ(gridPart({}, {0, 0, 0, 0}), GridText{});
    // A short row gives empty cells, not fewer of them.
    EXPECT_EQ(gridPart({{"h", "a", "b"}, {"r"}}, {1, 1, 2, 2}), (GridText{{"h", "b"}, {"r", ""}}));
}

}  // namespace
}  // namespace tallyrig
