// Every counting cell of the report against the list of QSOs behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "report/qso_cell.h"
#include "report/report.h"
#include "store/log_scanner.h"
#include "store/qso_adif.h"
#include "store/qso_list.h"
#include "tests/report/qso_cell_check.h"
#include "tests/scoped_dir.h"
#include "tests/support/json_read.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

// Each generated log is walked three times: for all operators, for the last operator in the list
// and for the last year. The checks inside the walk compare lists with numbers, and the totals
// here prove that no cell was skipped on the way.
TEST(QsoCellsTest, EveryCellListsItsNumberForAllOneOperatorAndAYear) {
    for (std::uint64_t seed : {2u, 9u}) {
        LogOptions generated;
        generated.records = 1200;
        generated.seed = seed;
        LogStore store;
        scanLogText(store, generateLogText(generated));
        std::vector<ReportOptions> runs(3);
        runs[1].operatorName = store.operatorList.entries().back();
        runs[2].year = store.yearList.entries().back();
        for (const ReportOptions& options : runs) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " operator " + options.operatorName +
                         " year " + options.year.value_or("-"));
            const Checked checked = checkEveryCell(store, options);
            // Comparing with an empty vector, and not just asking whether it is empty, prints the
            // cells that differ.
            EXPECT_EQ(checked.mismatches, std::vector<std::string>{});
            // Band/mode 13 x 5, continents 13 x 7, QSL 3 x 2, the sheet's 5; the year's.
            EXPECT_EQ(checked.qsoCells, 65u + 91 + 6 + 5 + (options.year ? 104u + 5 : 0));
            // These totals follow from the shape of the grids and not from the log, so they are
            // the same for both seeds: 121 distinct cells, and 123 with a year. A row or column
            // added to a grid changes them. Progress has a row for each value worked, so only a
            // lower bound is given for it below.
            EXPECT_EQ(checked.distinctCells, 30u + 60 + 10 + 12 + 9 + (options.year ? 2u : 0));
            EXPECT_GT(checked.progressCells, 100u);
        }
    }
}

TEST(QsoCellsTest, AYearsEntitiesAreTheEntriesTheirCodesAreFoundIn) {
    // The year lists a code only where its text is not found in the list yet: "123" is in
    // "1234", so the second record brings no entity of its own, and lists under "1234".
    LogStore store;
    scanLogText(store,
                "<CALL:3>QA1<QSO_DATE:8:D>20240101<DXCC:4>1234\r\n"
                "<CALL:3>QA2<QSO_DATE:8:D>20240102<DXCC:3>123\r\n"
                "<CALL:3>QA3<QSO_DATE:8:D>20240103<DXCC:2>12\r\n"
                "<CALL:3>QA4<QSO_DATE:8:D>20240104<DXCC:3>291\r\n");
    ReportOptions options;
    options.year = "2024";
    const Report report = countReport(store, options);
    QsoCell cell;
    QsoCellPlace place;
    std::string error;
    ASSERT_TRUE(parseQsoCell("year.2:Workd:DXCC", cell, error) &&
                placeQsoCell(report, cell, place, error))
        << error;
    const QsoList list = listReportCell(store, report, cell, place);
    EXPECT_EQ(place.count, 3);  // 1234, 012, 291
    EXPECT_EQ(list.count(), 3u);
    // All four records are listed though only three entities are counted, because the record with
    // "123" is listed under the entry "1234".
    ASSERT_EQ(list.rows(), 4u);
    EXPECT_EQ(list.value(1), "1234");
    // The code "12" is held with three digits as "012". That text is not within "1234", so it is
    // an entry of its own, where a bare "12" would have been found there.
    EXPECT_EQ(list.value(2), "012");
}

// Runs the report command within the test process on a generated log of 600 records, written anew
// for each test.
class QsoCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogOptions generated;
        generated.records = 600;
        generated.seed = 4;
        m_log = m_dir.file("log.adi");
        // The stream is closed at the end of the statement, so the log is complete before a
        // command reads it.
        std::ofstream(m_log, std::ios::binary) << generateLogText(generated);
    }
    struct Run {
        int status;
        std::string out, err;
    };
    // Output and errors are caught in strings, so a test can check that one is empty while the
    // other speaks.
    static Run run(std::vector<std::string> args) {
        Run r;
        r.status = runReport(args, r.out, r.err);
        return r;
    }
    testing::ScopedDir m_dir;
    std::string m_log;
};

