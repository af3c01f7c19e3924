/*
 * Runs the report command inside the test process and checks its exit status, output text and
 * error text. The ReportCommand fixture writes a small log before a test and removes its folder
 * afterwards; report() does one run and hands back what came out. Runs that can count the log end
 * with status 0, at times with a note in the error text, while refused arguments or files give
 * status 2. JSON is mostly compared as text, so its spacing matters; the timeline test parses it
 * instead. The note and the quoting of JSON strings are tested by direct calls.
 */
#include "report/report.h"

#include "tests/support/json_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tallyrig {
namespace {

namespace fs = std::filesystem;

struct ReportRun {
    int status;
    std::string out;
    std::string err;
};

// The strings start empty on each call, so text a test finds in out or err comes from that one
// run.
ReportRun report(const std::vector<std::string>& args) {
    ReportRun r;
    r.status = runReport(args, r.out, r.err);
    return r;
}

// QA1 and QA2 share entity 291 but differ in year, operator, band and mode. QA3 has no DXCC, which
// makes it the one unknown contact.
class ReportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder.
        m_dir = fs::temp_directory_path() / ("tallyrig-report-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_log = (m_dir / "log.adi").string();
        std::ofstream(m_log, std::ios::binary)
            << "header<EOH>\r\n"
               "<CALL:3>QA1<DXCC:3>291<QSO_DATE:8:D>20240101<OPERATOR:3>QB1<BAND:3>20m<MODE:2>CW\r\n"
               "<CALL:3>QA2<DXCC:3>291<QSO_DATE:8:D>20250101<OPERATOR:3>QB2<BAND:3>40m<MODE:3>SSB\r\n"
               "<CALL:3>QA3<QSO_DATE:8:D>20250101\r\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
    std::string m_log;
};

// Each case pairs the arguments with text the error must hold. In the country file case the log
// itself is good, so the message has to name the other file.
TEST_F(ReportCommand, RefusesBadCommandLinesAndFilesWithStatus2) {
    const std::string dir = m_dir.string();
    const std::string missing = (m_dir / "nope.adi").string();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "missing LOGFILE"},
        {{"--frobnicate", m_log}, "--frobnicate"},
        {{"--operator"}, "--operator"},
        {{m_log, m_log}, "more than one LOGFILE given: \"" + m_log + "\" and \"" + m_log + "\""},
        {{"--cty", missing, "--convert", m_log}, "the country file \"" + missing + "\" cannot be read"},
        {{missing}, missing},
        {{dir}, dir},
    };
    for (const auto& [args, mention] : cases) {
        const ReportRun r = report(args);
        EXPECT_EQ(r.status, 2) << mention;
        EXPECT_TRUE(r.out.empty()) << mention;
        EXPECT_NE(r.err.find(mention), std::string::npos) << r.err;
        // The only line break must be the last character. An empty err would compare equal too,
        // npos on both sides, so it is the search above that proves there is a message.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST_F(ReportCommand, JsonHasTheSectionsInOrder) {
    const ReportRun r = report({"--json", m_log});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each key must first appear behind the one before it. The closing quote is part of the
    // search, so "qsl" does not match at "qslRequested".
    std::size_t last = 0;
    for (const char* key : {"\"file\"", "\"operator\"", "\"log\"", "\"bandMode\"", "\"awards\"",
                            "\"continents\"", "\"qsl\"", "\"qslRequested\"",
                            "\"uniqueCallsigns\"", "\"year\": null"}) {
        const std::size_t at = r.out.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_NE(r.out.find("\"operators\": [\"All\", \"QB1\", \"QB2\"]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"years\": [\"Year\", \"2024\", \"2025\"]"), std::string::npos);
    EXPECT_NE(r.out.find("\"unknownLine\": \" 1 QSO with unknown DXCC (all operator) in this Logbook\""),
              std::string::npos);
    // QA1's CW contact gives the first 1 and QA2's SSB contact the second. QA3 has no entity and
    // stays out, so the total is 2, not 3.
    EXPECT_NE(r.out.find("[\"Total\", \"1\", \"0\", \"1\", \"0\", \"2\"]"), std::string::npos);
}

// The option's value may be the next argument or follow an equals sign. QB2 made only QA2's SSB
// contact, so the row holds a single 1 and the total is 1.
TEST_F(ReportCommand, OperatorChoiceCountsThatOperator) {
    const ReportRun r = report({"--operator", "QB2", "--json", m_log});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"caption\": \"QSOs summary by Operator: QB2\""), std::string::npos);
    EXPECT_NE(r.out.find("[\"Total\", \"0\", \"0\", \"1\", \"0\", \"1\"]"), std::string::npos);
    const ReportRun text = report({"--operator=QB2", m_log});
    EXPECT_NE(text.out.find("QSOs summary by Operator: QB2"), std::string::npos);
}

