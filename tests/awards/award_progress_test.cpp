/*
 * Checks the per-award progress tables, which hold for each value of an award and each column
 * whether it is worked, confirmed or granted. progressOf scans a log, counts its awards and builds
 * the tables from the tally; rowsOf and valuesOf turn tables and filter results into plain strings
 * for comparison. The first tests hold the tables, filters and cell lookup to a small fixture log.
 * Later ones write a generated log to a temporary directory and compare the report's progress
 * section with the award grids of the same run, so the two must agree without expected counts
 * written down.
 */
#include "awards/award_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "awards/award_summary.h"
#include "report/report.h"
#include "store/country_file.h"
#include "store/log_scanner.h"
#include "tests/awards/progress_fixture.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

using Strings = std::vector<std::string>;

const char* const kFixture = test::kProgressLog;
const char* const kCountryFile = test::kProgressCountryFile;

CountryFile fixtureCountryFile() {
    Result<CountryFile> file = CountryFile::parseCsv(kCountryFile);
    EXPECT_TRUE(file.ok()) << file.status().message();
    return file.ok() ? *file : CountryFile();
}

// Runs the whole path from log text to tables. The scan must come first, since the walk starts
// from the record operator it ends with. The store and the tally are gone on return, so the tables
// must stand on their own.
std::vector<AwardProgress> progressOf(const char* log, const CountryFile* countryFile,
                                      const std::string& op = "All") {
    LogStore store;
    scanLogText(store, log);
    WalkState before;
    before.recordOperator = store.scanEnd.recordOperator;  // as the scan left it
    return awardProgress(countAwards(store, Selection::fromOperatorItem(op), before).tally,
                         countryFile);
}

// Indexes by the enum's value, which works only while awardProgress returns the awards in enum
// order. The result refers into all, so it must not outlive that vector.
const AwardProgress& award(const std::vector<AwardProgress>& all, ProgressAward a) {
    return all[static_cast<std::size_t>(a)];
}

/// Per logged row: value, name, then the status letters of every column.
std::vector<Strings> rowsOf(const AwardProgress& p) {
    std::vector<Strings> rows;
    // Rows from loggedRows on are values the log does not hold, there for the not worked lists,
    // and are left out here.
    for (std::size_t r = 0; r < p.loggedRows; ++r) {
        Strings row{p.rows[r].value, p.rows[r].name};
        for (std::size_t c = 0; c < p.columns.size(); ++c) {
            row.push_back(statusLetters(p.rows[r].status[c]));
        }
        rows.push_back(row);
    }
    return rows;
}

// Keeps the order of the row indices, so the tests also check the order in which a filter lists
// its values.
Strings valuesOf(const AwardProgress& p, const std::vector<std::size_t>& rows) {
    Strings values;
    for (std::size_t r : rows) values.push_back(p.rows[r].value);
    return values;
}