TEST_F(QsoCommandTest, PrintsTheListWithEachRecordsLineAndFields) {
    const Run r = run({"--qsos", "bandMode:20m:CW", "--json", m_log});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    const nlohmann::json list = readJsonStrict(r.out, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(list["cell"], "bandMode:20m:CW");
    EXPECT_EQ(list["kind"], "qsos");
    ASSERT_EQ(list["qsos"].size(), list["count"].get<std::size_t>());
    // An empty list would let the loop below pass without checking a record.
    ASSERT_GT(list["qsos"].size(), 0u);

    // Each listed line of the log is the record the list names.
    std::ifstream in(m_log, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const nlohmann::json& q : list["qsos"]) {
        // Line numbers count from 1 and the vector from 0. A number outside the log makes at()
        // throw, so it cannot go unnoticed.
        const std::string& line = lines.at(q["line"].get<std::size_t>() - 1);
        // The tag is built with its length, such as "<CALL:3>QA1", so a longer call that begins
        // with the same letters does not match.
        EXPECT_NE(line.find("<CALL:" + std::to_string(q["call"].get<std::string>().size()) + ">" +
                            q["call"].get<std::string>()),
                  std::string::npos)
            << line;
        EXPECT_EQ(q["band"], "20m");
        // A value belongs to a distinct count only, so in a list of plain QSOs it is null.
        EXPECT_TRUE(q["value"].is_null());
    }
    // The option also takes its value after an equals sign, and must give the same count as the
    // form with a separate argument.
    const Run text = run({"--qsos=bandMode:20m:CW", m_log});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find(std::to_string(list["count"].get<int>()) + " QSOs"), std::string::npos);
}

TEST_F(QsoCommandTest, ACellThatCountsNothingIsAnError) {
    // The cases go from a malformed name, through cells that are missing or hold no count, to an
    // option without its value. Each must end with status 2 and print nothing on standard output.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--qsos", "bandMode:20m", m_log}, "SECTION:ROW:COLUMN"},
        {{"--qsos", "bandMode:20m:XX", m_log}, "no column \"XX\""},
        {{"--qsos", "qsl:QSL:Rcvd/Snt", m_log}, "not a count"},
        {{"--qsos", "year.0:Total:Total", m_log}, "needs --year"},
        {{"--qsos", "awards.9:Worked:CW", m_log}, "0 to 6"},
        {{"--qsos"}, "needs a value"},
    };
    for (const auto& [args, mention] : cases) {
        const Run r = run(args);
        EXPECT_EQ(r.status, 2) << mention;
        EXPECT_TRUE(r.out.empty()) << mention;
        EXPECT_NE(r.err.find(mention), std::string::npos) << r.err;
    }
}

TEST_F(QsoCommandTest, SavedAdifReadsBackToTheSameCount) {
    LogStore store;
    ASSERT_TRUE(loadLog(store, m_log).ok());
    ReportOptions options;
    const Report report = countReport(store, options);
    // Both kinds of list are covered: plain QSOs and distinct values, the latter both worked and
    // confirmed.
    for (const char* text : {"bandMode:20m:CW", "awards.0:Worked:MIXED", "continents:Total:EU",
                             "awards.6:Confirmed:DXCC Challenge", "qsl:LoTW:Rcvd"}) {
        QsoCell cell;
        QsoCellPlace place;
        std::string error;
        ASSERT_TRUE(parseQsoCell(text, cell, error) && placeQsoCell(report, cell, place, error))
            << error;
        const QsoList list = listReportCell(store, report, cell, place);
        const std::string saved = m_dir.file("saved.adi");
        ASSERT_TRUE(saveQsoListAdif(saved, store, list, text).ok());
        // The saved log holds only the listed records. Asking it for the same cell gives the same
        // number only if each record kept the fields that put it there.
        const Run back = run({"--qsos", text, "--json", saved});
        ASSERT_EQ(back.status, 0) << back.err;
        const nlohmann::json read = readJsonStrict(back.out, error);
        // For a distinct cell the count is of values while the rows are records, so the two are
        // checked apart.
        EXPECT_EQ(read["count"].get<std::int64_t>(), place.count) << text;
        EXPECT_EQ(read["qsos"].size(), list.rows()) << text;
    }
}

}  // namespace
}  // namespace tallyrig