// The lower-case field names are not read, so the count is 0, yet the status stays 0: the note is
// advice and does not make the run fail.
TEST_F(ReportCommand, ForeignLogGetsOneNoteAndItsReportAsBefore) {
    const std::string foreign = (m_dir / "wsjtx log.adi").string();
    std::ofstream(foreign, std::ios::binary)
        << "WSJT-X ADIF Export<eoh>\n"
           "<call:3>QA1 <dxcc:3>291 <qso_date:8>20240101 <band:3>20m <mode:2>CW <eor>\n";
    const ReportRun r = report({"--json", foreign});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"allQsoCount\": 0"), std::string::npos) << "read as it is";
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    for (const char* part : {"not upper-case", "(line 2)", "tallyrig-convert '", "wsjtx log.adi' '",
                             "wsjtx log.tallyrig.adi'", "--convert"}) {
        EXPECT_NE(r.err.find(part), std::string::npos) << part << " in " << r.err;
    }
    EXPECT_EQ(report({"--json", m_log}).err, "") << "a log in the form gets no note";
}

// Standard input has no file name to derive an output name from, so the note offers --convert
// alone.
TEST(ReportNote, InputWithoutAUsableNameIsToldOfConvertOnly) {
    LogForm form;
    form.status = FormStatus::NamesNotUpperCase;
    form.reason = "its field names are not upper-case";
    const std::string note = formNote("-", form);
    EXPECT_EQ(note, "tallyrig-report: note: standard input is not one record per line as "
                    "Tallyrig reads it: its field names are not upper-case; the counts may miss "
                    "its records. Run again with --convert\n");
    // A name with a line break is shown escaped, and no command is built from it.
    EXPECT_EQ(formNote("a\nb.adi", form),
              "tallyrig-report: note: \"a\\nb.adi\" is not one record per line as "
              "Tallyrig reads it: its field names are not upper-case; the counts may miss "
              "its records. Run again with --convert\n");
}

// The log breaks the form of one record per line in several ways: QA1 is spread over lines, QA2
// has a field name in mixed case, and QA3 starts on QA2's line. All three must count once
// converted.
TEST_F(ReportCommand, ConvertCountsTheLogAsTheConverterWritesIt) {
    const std::string foreign = (m_dir / "spread.adi").string();
    std::ofstream(foreign, std::ios::binary)
        << "<ADIF_VER:5>3.1.4\n<EOH>\n"
           "<CALL:3>QA1\n<DXCC:3>291\n<QSO_DATE:8>20240101\n<BAND:3>20M\n<MODE:2>cw\n<EOR>\n"
           "<Call:3>QA2 <DXCC:3>291 <QSO_DATE:8>20250101 <BAND:3>40m <MODE:3>SSB <EOR>"
           "<CALL:3>QA3 <DXCC:3>291 <EOR>\n";
    const ReportRun plain = report({"--json", foreign});
    const ReportRun converted = report({"--json", "--convert", foreign});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.err, "") << "no note once converted";
    EXPECT_NE(plain.out, converted.out);
    EXPECT_NE(converted.out.find("\"allQsoCount\": 3"), std::string::npos) << converted.out;
    EXPECT_NE(converted.out.find("\"years\": [\"Year\", \"2024\", \"2025\"]"), std::string::npos);
    // QA3 has an entity but no mode and is the 1 in the fourth place, which brings the total to 3.
    // Having no date, it adds no year to the list above.
    EXPECT_NE(converted.out.find("[\"Total\", \"1\", \"0\", \"1\", \"1\", \"3\"]"), std::string::npos)
        << converted.out;
}

