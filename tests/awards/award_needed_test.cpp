/*
 * Checks what a callsign, band and mode would bring for the award slots, by asking NeededCheck
 * directly and by running the report with --needed or --needed-file. NeededCheck works from an
 * AwardTally, so Counted first scans a log into a store and then counts it; the country file turns
 * the call into an entity. The NeededFiles fixture writes the same texts to disk, so both ways are
 * held to one table of cases. Further tests cover the parsing of questions, refused input,
 * agreement with the progress table on a generated log, and choosing and installing the country
 * file.
 */
#include "awards/award_needed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "awards/award_progress.h"
#include "awards/award_summary.h"
#include "report/needed_report.h"
#include "report/report.h"
#include "store/country_file.h"
#include "store/log_scanner.h"
#include "tests/awards/needed_cases.h"
#include "tests/scoped_dir.h"
#include "tools/log_generator.h"

namespace tallyrig {
namespace {

using testing::ScopedDir;

// ASSERT needs a void function, so a parse failure is recorded by EXPECT with the first 300
// characters of the text, and the test goes on with a default CountryFile.
CountryFile countryFileOf(const std::string& text) {
    Result<CountryFile> file = CountryFile::parseCsv(text);
    EXPECT_TRUE(file.ok()) << file.status().message() << "\n" << text.substr(0, 300);
    return file.ok() ? std::move(file).value() : CountryFile();
}

struct Counted {
    LogStore store;
    AwardTally tally;
    explicit Counted(const char* log, const std::string& op = "All") {
        scanLogText(store, log);
        tally = countAwards(store, Selection::fromOperatorItem(op), WalkState{}).tally;
    }
};

std::optional<QsoModeGroup> modeOf(const char* text) {
    return *text ? modeGroupOf(text) : std::nullopt;
}

// out starts empty on each call, so the returned text belongs to this run alone; status and err
// are the caller's own variables.
std::string reportNeeded(const std::vector<std::string>& args, int& status, std::string& err) {
    std::string out;
    status = runReport(args, out, err);
    return out;
}

class NeededFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before the test body runs. Binary mode keeps the line ends of the text as they
        // are.
        std::ofstream(m_log, std::ios::binary) << test::kNeededLog;
        std::ofstream(m_cty, std::ios::binary) << test::kNeededCountryFile;
    }
    // Must stay declared before m_log and m_cty: members are initialised in declaration order and
    // both call m_dir.file().
    ScopedDir m_dir;
    std::string m_log = m_dir.file("log.adi");
    std::string m_cty = m_dir.file("cty.csv");
};

TEST_F(NeededFiles, TheCoreAndTheReportGiveTheTableOfCases) {
    const Counted counted(test::kNeededLog);
    const CountryFile countries = countryFileOf(test::kNeededCountryFile);
    const MoreAwardsTally more =
        moreAwardsBeside(counted.store, Selection{}, WalkState{}, counted.tally);
    const NeededCheck check(counted.tally, countries, &more);
    for (const test::NeededCase& c : test::neededCases()) {
        const NeededAnswer answer = check.check(c.call, c.band, modeOf(c.mode));
        EXPECT_EQ(answer.entity.dxcc, c.dxcc) << c.what;
        // A dxcc of 0 in the table marks a call without an entity: resolution must be Found
        // exactly where the code is not 0.
        EXPECT_EQ(answer.resolution == CallResolution::Found, c.dxcc != 0) << c.what;
        EXPECT_EQ(test::joinedNeeded(answer.needed, neededStatusText), c.needed) << c.what;

        std::vector<std::string> args = {"--json", "--cty", m_cty, "--needed", c.call};
        // The table's "" means not asked, so the option is left out altogether instead of being
        // passed with an empty value.
        if (*c.band) args.insert(args.end(), {"--band", c.band});
        if (*c.mode) args.insert(args.end(), {"--mode", c.mode});
        args.push_back(m_log);
        int status = -1;
        std::string err;
        const nlohmann::json doc = nlohmann::json::parse(reportNeeded(args, status, err));
        EXPECT_EQ(status, 0) << c.what << err;
        // Has the member names joinedNeeded reads, so the JSON items are joined the same way as
        // the core's. Their status is text already, which is why an identity lambda takes the
        // place of neededStatusText.
        struct Item {
            std::string award, column, status;
        };
        std::vector<Item> items;
        for (const auto& item : doc["needed"])
            items.push_back({item["award"], item["column"], item["status"]});
        EXPECT_EQ(test::joinedNeeded(items, [](const std::string& s) { return s; }), c.needed)
            << c.what;
        EXPECT_EQ(doc["entity"].is_null() ? 0 : doc["entity"]["dxcc"].get<int>(), c.dxcc) << c.what;
    }
}