TEST(AwardProgress, StatusIsMembershipOfEachColumnsTallies) {
    const CountryFile cty = fixtureCountryFile();
    const std::vector<AwardProgress> all = progressOf(kFixture, &cty);
    ASSERT_EQ(all.size(), kAwardTableProgressCount);
    Strings titles;
    for (const AwardProgress& p : all) titles.push_back(p.title);
    EXPECT_EQ(titles, (Strings{"DXCC all-time", "DXCC current", "WAC", "WAZ", "IOTA", "USA-CA"}));

    const AwardProgress& dxcc = award(all, ProgressAward::DxccAllTime);
    // The tests use column numbers taken from this list: 0 is MIXED, 1 to 4 the mode groups, 5 to
    // 14 the bands, so 10 is 20m and 12 is 40m.
    EXPECT_EQ(dxcc.columns, (Strings{"MIXED", "CW", "PHO", "DIG", "SAT", "6m", "10m", "12m", "15m",
                                     "17m", "20m", "30m", "40m", "80m", "160m"}));
    // Worked only, confirmed, granted; in one band and not another; first seen first.
    EXPECT_EQ(rowsOf(dxcc),
              (std::vector<Strings>{
                  // value, name, MIXED, CW, PHO, DIG, SAT, then 6m to 160m
                  {"291", "United States", "WCG", "WCG", "W", "", "", "", "", "", "W", "", "WCG",
                   "", "W", "", ""},
                  {"230", "Fed. Rep. of Germany", "WC", "", "", "WC", "", "", "", "", "", "", "",
                   "", "WC", "", ""},
                  {"093", "GEYSER REEF (deleted)", "WC", "", "", "WC", "", "", "", "", "", "", "WC", "", "", "", ""},
              }));
    // The deleted entity is no current one.
    EXPECT_EQ(
        valuesOf(award(all, ProgressAward::DxccCurrent),
                 filteredRows(award(all, ProgressAward::DxccCurrent), 0, ProgressFilter::All)),
        (Strings{"291", "230"}));

    // Confirmation by LoTW counts for DXCC only.
    EXPECT_EQ(rowsOf(award(all, ProgressAward::Wac)),
              (std::vector<Strings>{{"NA", "North America", "WC", "WC", "W", "", ""},
                                    {"EU", "Europe", "W", "", "", "W", ""},
                                    {"AF", "Africa", "WC", "", "", "WC", ""},
                                    {"AN", "Antarctica", "W", "W", "", "", ""}}));
    // "05" is a zone of its own, named as the zone it stands for.
    EXPECT_EQ(rowsOf(award(all, ProgressAward::Waz)),
              (std::vector<Strings>{{"5", "5", "WC", "WC", "W", "", "", ""},
                                    {"14", "14", "W", "", "", "", "W", ""},
                                    {"05", "5", "WC", "", "", "WC", "WC", ""},
                                    {"39", "39", "W", "W", "", "", "", ""}}));
    // IOTA and USA-CA have one column and no names, so a row is the value, an empty name and one
    // status.
    EXPECT_EQ(rowsOf(award(all, ProgressAward::Iota)),
              (std::vector<Strings>{{"NA-001", "", "WCG"}, {"AF-004", "", "WC"}}));
    EXPECT_EQ(rowsOf(award(all, ProgressAward::Usaca)),
              (std::vector<Strings>{{"MA,Essex", "", "WCG"}}));

    // The grid shows the best letter.
    const GridText grid = progressGrid(dxcc, {0, 1});
    EXPECT_EQ(grid[0][0], "DXCC");
    EXPECT_EQ(grid[0][1], "Entity");
    EXPECT_EQ(grid[0][2], "MIXED");
    // A status of WCG becomes G and a lone W stays W. Row 0 of the grid is the header, so the
    // first chosen row is grid[1].
    EXPECT_EQ(grid[1], (Strings{"291", "United States", "G", "G", "W", "", "", "", "", "", "W", "",
                                "G", "", "W", "", ""}));
    EXPECT_EQ(progressGrid(award(all, ProgressAward::Iota), {1}),
              (GridText{{"Island", "IOTA"}, {"AF-004", "C"}}));
}

TEST(AwardProgress, EachColumnKeepsItsOwnStatus) {
    // Every status in every column a row can have, each column beside different ones.
    ProgressStatuses statuses;
    std::vector<std::uint8_t> expected(ProgressStatuses::kMaxColumns);
    for (std::size_t c = 0; c < expected.size(); ++c) {
        // Steps through 3, 0, 5, 2, 7, 4, 1, 6 and then repeats: 5 has no common factor with 8, so
        // eight columns in a row meet every combination of the three bits.
        expected[c] = static_cast<std::uint8_t>((c * 5 + 3) % 8);
        // The bits go in one at a time, so add must join a new bit to those the column has and not
        // replace them.
        if ((expected[c] & kWorkedBit) != 0) statuses.add(c, kWorkedBit);
        if ((expected[c] & kGrantedBit) != 0) statuses.add(c, kGrantedBit);
        if ((expected[c] & kConfirmedBit) != 0) statuses.add(c, kConfirmedBit);
    }
    // Column 4 holds all three bits (4 * 5 + 3 = 23, and 23 % 8 = 7). If add summed instead of
    // joining, the repeat would change this column or spill into a neighbour.
    statuses.add(4, expected[4]);  // adding what a column has changes nothing
    for (std::size_t c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(statuses[c], expected[c]) << "column " << c;
    }
}

