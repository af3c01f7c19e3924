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
#include "tests/scoped_dir.h"
#include "tests/support/json_read.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

/// How many cells of each kind a walk over a report checked.
struct Checked {
    std::size_t qsoCells = 0;
    std::size_t distinctCells = 0;
    std::size_t progressCells = 0;
};

/// Lists cell and checks the list against the number the report shows for it: as many
/// rows for a count of QSOs, as many distinct values for a distinct count.
void checkCell(const LogStore& store, const Report& report, const JsonValue& doc,
               const std::string& text, Checked& checked) {
    QsoCell cell;
    std::string error;
    ASSERT_TRUE(parseQsoCell(text, cell, error)) << error;
    QsoCellPlace place;
    if (!placeQsoCell(doc, cell, place, error)) return;  // a share or a text
    const QsoList list = listReportCell(store, report, cell, place);
    EXPECT_EQ(static_cast<std::int64_t>(list.count()), place.count) << text;
    EXPECT_TRUE(std::is_sorted(list.records.begin(), list.records.end())) << text;
    if (list.kind == QsoListKind::Distinct) {
        EXPECT_EQ(list.valueOf.size(), list.rows()) << text;
        ++(cell.section == "progress" ? checked.progressCells : checked.distinctCells);
    } else {
        ++checked.qsoCells;
    }
}

const JsonValue& member(const JsonValue& v, const std::string& key) {
    for (const auto& [k, m] : v.members()) {
        if (k == key) return m;
    }
    static const JsonValue none;
    return none;
}

void checkGrid(const LogStore& store, const Report& report, const JsonValue& doc,
               const std::string& section, const JsonValue& grid, Checked& checked) {
    const auto& rows = grid.items();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t c = 1; c < rows[0].items().size(); ++c) {
            checkCell(store, report, doc,
                      section + ":" + rows[r].items()[0].asString() + ":" +
                          rows[0].items()[c].asString(),
                      checked);
        }
    }
}

Checked checkEveryCell(const LogStore& store, ReportOptions options) {
    options.progress = true;
    const Report report = countReport(store, options);
    const JsonValue doc = reportJson(report);
    Checked checked;
    checkGrid(store, report, doc, "bandMode", member(member(doc, "bandMode"), "grid"), checked);
    checkGrid(store, report, doc, "continents", member(member(doc, "continents"), "grid"), checked);
    checkGrid(store, report, doc, "qsl", member(member(doc, "qsl"), "grid"), checked);
    for (const char* key : {"totalQso", "requested", "sase", "lotwSent", "lotwRcvd"})
        checkCell(store, report, doc, std::string("qslRequested:") + key, checked);
    for (const char* section : {"awards", "year"}) {
        const JsonValue& grids = member(member(doc, section), "grids");
        for (std::size_t g = 0; g < grids.items().size(); ++g) {
            checkGrid(store, report, doc, section + ("." + std::to_string(g)), grids.items()[g],
                      checked);
        }
    }
    // A few values of every award: each column, worked there or not, and the whole row.
    const auto& awards = member(doc, "progress").items();
    for (std::size_t a = 0; a < std::min(awards.size(), kAwardTableProgressCount); ++a) {
        const auto& rows = member(awards[a], "rows").items();
        for (std::size_t r = 0; r < std::min<std::size_t>(rows.size(), 3); ++r) {
            const std::string head = "progress." + std::to_string(a) + ":" +
                                     member(rows[r], "value").asString() + ":";
            for (const JsonValue& column : member(awards[a], "columns").items())
                checkCell(store, report, doc, head + column.asString(), checked);
            checkCell(store, report, doc, head + "*", checked);
        }
    }
    return checked;
}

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
            // Band/mode 13 x 5, continents 13 x 7, QSL 3 x 2, the sheet's 5; the year's.
            EXPECT_EQ(checked.qsoCells, 65u + 91 + 6 + 5 + (options.year ? 104u + 5 : 0));
            EXPECT_EQ(checked.distinctCells, 30u + 60 + 10 + 12 + 9 + (options.year ? 2u : 0));
            EXPECT_GT(checked.progressCells, 100u);
        }
    }
}

class QsoCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogOptions generated;
        generated.records = 600;
        generated.seed = 4;
        m_log = m_dir.file("log.adi");
        std::ofstream(m_log, std::ios::binary) << generateLogText(generated);
    }
    struct Run {
        int status;
        std::string out, err;
    };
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
    ASSERT_GT(list["qsos"].size(), 0u);

    // Each listed line of the log is the record the list names.
    std::ifstream in(m_log, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const nlohmann::json& q : list["qsos"]) {
        const std::string& line = lines.at(q["line"].get<std::size_t>() - 1);
        EXPECT_NE(line.find("<CALL:" + std::to_string(q["call"].get<std::string>().size()) + ">" +
                            q["call"].get<std::string>()),
                  std::string::npos)
            << line;
        EXPECT_EQ(q["band"], "20m");
        EXPECT_TRUE(q["value"].is_null());
    }
    const Run text = run({"--qsos=bandMode:20m:CW", m_log});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find(std::to_string(list["count"].get<int>()) + " QSOs"), std::string::npos);
}

TEST_F(QsoCommandTest, ACellThatCountsNothingIsAnError) {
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
    const JsonValue doc = reportJson(report);
    for (const char* text : {"bandMode:20m:CW", "awards.0:Worked:MIXED", "continents:Total:EU",
                             "awards.6:Confirmed:DXCC Challenge", "qsl:LoTW:Rcvd"}) {
        QsoCell cell;
        QsoCellPlace place;
        std::string error;
        ASSERT_TRUE(parseQsoCell(text, cell, error) && placeQsoCell(doc, cell, place, error))
            << error;
        const QsoList list = listReportCell(store, report, cell, place);
        const std::string saved = m_dir.file("saved.adi");
        ASSERT_TRUE(saveQsoListAdif(saved, store, list, text).ok());
        const Run back = run({"--qsos", text, "--json", saved});
        ASSERT_EQ(back.status, 0) << back.err;
        const nlohmann::json read = readJsonStrict(back.out, error);
        EXPECT_EQ(read["count"].get<std::int64_t>(), place.count) << text;
        EXPECT_EQ(read["qsos"].size(), list.rows()) << text;
    }
}

}  // namespace
}  // namespace tallyrig
