/*
 * Tests how a cell name such as "bandMode:20m:CW" is split, found in a counted report, and printed
 * with its list of QSOs. The fixture scans a log of two records and counts one report with a year
 * and progress. Its place helper runs parsing and then placing, so an error text may come from
 * either step. Accepted names are checked for position and count, refused ones for the words in
 * their message. The printed lists are made by hand, apart from the report.
 */
#include "report/qso_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report.h"
#include "store/log_scanner.h"
#include "store/qso_list.h"

namespace tallyrig {
namespace {

class QsoCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The records share band, mode and year but differ in entity and continent, so a count of
        // QSOs and a count of entities both give 2 while a continent gives 1. Only the first
        // carries QSL fields.
        scanLogText(
            m_store,
            "h<EOH>\r\n"
            "<CALL:3>QA1<DXCC:3>291<QSO_DATE:8:D>20240101<BAND:3>20m<MODE:2>CW<CONT:2>NA"
            "<QSL_SENT:1>Y<LOTW_QSL_RCVD:1>Y\r\n"
            "<CALL:3>QA2<DXCC:3>230<QSO_DATE:8:D>20240102<BAND:3>20m<MODE:2>CW<CONT:2>EU\r\n");
        ReportOptions options;
        options.year = "2024";
        options.progress = true;
        m_report = countReport(m_store, options);
    }
    bool place(const std::string& text, QsoCellPlace& at, std::string& error) {
        // Placing runs only if parsing succeeded, so cell is filled in by then and error holds the
        // message of the step that failed.
        QsoCell cell;
        return parseQsoCell(text, cell, error) && placeQsoCell(m_report, cell, at, error);
    }
    LogStore m_store;
    Report m_report;
};

TEST_F(QsoCellTest, FindsEveryKindOfCellWithTheNumberItShows) {
    struct Case {
        const char* cell;
        std::size_t row, column;
        std::int64_t count;
    };
    // In a grid, row and column count the heads as 0, so CW is column 1 of "bandMode". In progress
    // they count from the first value and the first column: 291 is row 0 and MIXED column 0. The
    // single counts of "qslRequested" are placed at 0, 0. A count of 0, as for 40m phone, is still
    // a cell and no error.
    const std::vector<Case> cases = {
        {"bandMode:20m:CW", 6, 1, 2},
        {"bandMode:Total:Total", 13, 5, 2},
        {"bandMode:40m:PHO", 8, 3, 0},
        {"awards.0:Worked:MIXED", 1, 1, 2},
        {"awards.6:Worked:DXCC Challenge", 1, 3, 2},
        {"continents:20m:EU", 6, 4, 1},
        {"qsl:QSL:Snt", 1, 1, 1},
        {"qsl:LoTW:Rcvd", 2, 2, 1},
        {"qslRequested:lotwRcvd", 0, 0, 1},
        {"qslRequested:totalQso", 0, 0, 2},
        {"year.0:Total:Total", 13, 8, 2},
        {"year.2:Workd:DXCC", 1, 1, 2},
        {"progress.0:291:*", 0, QsoCellPlace::kEveryColumn, 1},
        {"progress.0:230:MIXED", 1, 0, 1},
        {"progress.0:230:PHO", 1, 2, 0},
    };
    for (const Case& c : cases) {
        QsoCellPlace at;
        std::string error;
        ASSERT_TRUE(place(c.cell, at, error)) << c.cell << ": " << error;
        EXPECT_EQ(at.row, c.row) << c.cell;
        EXPECT_EQ(at.column, c.column) << c.cell;
        EXPECT_EQ(at.count, c.count) << c.cell;
    }
}