// The log carries no DXCC field, so an entity can come only from the country file, whose one row
// gives 291 for the prefix QA.
TEST_F(ReportCommand, ConvertFillsEntitiesFromTheCountryFileGiven) {
    const std::string foreign = (m_dir / "nodxcc.adi").string();
    std::ofstream(foreign, std::ios::binary)
        << "<call:4>QA1A <qso_date:8>20240101 <band:3>20m <mode:2>CW <eor>\n"
           "<call:4>QB1B <qso_date:8>20240101 <band:3>20m <mode:2>CW <eor>\n";
    const std::string cty = (m_dir / "cty.csv").string();
    std::ofstream(cty, std::ios::binary) << "QA,Testland,291,NA,5,8,37.53,91.67,5.0,QA;\n";
    const ReportRun r = report({"--json", "--convert", "--cty", cty, foreign});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // QA1A's entity comes from the file given; QB1B's prefix is in no row.
    EXPECT_NE(r.out.find("\"allQsoCount\": 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"unknownQsoCount\": 1"), std::string::npos) << r.out;
    // A country file that cannot be read stops the run, though the log itself is good, rather than
    // leaving the contacts without entities.
    const ReportRun unusable =
        report({"--convert", "--cty", (m_dir / "none.csv").string(), foreign});
    EXPECT_EQ(unusable.status, 2);
    EXPECT_NE(unusable.err.find("none.csv"), std::string::npos) << unusable.err;
}