TEST_F(NeededFiles, TheReportNamesTheEntityAndWhyACallHasNone) {
    int status = -1;
    std::string err;
    // The call is given in lower case and must come back in capitals; the entity is compared as a
    // whole object, so an extra or lacking key fails too.
    const nlohmann::json found = nlohmann::json::parse(
        reportNeeded({"--json", "--cty", m_cty, "--needed", "3y0k", m_log}, status, err));
    EXPECT_EQ(found["call"], "3Y0K");
    EXPECT_EQ(
        found["entity"],
        (nlohmann::json{
            {"dxcc", 13}, {"name", "Antarctica"}, {"cont", "SA"}, {"cqz", 13}, {"ituz", 73}}));
    const nlohmann::json mobile = nlohmann::json::parse(
        reportNeeded({"--json", "--cty", m_cty, "--needed", "W1AW/AM", m_log}, status, err));
    EXPECT_TRUE(mobile["entity"].is_null());
    EXPECT_NE(mobile["problem"].get<std::string>().find("no DXCC entity"), std::string::npos);

    const std::string text = reportNeeded(
        {"--cty", m_cty, "--needed", "W1AW", "--band", "40M", "--mode", "cw", m_log}, status, err);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "W1AW: United States (DXCC 291), NA, CQ zone 5, ITU zone 8");
    EXPECT_NE(text.find("DXCC all-time   40m    new band\n"), std::string::npos) << text;
}

TEST_F(NeededFiles, ASlotWorkedAndNotConfirmedNamesTheQsosBehindIt) {
    // A log of its own: the added QN4 gives 230 a second phone QSO, on 20m and without a QSL
    // field. Asked about DL2XYZ on 40m SSB, the DXCC MIXED and PHO slots must then name DL2QN and
    // QN4, but the 40m slot only DL2QN.
    const std::string log = m_dir.file("behind.adi");
    std::ofstream(log, std::ios::binary) << test::kNeededLog
                                         << "<CALL:3>QN4<DXCC:3>230<BAND:3>20m<MODE:3>SSB<QSO_DATE:"
                                            "8:D>20240101<CONT:2>EU<CQZ:2>14\n";
    int status = -1;
    std::string err;
    const nlohmann::json doc = nlohmann::json::parse(reportNeeded(
        {"--json", "--cty", m_cty, "--needed", "DL2XYZ", "--band", "40m", "--mode", "SSB", log},
        status, err));
    ASSERT_EQ(status, 0) << err;
    std::map<std::string, std::string> behind;  // award/column: the calls
    for (const auto& item : doc["needed"]) {
        const std::string slot =
            item["award"].get<std::string>() + "/" + item["column"].get<std::string>();
        // The awards beside the table keep their QSOs in a walk of their own.
        const bool beside =
            std::set<std::string>{"WPX", "WITUZ", "5BDXCC", "5BWAZ"}.count(item["award"]);
        // The qsos key must be there exactly when it has something to explain: a confirmed or new
        // slot has no such key, and neither has a slot of the awards beside the table.
        EXPECT_EQ(item.contains("qsos"), item["status"] == "worked, not confirmed" && !beside)
            << slot;
        std::string calls;
        for (const auto& q : item.value("qsos", nlohmann::json::array()))
            calls += q["call"].get<std::string>() + " ";
        if (!calls.empty()) behind[slot] = calls;
    }
    const std::map<std::string, std::string> expected = {
        {"DXCC all-time/MIXED", "DL2QN QN4 "},
        {"DXCC all-time/PHO", "DL2QN QN4 "},
        {"DXCC all-time/40m", "DL2QN "},
        {"DXCC current/MIXED", "DL2QN QN4 "},
        {"DXCC current/PHO", "DL2QN QN4 "},
        {"DXCC current/40m", "DL2QN "},
        {"DXCC Challenge/40m", "DL2QN "},
        {"WAC/PHO", "DL2QN QN4 "},
        {"WAZ/PHO", "DL2QN QN4 "},
    };
    EXPECT_EQ(behind, expected);
    const std::string text = reportNeeded(
        {"--cty", m_cty, "--needed", "DL2XYZ", "--band", "40m", "--mode", "SSB", log}, status, err);
    EXPECT_NE(text.find("  DXCC all-time   40m    worked, not confirmed\n"
                        "      DL2QN                 40m   SSB\n"),
              std::string::npos)
        << text;
}