TEST_F(QsoCellTest, SaysWhichPartIsWrongAndWhatWouldDo) {
    // Each name is paired with pieces of text that must all be in its message. Heads are matched
    // by case, so "cw" is refused. A name that finds a real cell is still refused when the cell
    // shows a dash or a share.
    const std::vector<std::pair<const char*, std::vector<const char*>>> cases = {
        {"bandMode", {"SECTION:ROW:COLUMN"}},
        {"bandMode:20m", {"SECTION:ROW:COLUMN"}},
        {"band:20m:CW", {"unknown section \"band\"", "bandMode", "progress.N"}},
        {"awards:Worked:CW", {"unknown section \"awards\""}},
        {"bandMode.1:20m:CW", {"unknown section"}},
        {"awards.x:Worked:CW", {"awards.N"}},
        {"awards.7:Worked:CW", {"no grid \"awards.7\"", "0 to 6"}},
        {"bandMode:21m:CW", {"no row \"21m\"", "\"6m\"", "\"Total\""}},
        {"bandMode:20m:cw", {"no column \"cw\"", "\"CW\"", "\"OtherMode\""}},
        {"bandMode:-:CW", {"shows \"-\"", "not a count"}},
        {"qsl:QSL:Rcvd/Snt", {"not a count"}},
        {"qslRequested:oqrs", {"no count \"oqrs\"", "\"lotwRcvd\""}},
        {"progress.13:291:*", {"progress.N takes N from 0 to 12"}},
        {"progress.0:999:*", {"no value \"999\"", "\"291\""}},
        {"progress.0:291:XX", {"no column \"XX\"", "\"MIXED\"", "* for the whole row"}},
    };
    for (const auto& [text, mentions] : cases) {
        QsoCellPlace at;
        std::string error;
        EXPECT_FALSE(place(text, at, error)) << text;
        for (const char* m : mentions)
            EXPECT_NE(error.find(m), std::string::npos) << text << ": " << error;
    }
}

TEST_F(QsoCellTest, YearCellsNeedTheYearSummary) {
    LogStore store;
    scanLogText(store, "<CALL:3>QA1<DXCC:3>291\r\n");
    const Report report = countReport(store, ReportOptions{});
    QsoCell cell;
    std::string error;
    // The name is well formed whatever the report holds, so parsing succeeds. Only placing finds
    // that this report was counted without a year.
    ASSERT_TRUE(parseQsoCell("year.0:Total:Total", cell, error));
    QsoCellPlace at;
    EXPECT_FALSE(placeQsoCell(report, cell, at, error));
    EXPECT_NE(error.find("--year"), std::string::npos) << error;
}

TEST_F(QsoCellTest, RowsMayHoldColonsAndListsPrintEveryField) {
    QsoCell cell;
    std::string error;
    // The section ends at the first colon and the column begins after the last, so what stands
    // between is the row, colons included.
    ASSERT_TRUE(parseQsoCell("progress.5:MA:Mid:dle:USACA", cell, error));
    EXPECT_EQ(cell.row, "MA:Mid:dle");
    EXPECT_EQ(cell.column, "USACA");

    QsoList list;
    list.kind = QsoListKind::Distinct;
    list.records = {1};
    list.valueOf = {0};
    list.values = {"230"};
    const std::string json = qsoListJson("awards.0:Worked:MIXED", 2, m_store, list, nullptr);
    EXPECT_EQ(json,
              "{\n  \"cell\": \"awards.0:Worked:MIXED\",\n  \"kind\": \"distinct\",\n"
              "  \"count\": 2,\n  \"qsos\": [\n    {\"line\": 3, \"value\": \"230\", "
              "\"call\": \"QA2\", \"date\": \"20240102\", \"time\": null, \"band\": \"20m\", "
              "\"mode\": \"CW\", \"submode\": null, \"dxcc\": \"230\", \"dxccName\": null, "
              "\"cont\": \"EU\", \"cqz\": null, \"qslSent\": null, \"qslRcvd\": null, "
              "\"lotwSent\": null, \"lotwRcvd\": null, \"eqslSent\": null, \"eqslRcvd\": null, "
              "\"operator\": null}\n  ]\n}\n");
    EXPECT_EQ(qsoListJson("bandMode:40m:CW", 0, m_store, QsoList{}, nullptr),
              "{\n  \"cell\": \"bandMode:40m:CW\",\n  \"kind\": \"qsos\",\n  \"count\": 0,\n"
              "  \"qsos\": []\n}\n");
    // The count is passed in apart from the list, so the heading gives one QSO and 2 distinct
    // values although the list holds a single value.
    const std::string text = qsoListText("awards.0:Worked:MIXED", 2, m_store, list, nullptr);
    EXPECT_NE(text.find("1 QSO of 2 distinct values"), std::string::npos) << text;
    EXPECT_NE(text.find("3     230    QA2   20240102"), std::string::npos) << text;
}

}  // namespace
}  // namespace tallyrig