TEST_F(ReportCommand, Utf16LogGetsOneNoteNamingItsEncoding) {
    const std::string wide = (m_dir / "wide.adi").string();
    // FF FE is the byte order mark of UTF-16LE. Each ASCII character then takes two bytes, low
    // byte first, so < becomes 3C 00.
    std::string text = "\xFF\xFE";
    for (char c : std::string("<CALL:3>QA1<DXCC:3>291<BAND:3>20m<MODE:2>CW<EOR>\r\n")) {
        text += c;
        text += '\0';
    }
    std::ofstream(wide, std::ios::binary) << text;
    const ReportRun r = report({wide});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    // Searching backwards from position 0 can match only at the start, so the error text must
    // begin with this prefix.
    EXPECT_EQ(r.err.rfind("tallyrig-report: note: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("is UTF-16LE text"), std::string::npos) << r.err;
    // What is only a note in a plain run is an error here: the same file ends with status 2.
    const ReportRun converted = report({"--convert", wide});
    EXPECT_EQ(converted.status, 2);
    EXPECT_NE(converted.err.find("line 1: the file is UTF-16LE text"), std::string::npos)
        << converted.err;
}

// The second record claims 99 bytes where 3 are left. The first one is sound, but out must stay
// empty: a failed conversion prints no partial report.
TEST_F(ReportCommand, ConvertFailureExitsWithTheConvertersLineAndProblem) {
    const std::string bad = (m_dir / "bad.adi").string();
    std::ofstream(bad, std::ios::binary) << "<CALL:3>QA1 <EOR>\n<CALL:99>QA2";
    const ReportRun r = report({"--convert", "--json", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("cannot convert \"" + bad + "\": line 2: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

// QA1 and QA2 count for the same entity. With no options 2024 therefore has 1 new, and 2025 has 0
// new but still 1 worked; on 40m only QA2 remains, so 2025 brings the new one. Names given in
// another case are accepted and come back in the usual spelling: 40M as 40m, pho as PHO.
TEST_F(ReportCommand, TimelineOfOneAwardColumn) {
    struct Case {
        std::vector<std::string> options;
        std::string column;
        // year, new worked, worked; the first worked call and its line in the log
        std::vector<std::vector<std::int64_t>> years;
        std::string call;
        int line;
    } cases[] = {
        {{}, "MIXED", {{2024, 1, 1}, {2025, 0, 1}}, "QA1", 2},
        {{"--column", "40M"}, "40m", {{2025, 1, 1}}, "QA2", 3},
        {{"--award=dxcc current", "--column=pho"}, "PHO", {{2025, 1, 1}}, "QA2", 3},
        {{"--operator", "QB1", "--column", "40m"}, "40m", {}, "", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--timeline", "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(m_log);
        const ReportRun r = report(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string error;
        // Parsing frees these checks from spacing and key order. A parse error ends the test
        // before fields are looked up.
        const nlohmann::json doc = readJsonStrict(r.out, error);
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_EQ(doc["column"], c.column);
        EXPECT_EQ(doc["noDate"], 0);
        std::vector<std::vector<std::int64_t>> years;
        for (const auto& y : doc["years"]) years.push_back({y["year"], y["newWorked"], y["worked"]});
        EXPECT_EQ(years, c.years) << r.out;
        // This check has to be fatal, since the lookup below needs an element. QB1 has no 40m
        // contact, so that case expects an empty list and goes no further.
        ASSERT_EQ(doc["first"].size(), c.call.empty() ? 0u : 1u) << r.out;
        if (c.call.empty()) continue;
        const auto& first = doc["first"][0];
        EXPECT_EQ(first["value"], "291");
        EXPECT_EQ(first["worked"]["call"], c.call);
        EXPECT_EQ(first["worked"]["line"], c.line);
        // No record in the log has a confirmation field, so the entity is worked but not
        // confirmed.
        EXPECT_TRUE(first["confirmed"].is_null());
    }
    const ReportRun text = report({"--timeline", m_log});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("award: DXCC all-time, column: MIXED"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("2024-01-01"), std::string::npos) << text.out;
}

// For a wrong award or column the error must list the valid names, and otherwise name the option
// that does not fit or lacks its value. A change to the awards or their order has to be made here
// too.
TEST_F(ReportCommand, TimelineRefusesWhatItCannotShow) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--timeline", "--award", "DXCC Challenge", m_log},
         "the awards are DXCC all-time, DXCC current, WAC, WAZ, IOTA, USA-CA, WAS, VUCC, WPX, "
         "WITUZ, 5BDXCC, 5BWAZ, 5BWAS"},
        {{"--timeline", "--award", "WAC", "--column", "20m", m_log},
         "its columns are MIXED, CW, PHO, DIG, SAT"},
        {{"--award", "WAC", m_log}, "--award needs --timeline"},
        {{"--column=CW", m_log}, "--column needs --timeline"},
        {{"--timeline", "--year", "2024", m_log}, "leave out --year"},
        {{"--timeline", "--progress", m_log}, "leave out --progress"},
        {{"--timeline", "--award"}, "--award needs a value"},
    };
    for (const auto& [args, mention] : cases) {
        const ReportRun r = report(args);
        EXPECT_EQ(r.status, 2) << mention;
        EXPECT_TRUE(r.out.empty()) << mention;
        EXPECT_NE(r.err.find(mention), std::string::npos) << r.err;
    }
}

TEST(JsonQuote, EscapesControlsAndBadUtf8Only) {
    EXPECT_EQ(jsonQuote("a\"b\\c"), "\"a\\\"b\\\\c\"");
    // Control characters take the four-digit form, the line feed included.
    EXPECT_EQ(jsonQuote(std::string("\x01\n\x7f", 3)), "\"\\u0001\\u000a\\u007f\"");
    // C3 A9 is one complete UTF-8 character and passes unchanged.
    EXPECT_EQ(jsonQuote("\xc3\xa9"), "\"\xc3\xa9\"");
    // E9 opens a three-byte sequence that C3 cannot continue, and nothing follows C3, so each byte
    // is escaped by its own value.
    EXPECT_EQ(jsonQuote("\xe9\xc3"), "\"\\u00e9\\u00c3\"");
    // The three bytes would decode to D800, the first surrogate.
    EXPECT_EQ(jsonQuote("\xed\xa0\x80"), "\"\\u00ed\\u00a0\\u0080\"") << "surrogates are not UTF-8";
}

}  // namespace
}  // namespace tallyrig