TEST_F(NeededFiles, TheQslsToChaseOfAProgressColumn) {
    const std::string log = m_dir.file("chase.adi");
    std::ofstream(log, std::ios::binary)
        << test::kNeededLog
        << "<CALL:3>QN4<DXCC:3>230<BAND:3>20m<MODE:3>SSB<QSO_DATE:8:D>20240101<CONT:2>EU<CQZ:2>14\n";
    int status = -1;
    std::string err;
    // DXCC all-time PHO: 230 worked twice and not confirmed; 291 was not worked on phone.
    const nlohmann::json doc = nlohmann::json::parse(reportNeeded(
        {"--json", "--cty", m_cty, "--qsos", "progress.0:notConfirmed:PHO", log}, status, err));
    ASSERT_EQ(status, 0) << err;
    // count is the number of entities, here 230 alone, while qsos holds the two contacts behind
    // it.
    EXPECT_EQ(doc["count"], 1);
    std::vector<std::string> calls;
    for (const auto& q : doc["qsos"]) calls.push_back(q["call"]);
    EXPECT_EQ(calls, (std::vector<std::string>{"DL2QN", "QN4"}));
    reportNeeded({"--cty", m_cty, "--qsos", "progress.0:notConfirmed:*", log}, status, err);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("notConfirmed takes one of"), std::string::npos) << err;
}

TEST_F(NeededFiles, BadQuestionsAreOneLineAndStatus2) {
    const std::string longCall(21, 'K');
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--needed", ""}, "no callsign"},
        {{"--needed", longCall}, "at most 20 characters"},
        {{"--needed", "W1A!"}, "not '!'"},
        {{"--needed", "W1 AW"}, "not a blank"},
        {{"--needed", "W1AW", "--band", "20"}, "no band"},
        {{"--needed", "W1AW", "--mode", "AM"}, "none of CW, PHONE, DIGITAL, SAT"},
        {{"--band", "20m"}, "goes with --needed"},
        {{"--needed", "W1AW", "--needed-file", "x"}, "exclude each other"},
        {{"--needed-file", "/nonexistent/calls"}, "cannot be read"},
        {{"--needed", "W1AW", "--cty", "/nonexistent/cty.csv"},
         "\"/nonexistent/cty.csv\" cannot be read"},
    };
    for (const auto& [given, mention] : cases) {
        // A --cty of the case comes later and wins.
        std::vector<std::string> args = {"--cty", m_cty};
        args.insert(args.end(), given.begin(), given.end());
        args.push_back(m_log);
        int status = -1;
        std::string err;
        const std::string out = reportNeeded(args, status, err);
        EXPECT_EQ(status, 2) << mention;
        EXPECT_TRUE(out.empty()) << mention;
        EXPECT_NE(err.find(mention), std::string::npos) << mention << ": " << err;
        // The first newline is also the last character, so the message is one line. An empty err
        // would pass here, as npos equals size() - 1 for size 0, but it fails the search before.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

TEST(NeededCheck, CallsignProblems) {
    // An empty result of callsignProblem means the call is good. Letters of both cases, digits and
    // / pass, and the length limit is tried on both sides, at 20 and 21. The last call starts with
    // a two-byte UTF-8 letter; its literal is split because A1 would otherwise be read as more
    // digits of the hex escape.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {"W1AW", true},
        {"dl/w1aw/p", true},
        {std::string(20, 'K'), true},
        {std::string(21, 'K'), false},
        {"W1AW-1", false},
        {"W1AW\n", false},
        {"\xc3\x84"
         "A1",
         false},
    };
    for (const auto& [call, ok] : cases) EXPECT_EQ(callsignProblem(call).empty(), ok) << call;
}