TEST(AwardProgress, OneOperatorReadsThatOperatorsCount) {
    const CountryFile cty = fixtureCountryFile();
    // QB3 has no operator and counts for QA2 before it; QB5 for QA1 before it.
    const std::vector<AwardProgress> qa1 = progressOf(kFixture, &cty, "QA1");
    // 230 is missing altogether, as no QSO counted for QA1 is with it: the rows come from the
    // selected operator's tally and are not the full table with blanks.
    EXPECT_EQ(
        valuesOf(award(qa1, ProgressAward::DxccAllTime),
                 filteredRows(award(qa1, ProgressAward::DxccAllTime), 0, ProgressFilter::All)),
        (Strings{"291", "093"}));
    EXPECT_EQ(rowsOf(award(qa1, ProgressAward::Waz)).size(), 3u);  // 5, 05, 39
}

TEST(AwardProgress, FiltersAndTheirCounts) {
    const CountryFile cty = fixtureCountryFile();
    const std::vector<AwardProgress> all = progressOf(kFixture, &cty);
    struct Case {
        ProgressAward award;
        std::size_t column;
        ProgressFilter filter;
        Strings values;
        std::string text;
    };
    // NotConfirmed and NotGranted list values worked in that column but lacking the letter there,
    // so 230, without a phone QSO, is not listed for PHO. The text takes the singular for 1 and
    // names the column, except for All and for the one-column awards.
    const std::vector<Case> cases = {
        {ProgressAward::DxccAllTime,
         0,
         ProgressFilter::All,
         {"291", "230", "093"},
         "3 entities worked"},
        {ProgressAward::DxccAllTime,
         0,
         ProgressFilter::NotConfirmed,
         {},
         "0 entities not confirmed on MIXED"},
        {ProgressAward::DxccAllTime,
         2,
         ProgressFilter::NotConfirmed,
         {"291"},
         "1 entity not confirmed on PHO"},
        {ProgressAward::DxccAllTime,
         0,
         ProgressFilter::NotGranted,
         {"230", "093"},
         "2 entities not granted on MIXED"},
        // Not worked lists the country file's entities, in its order; the deleted 093 is
        // never needed.
        {ProgressAward::DxccAllTime,
         0,
         ProgressFilter::NotWorked,
         {"001"},
         "1 entity not worked on MIXED"},
        {ProgressAward::DxccAllTime,
         10,
         ProgressFilter::NotWorked,
         {"230", "001"},
         "2 entities not worked on 20m"},
        {ProgressAward::DxccCurrent,
         12,
         ProgressFilter::NotWorked,
         {"001"},
         "1 entity not worked on 40m"},
        {ProgressAward::Wac,
         0,
         ProgressFilter::NotWorked,
         {"AS", "OC", "SA"},
         "3 continents not worked on MIXED"},
        {ProgressAward::Wac,
         3,
         ProgressFilter::NotConfirmed,
         {"EU"},
         "1 continent not confirmed on DIG"},
        {ProgressAward::Waz, 1, ProgressFilter::NotConfirmed, {"39"}, "1 zone not confirmed on CW"},
        {ProgressAward::Iota, 0, ProgressFilter::NotGranted, {"AF-004"}, "1 island not granted"},
        {ProgressAward::Usaca, 0, ProgressFilter::NotConfirmed, {}, "0 counties not confirmed"},
    };
    for (const Case& c : cases) {
        const AwardProgress& p = award(all, c.award);
        const std::vector<std::size_t> rows = filteredRows(p, c.column, c.filter);
        const std::string label =
            p.title + " " + p.columns[c.column] + " " + std::string(filterName(c.filter));
        EXPECT_EQ(valuesOf(p, rows), c.values) << label;
        EXPECT_EQ(filterCountText(p, c.column, c.filter, rows.size()), c.text) << label;
    }
    // Zone 5 is worked on RTTY as "05" only: no more needed there than where it is "5".
    const AwardProgress& waz = award(all, ProgressAward::Waz);
    // The row "5" has no RTTY letter but the row "05" has one, and both stand for zone 5: 40 zones
    // less that one make 39.
    const Strings rtty = valuesOf(waz, filteredRows(waz, 3, ProgressFilter::NotWorked));
    EXPECT_EQ(rtty.size(), 39u);
    EXPECT_EQ(std::count(rtty.begin(), rtty.end(), "5"), 0);
    const Strings phone = valuesOf(waz, filteredRows(waz, 2, ProgressFilter::NotWorked));
    EXPECT_EQ(phone.size(), 39u);  // SSB worked zone 5 only
    EXPECT_EQ(phone.front(), "1");
    const Strings cw = valuesOf(waz, filteredRows(waz, 1, ProgressFilter::NotWorked));
    EXPECT_EQ(cw.size(), 38u);  // 5 and 39

    // A value the log does not hold is shown with its name and no letters.
    const AwardProgress& dxcc = award(all, ProgressAward::DxccAllTime);
    // 001 comes from the country file and has a row past the logged ones; the grid takes its index
    // like any other.
    const std::vector<std::size_t> needed = filteredRows(dxcc, 0, ProgressFilter::NotWorked);
    EXPECT_EQ(progressGrid(dxcc, needed)[1], (Strings{"001", "Canada", "", "", "", "", "", "", "",
                                                      "", "", "", "", "", "", "", ""}));

    // Which filters each award offers.
    for (const AwardProgress& p : all) {
        // WAC and WAZ have no granted status to filter by; IOTA and USA-CA have no list of all
        // values, so what is not worked cannot be named.
        const bool grants = p.award != ProgressAward::Wac && p.award != ProgressAward::Waz;
        const bool listed = p.award != ProgressAward::Iota && p.award != ProgressAward::Usaca;
        EXPECT_TRUE(offersFilter(p, ProgressFilter::All)) << p.title;
        EXPECT_TRUE(offersFilter(p, ProgressFilter::NotConfirmed)) << p.title;
        EXPECT_EQ(offersFilter(p, ProgressFilter::NotGranted), grants) << p.title;
        EXPECT_EQ(offersFilter(p, ProgressFilter::NotWorked), listed) << p.title;
    }
}