TEST(NeededCheck, LinesOfANeededFile) {
    struct Case {
        const char* line;
        const char* call;  // null: a bad line; "" a line that asks nothing
        const char* band;
        int mode;  // -1: none
    };
    // mode is the number of the QsoModeGroup: 0 for CW, 1 for phone, 2 for digital. Band and mode
    // may come in either order, the band is lowered but the call keeps its case, and a number is
    // looked up as a frequency: 7.074 gives 40m, 50313 gives 6m. A second band or mode, or a word
    // that is neither, spoils the line.
    const std::vector<Case> cases = {
        {"DL1ABC", "DL1ABC", "", -1},
        {"  dl1abc\t20M  cw\r", "dl1abc", "20m", 0},
        {"DL1ABC SSB 40m", "DL1ABC", "40m", 1},
        {"14025.0 DL1ABC CW", "DL1ABC", "20m", 0},  // a cluster's kHz before the call
        {"DL1ABC 7.074 FT8", "DL1ABC", "40m", 2},   // MHz
        {"DL1ABC 50313 DG", "DL1ABC", "6m", 2},
        {"7L3LNF 20m", "7L3LNF", "20m", -1},  // a call that starts with a digit
        {"14074 3Y0K FT8", "3Y0K", "20m", 2},
        {"", "", "", -1},
        {"   \r", "", "", -1},
        {"DL1ABC 20m 40m", nullptr, "", -1},
        {"DL1ABC 13000", nullptr, "", -1},  // between the bands
        {"DL1ABC CW PHONE", nullptr, "", -1},
        {"DL1ABC hello", nullptr, "", -1},
        {"DL1A#C 20m", nullptr, "", -1},
    };
    for (const Case& c : cases) {
        std::string problem;
        // There are three outcomes: a request, nothing with a problem for a bad line, and nothing
        // without a problem for a blank line.
        const std::optional<NeededRequest> r = readNeededLine(c.line, problem);
        if (c.call == nullptr) {
            EXPECT_FALSE(r) << c.line;
            EXPECT_FALSE(problem.empty()) << c.line;
            continue;
        }
        EXPECT_TRUE(problem.empty()) << c.line << ": " << problem;
        if (!*c.call) {
            EXPECT_FALSE(r) << c.line;
            continue;
        }
        ASSERT_TRUE(r) << c.line;
        EXPECT_EQ(r->call, c.call) << c.line;
        EXPECT_EQ(r->band, c.band) << c.line;
        EXPECT_EQ(r->mode ? static_cast<int>(*r->mode) : -1, c.mode) << c.line;
    }
}