TEST(AwardProgress, WithoutACountryFileCodesStandAlone) {
    const std::vector<AwardProgress> all = progressOf(kFixture, nullptr);
    for (ProgressAward a : {ProgressAward::DxccAllTime, ProgressAward::DxccCurrent}) {
        const AwardProgress& p = award(all, a);
        for (std::size_t r = 0; r < p.loggedRows; ++r) EXPECT_EQ(p.rows[r].name, "") << p.title;
        // The list of all entities comes from the country file alone. Without it the filter is not
        // offered, and asking for it anyway gives no rows; the table then ends with the logged
        // rows.
        EXPECT_FALSE(offersFilter(p, ProgressFilter::NotWorked)) << p.title;
        EXPECT_TRUE(filteredRows(p, 0, ProgressFilter::NotWorked).empty()) << p.title;
        EXPECT_EQ(p.rows.size(), p.loggedRows) << p.title;
    }
    // Continents and zones need no file.
    EXPECT_EQ(award(all, ProgressAward::Wac).rows[0].name, "North America");
    EXPECT_EQ(filteredRows(award(all, ProgressAward::Wac), 0, ProgressFilter::NotWorked).size(),
              3u);
}

TEST(AwardProgress, AwardTableCellsLeadToTheirColumn) {
    struct Case {
        std::size_t grid;
        int row;
        int column;
        std::optional<std::pair<ProgressAward, std::size_t>> place;
    };
    // Grids 0 and 1 hold MIXED and the modes, so cell column 1 is progress column 0. Grids 2 and 3
    // hold the bands, which start at progress column 5: cell column 10 gives 14. The row chooses
    // Worked, Confirmed or Granted and does not change the place. A Challenge cell sums all bands,
    // so it leads to the first band column, 5. Column 11 is past the ten bands, and there is no
    // grid 7.
    const std::vector<Case> cases = {
        {0, 1, 1, {{ProgressAward::DxccAllTime, 0}}},
        {0, 3, 5, {{ProgressAward::DxccAllTime, 4}}},
        {1, 2, 2, {{ProgressAward::DxccCurrent, 1}}},
        {2, 1, 10, {{ProgressAward::DxccAllTime, 14}}},  // 160m
        {3, 3, 1, {{ProgressAward::DxccCurrent, 5}}},    // 6m
        {4, 2, 4, {{ProgressAward::Wac, 3}}},
        {5, 1, 4, {{ProgressAward::Waz, 3}}},  // RTTY
        {6, 1, 1, {{ProgressAward::Iota, 0}}},
        {6, 3, 2, {{ProgressAward::Usaca, 0}}},
        {6, 2, 3, {{ProgressAward::DxccCurrent, 5}}},  // the Challenge: current, by band
        {0, 0, 1, std::nullopt},                       // header cells
        {0, 1, 0, std::nullopt},
        {4, 3, 1, std::nullopt},  // WAC has no Granted row
        {2, 1, 11, std::nullopt},
        {7, 1, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ProgressPlace> place =
            progressPlaceOfAwardCell(c.grid, c.row, c.column);
        const std::string label =
            std::to_string(c.grid) + "," + std::to_string(c.row) + "," + std::to_string(c.column);
        ASSERT_EQ(place.has_value(), c.place.has_value()) << label;
        if (!place) continue;
        EXPECT_EQ(place->award, c.place->first) << label;
        EXPECT_EQ(place->column, c.place->second) << label;
    }
}

// The report's progress against the award table of the same run, cell by cell: a column's
// values with W, C or G number its Worked, Confirmed or Granted count.
class ProgressReport : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files.
        m_dir = std::filesystem::temp_directory_path() /
                ("tallyrig-progress-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_log = (m_dir / "log.adi").string();
        m_cty = (m_dir / "cty.csv").string();
        LogOptions options;
        options.records = 6000;
        options.seed = 14;
        ASSERT_TRUE(writeLogFile(m_log, options).ok);
        // Every entity the generator uses, and one it does not.
        std::ofstream cty(m_cty, std::ios::binary);
        // The fixture's rows go first, then one row per listed code; the stream closes when SetUp
        // returns, before the test reads the file.
        cty << kCountryFile;
        for (int dxcc : {248, 281, 21, 223, 284, 227, 206, 221, 110, 6, 339, 15, 54, 100})
            cty << "QX" << dxcc << ",Entity " << dxcc << "," << dxcc << ",EU,14,28,0,0,0,QX;\n";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Only for runs that must succeed with --json: parse throws on text that is not JSON, which
    // fails the test.
    nlohmann::json run(const std::vector<std::string>& args) {
        std::string out;
        std::string err;
        EXPECT_EQ(runReport(args, out, err), 0) << err;
        return nlohmann::json::parse(out);
    }

    std::filesystem::path m_dir;
    std::string m_log;
    std::string m_cty;
};

TEST_F(ProgressReport, AgreesWithTheAwardTableCellByCell) {
    for (const char* op : {"All", "QA1ABC"}) {
        const nlohmann::json doc =
            run({"--json", "--progress", "--cty", m_cty, "--operator", op, m_log});
        const nlohmann::json& grids = doc["awards"]["grids"];
        const nlohmann::json& progress = doc["progress"];
        ASSERT_EQ(progress.size(), kProgressAwardCount) << op;
        // Grid and column of the award table per progress column, in award order.
        const auto cell = [&](std::size_t award, std::size_t column) -> std::pair<int, int> {
            // For DXCC all-time (0), column 0 is grid 0 cell 1 and column 5, 6m, is grid 2 cell 1,
            // as the bands have grids of their own. IOTA (4) and USA-CA (5) share grid 6, in cells
            // 1 and 2.
            switch (award) {
                case 0:
                case 1:
                    return column < 5 ? std::pair{int(award), int(column) + 1}
                                      : std::pair{int(award) + 2, int(column) - 4};
                case 2:
                    return {4, int(column) + 1};
                case 3:
                    return {5, int(column) + 1};
                default:
                    return {6, int(award) - 3};
            }
        };
        // Sums for W, C and G over the band columns of DXCC current; an entity worked on three
        // bands adds three.
        std::int64_t challenge[3] = {0, 0, 0};
        // The award table's awards; those after them have no cell in its grids.
        for (std::size_t a = 0; a < kAwardTableProgressCount; ++a) {
            const nlohmann::json& p = progress[a];
            const std::string title = p["award"];
            // An award without rows would agree with a column of zeros and prove nothing.
            ASSERT_FALSE(p["rows"].empty()) << op << " " << title;
            for (std::size_t c = 0; c < p["columns"].size(); ++c) {
                const auto [grid, column] = cell(a, c);
                const nlohmann::json& table = grids[grid];
                ASSERT_EQ(table[0][column], p["columns"][c]) << title;
                // Row 0 is the heading, so letter s belongs to table row s + 1. WAC and WAZ have
                // no Granted row, and the loop then ends after C.
                for (std::size_t s = 0; s + 1 < table.size(); ++s) {
                    const char letter = "WCG"[s];
                    std::int64_t n = 0;
                    for (const nlohmann::json& row : p["rows"]) {
                        const std::string status = row["status"][c];
                        // A status may hold several letters: WCG counts once for each of the
                        // three.
                        n += status.find(letter) != std::string::npos;
                    }
                    EXPECT_EQ(std::to_string(n), table[s + 1][column].get<std::string>())
                        << op << " " << title << " " << p["columns"][c] << " " << letter;
                    if (a == 1 && c >= 5) challenge[s] += n;
                }
                // What is not worked and what is worked of the list make the list.
                if (!p["notWorked"].is_null()) {
                    // notWorked is keyed by column name. A value listed there may still have a
                    // row, worked on another column, but that row must have no W in this one.
                    const nlohmann::json& missing =
                        p["notWorked"][p["columns"][c].get<std::string>()];
                    for (const nlohmann::json& v : missing) {
                        for (const nlohmann::json& row : p["rows"]) {
                            if (row["value"] == v["value"]) {
                                EXPECT_EQ(row["status"][c].get<std::string>().find('W'),
                                          std::string::npos)
                                    << title << " " << v;
                            }
                        }
                    }
                }
            }
        }
        // The Challenge is the third cell of grid 6 and has no table among those walked above, so
        // the sums gathered from DXCC current are held against it.
        for (std::size_t s = 0; s < 3; ++s) {
            EXPECT_EQ(std::to_string(challenge[s]), grids[6][s + 1][3].get<std::string>()) << op;
        }
        // Null, not an empty list: IOTA and USA-CA have no complete list to compare with.
        EXPECT_TRUE(progress[4]["notWorked"].is_null());
        EXPECT_TRUE(progress[5]["notWorked"].is_null());
        EXPECT_EQ(progress[2]["notWorked"].size(), 5u);  // one list per WAC column
    }
}

TEST_F(ProgressReport, SectionFollowsTheAwardsOnlyWhenAskedFor) {
    const nlohmann::json doc = run({"--json", "--progress", "--cty", m_cty, m_log});
    // nlohmann sorts keys: the order of output is checked on the text.
    std::string out;
    std::string err;
    runReport({"--json", "--progress", "--cty", m_cty, m_log}, out, err);
    EXPECT_LT(out.find("\"awards\""), out.find("\"progress\""));
    EXPECT_LT(out.find("\"progress\""), out.find("\"continents\""));
    EXPECT_EQ(doc["progress"][0]["rows"][0].size(), 3u);  // value, name, status

    // out is not cleared between these runs, so the checks rest on runReport replacing its text,
    // not adding to it.
    runReport({"--json", m_log}, out, err);
    EXPECT_EQ(out.find("\"progress\""), std::string::npos);

    // The text report has a table per award.
    runReport({"--progress", "--cty", m_cty, m_log}, out, err);
    EXPECT_NE(out.find("\nprogress\n  DXCC all-time\n    value  name"), std::string::npos) << out;
    EXPECT_NE(out.find("    not worked on MIXED ("), std::string::npos);
    EXPECT_NE(out.find("  USA-CA\n"), std::string::npos);

    // A country file named but not readable is an error; nothing else is printed.
    const std::string missing = (m_dir / "none.csv").string();
    out.clear();
    err.clear();
    EXPECT_EQ(runReport({"--progress", "--cty", missing, m_log}, out, err), 2);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    // The first newline is the last character, so the error is one line; the search above has
    // shown that err is not empty.
    EXPECT_EQ(err.find('\n'), err.size() - 1);
}

TEST(ProgressReportBuild, WithoutACountryFileDxccListsNothing) {
    LogStore store;
    scanLogText(store, kFixture);
    ReportOptions options;
    options.progress = true;
    // Goes past the command line to hand buildReport a null country file.
    const std::string json = buildReport(store, options, nullptr);
    const nlohmann::json parsed = nlohmann::json::parse(json);
    // Null marks a list that cannot be made, which differs from an empty list, where everything is
    // worked. Zones need no file and still get theirs.
    EXPECT_TRUE(parsed["progress"][0]["notWorked"].is_null());
    EXPECT_TRUE(parsed["progress"][1]["notWorked"].is_null());
    EXPECT_EQ(parsed["progress"][0]["rows"][0]["name"], "");
    EXPECT_EQ(parsed["progress"][3]["notWorked"]["MIXED"].size(), 37u);  // 40 less 5, 14, 39
    EXPECT_EQ(parsed["progress"][3]["notWorked"]["MIXED"][0],
              (nlohmann::json{{"value", "1"}, {"name", "1"}}));
}

}  // namespace
}  // namespace tallyrig