TEST_F(NeededFiles, ANeededFileAnswersEveryGoodLineInOrderAndNamesTheBadOnes) {
    const std::string calls = m_dir.file("calls.txt");
    std::ofstream(calls, std::ios::binary) << "W1AW 20m CW\n\nW1A!\nDL2XYZ 7.1 SSB\nQQ1ABC\n"
                                              "W1AW 20m AM\n3Y0K";
    int status = -1;
    std::string err;
    const std::string out =
        reportNeeded({"--cty", m_cty, "--needed-file", calls, m_log}, status, err);
    // Status 1 says that good lines were answered though some were bad; a run refused as a whole
    // gives 2.
    EXPECT_EQ(status, 1);
    std::vector<nlohmann::json> lines;
    // Each answer is one JSON document ending in a newline. The loop relies on the last newline
    // too: without it end would be npos and end + 1 would wrap to 0.
    for (std::size_t start = 0; start < out.size();) {
        const std::size_t end = out.find('\n', start);
        lines.push_back(nlohmann::json::parse(out.substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << out;
    const char* order[] = {"W1AW", "DL2XYZ", "QQ1ABC", "3Y0K"};
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["call"], order[i]);
    EXPECT_EQ(lines[1]["needed"][0]["column"], "MIXED");
    EXPECT_EQ(lines[1]["needed"].size(), 19u);  // 40m and PHO from 7.1 SSB
    EXPECT_NE(err.find(calls + "\" line 3: "), std::string::npos) << err;
    EXPECT_NE(err.find(calls + "\" line 6: \"AM\""), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

TEST_F(NeededFiles, TheAnswerFollowsTheOperatorOfTheAwardTable) {
    const std::string log = m_dir.file("ops.adi");
    std::ofstream(log, std::ios::binary)
        << "header<EOH>\n"
           "<CALL:3>QN1<DXCC:3>291<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y<OPERATOR:3>QO1\n"
           "<CALL:3>QN2<DXCC:3>230<BAND:3>20m<MODE:2>CW<OPERATOR:3>QO2\n";
    // W1AW is in entity 291, which only QO1 worked, with a QSL. Over all operators or for QO1 that
    // reads confirmed; for QO2, whose one QSO is with 230, 291 is a new one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"All", "confirmed"}, {"QO1", "confirmed"}, {"QO2", "new one"}};
    for (const auto& [op, status] : cases) {
        int rc = -1;
        std::string err;
        const nlohmann::json doc = nlohmann::json::parse(reportNeeded(
            {"--json", "--cty", m_cty, "--operator", op, "--needed", "W1AW", log}, rc, err));
        // DXCC first: the log has no continents, so WAC ranks first with "new one".
        const auto& dxcc =
            *std::find_if(doc["needed"].begin(), doc["needed"].end(),
                          [](const auto& item) { return item["award"] == "DXCC all-time"; });
        EXPECT_EQ(dxcc["status"], status) << op;
    }
}

// The check's Confirmed is the award table's: on a generated log, for every entity, band
// and mode group, a DXCC slot answers "confirmed" exactly where its progress column shows C.
TEST(NeededCheck, ConfirmedExactlyWhereTheAwardTableHoldsTheEntityConfirmed) {
    LogOptions options;
    options.records = 6000;
    options.seed = 21;
    const std::string log = generateLogText(options);
    for (const std::string op : {"All", "QA1ABC"}) {
        const Counted counted(log.c_str(), op);
        const AwardTally& tally = counted.tally;
        std::string cty;
        const std::vector<AwardProgress> progress = awardProgress(tally, nullptr);
        const AwardProgress& allTime = progress[0];
        // The codes as the tallies hold them; the generator's odd ones name no entity.
        std::vector<std::size_t> rows;
        // Keeps codes of exactly three digits and gives each a country-file row of its own. Code
        // 291 becomes entity 291 with the alias =QX291, a full-call match, so that asking for
        // QX291 leads back to the row it came from.
        for (std::size_t r = 0; r < allTime.loggedRows; ++r) {
            const std::string& code = allTime.rows[r].value;
            if (code.size() != 3 || code.find_first_not_of("0123456789") != std::string::npos)
                continue;
            rows.push_back(r);
            cty +=
                "QX" + code + ",Entity " + code + "," + code + ",EU,14,28,0,0,0,=QX" + code + ";\n";
        }
        ASSERT_FALSE(cty.empty());
        const CountryFile countries = countryFileOf(cty);
        const NeededCheck check(tally, countries);
        std::size_t confirmed = 0;
        for (std::size_t r : rows) {
            const ProgressRow& row = allTime.rows[r];
            for (std::size_t b = 0; b < kAwardBandCount; ++b) {
                for (int m = 0; m < 4; ++m) {
                    const NeededAnswer a = check.check("QX" + row.value, kAwardBandHeads[b],
                                                       static_cast<QsoModeGroup>(m));
                    for (const NeededItem& item : a.needed) {
                        if (item.award != "DXCC all-time") continue;
                        // Turns the item's column name back into an index of the progress row: 0
                        // for MIXED, 1 to 4 for the mode groups, 5 onwards for the bands. For PHO
                        // asked with m = 1 that is 2; for 20m with b = 5 it is 10.
                        const std::size_t column = item.column == "MIXED" ? 0
                                                   : item.column == kAwardBandHeads[b]
                                                       ? 5 + b
                                                       : 1 + static_cast<std::size_t>(m);
                        const bool held = row.status[column] & kConfirmedBit;
                        EXPECT_EQ(item.status == NeededStatus::Confirmed, held)
                            << op << " " << row.value << " " << item.column;
                        // Counts answers, not entities: a confirmed MIXED slot comes up again for
                        // every band and mode asked.
                        confirmed += held;
                    }
                }
            }
        }
        EXPECT_GT(confirmed, 100u) << op;  // the log confirms enough to tell
    }
}

TEST(CountryFileChoice, TheVersionLineDatesAFileAndThePerUserCopyComesFirst) {
    ScopedDir dir;
    // The alias =VER followed by eight digits carries the date; =VERSION has the same start but no
    // digits, so the date stays empty.
    const std::string dated = "K,United States,291,NA,5,8,0,0,0,K =VER20250712;\n";
    EXPECT_EQ(countryFileOf(dated).date(), "2025-07-12");
    EXPECT_EQ(countryFileOf("K,United States,291,NA,5,8,0,0,0,K =VERSION;\n").date(), "");

    const char* home = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Later home serves only to tell
    // whether the variable was set at all.
    const std::string saved = home ? home : "";
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const std::string user = dir.file("tallyrig/cty.csv");
    EXPECT_EQ(userCountryFilePath(), user);
    EXPECT_EQ(countryFilePath(), std::string(kDefaultCountryFile));  // no copy yet
    EXPECT_EQ(countryFilePath("given.csv"), "given.csv");

    // A file that does not read as cty.csv with DXCC codes changes nothing.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"Name: Spain: 14: 37: EU: 40.37: 3.70: -1.0: EA:\n", "cty.dat form"},
        {"K,United States,291,NA,5,8\n", "line 1"},
        {"", "no country-file rows"},
        {"K,United States,0,NA,5,8,0,0,0,K;\n", "no DXCC codes"},
    };
    for (const auto& [text, mention] : bad) {
        std::ofstream(dir.file("chosen.csv"), std::ios::binary) << text;
        // Each refusal must leave the user path absent, since countryFilePath prefers a copy there
        // over the default file.
        const Status installed = installCountryFile(dir.file("chosen.csv"), user);
        EXPECT_FALSE(installed.ok()) << mention;
        EXPECT_NE(installed.message().find(mention), std::string::npos) << installed.message();
        EXPECT_FALSE(std::filesystem::exists(user)) << mention;
    }
    EXPECT_FALSE(installCountryFile(dir.file("missing.csv"), user).ok());
    std::ofstream(dir.file("chosen.csv"), std::ios::binary) << dated;
    const Status done = installCountryFile(dir.file("chosen.csv"), user);
    ASSERT_TRUE(done.ok()) << done.message();
    EXPECT_EQ(countryFilePath(), user);
    const Result<CountryFile> installed = CountryFile::load(countryFilePath());
    ASSERT_TRUE(installed.ok()) << installed.status().message();
    EXPECT_EQ(countryFileText(*installed), "\"" + user + "\" of 2025-07-12");
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path() / "tallyrig")->path().filename(),
              "cty.csv");  // no temporary left

    // The variable belongs to the whole process, so later tests would see the temporary directory.
    // An unset variable is unset again, not set to empty text.
    if (home)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tallyrig
