/*
 * Checks that CountryFile turns country rows into entities, refuses text it cannot read and finds
 * the row for a callsign. Most tests parse a text constant, so the expected codes and zones can be
 * read off its rows; the load test writes temporary files, and two tests use the installed country
 * file and are skipped where it is absent. A parse or load gives either a file or a status, so
 * ok() is asserted before the file is used.
 */
#include "store/country_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tallyrig {
namespace {

// The line ends are part of the test data: the second row ends in CR LF, the others in LF, and the
// blank line at the end must give no entity. RowsMayEndInCrAlone depends on there being four lines
// for three rows.
constexpr std::string_view kRows =
    "K,United States,291,NA,5,8,37.53,91.67,5.0,AA K N W =W1AW/KH6 KG4(8)[11];\n"
    "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9 IY9;\r\n"
    "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I;\n"
    "\n";

TEST(CountryFile, ReadsRowsWithTheirPrefixesAndWaeMarks) {
    const auto file = CountryFile::parseCsv(kRows);
    ASSERT_TRUE(file.ok()) << file.status().message();
    ASSERT_EQ(file->entities().size(), 3u);
    const CountryEntity& usa = file->entities()[0];
    EXPECT_EQ(usa.name, "United States");
    EXPECT_EQ(usa.dxcc, 291);
    EXPECT_EQ(usa.continent, "NA");
    EXPECT_EQ(usa.cqZone, 5);
    EXPECT_EQ(usa.ituZone, 8);
    // Entries keep their written form, with the = of an exact call and the zone overrides of
    // KG4(8)[11]; only the closing semicolon is dropped.
    EXPECT_EQ(usa.prefixes,
              (std::vector<std::string>{"AA", "K", "N", "W", "=W1AW/KH6", "KG4(8)[11]"}));
    EXPECT_TRUE(file->entities()[1].waeOnly);
    EXPECT_EQ(file->entities()[1].prefixes.back(), "IY9");

    // A WAE-only row shares its parent's code but never stands for the entity.
    ASSERT_NE(file->entity(248), nullptr);
    // Sicily stands before Italy in the text with the same code 248, so taking the first row with
    // that code would give the wrong name.
    EXPECT_EQ(file->entity(248)->name, "Italy");
    EXPECT_EQ(file->entity(1), nullptr);
    ASSERT_EQ(file->currentEntities().size(), 2u);
    EXPECT_EQ(file->currentEntities()[1]->name, "Italy");
}

TEST(CountryFile, RefusesWhatIsNoCountryFile) {
    // Blank lines alone are refused like empty text, so a file without rows is an error and not an
    // empty list. In the fourth text the first row is good, and the bad second one still refuses
    // the whole file.
    for (std::string_view text : {"", "\n\n", "just text\n",
                                  "K,United States,291,NA,5,8,37.53,91.67,5.0,K;\nK,USA,x,NA,5\n",
                                  "K,United States,two,NA,5,8,37.53,91.67,5.0,K;\n"}) {
        const auto parsed = CountryFile::parseCsv(text);
        EXPECT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(parsed.status().code(), StatusCode::BadInput) << text;
        EXPECT_FALSE(parsed.status().message().empty());
    }
    const auto datForm = CountryFile::parseCsv(
        "Sov Mil Order of Malta:   15:  28:  EU:   41.90:   -12.43:    -1.0:  1A:\n    1A;\n");
    EXPECT_FALSE(datForm.ok());
    // The colon-separated form is recognised and gets a message of its own in place of the one
    // that names a bad line.
    EXPECT_EQ(datForm.status().message(),
              "it is in cty.dat form, which carries no DXCC codes: give the cty.csv file");
}

TEST(CountryFile, RowsMayEndInCrAlone) {
    std::string crOnly;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        // The LF of a CR LF is dropped because its CR has already been copied; turned into a
        // second CR it would add a blank line and shift the line numbers.
        if (kRows[i] == '\n' && i > 0 && kRows[i - 1] == '\r') continue;
        crOnly += kRows[i] == '\n' ? '\r' : kRows[i];
    }
    const auto file = CountryFile::parseCsv(crOnly);
    ASSERT_TRUE(file.ok()) << file.status().message();
    ASSERT_EQ(file->entities().size(), 3u);
    EXPECT_EQ(file->entities()[0].prefixes.back(), "KG4(8)[11]");
    EXPECT_EQ(file->entities()[2].name, "Italy");
    // A row that cannot be read is named by its own line, not run together with the rest.
    const auto broken = CountryFile::parseCsv(crOnly + "K,USA,x,NA,5\r");
    EXPECT_EQ(broken.status().message(), "line 5 is not a country-file row");
}

TEST(CountryFile, ALoadThatFailsSaysWhyFirst) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tallyrig-cty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.csv");
    const std::string corrupt = (dir / "corrupt.csv").string();
    // The stream is a temporary, flushed and closed at the end of the statement, before load reads
    // the file.
    std::ofstream(corrupt) << "just text\n";
    const std::string missing = (dir / "none.csv").string();
    const std::string folder = (dir / "folder.csv").string();
    const struct {
        std::string path;
        StatusCode code;
        std::string message;
    } cases[] = {
        {missing, StatusCode::Missing,
         "the country file \"" + missing + "\" cannot be read: No such file or directory"},
        {folder, StatusCode::NotAFile, "the country file \"" + folder + "\" cannot be read: it is a folder"},
        {corrupt, StatusCode::BadInput,
         "the country file \"" + corrupt + "\" cannot be used: line 1 is not a country-file row"},
    };
    // The checks in this loop are EXPECT, not ASSERT, so a failed case does not leave the test
    // before the folder is removed.
    for (const auto& c : cases) {
        const auto file = CountryFile::load(c.path);
        EXPECT_FALSE(file.ok()) << c.path;
        EXPECT_EQ(file.status().code(), c.code) << c.path;
        EXPECT_EQ(file.status().message(), c.message);
    }
    std::filesystem::remove_all(dir);
}

TEST(CountryFile, ReadsDebiansCountryFileWhenInstalled) {
    if (!std::filesystem::exists(kDefaultCountryFile)) GTEST_SKIP() << "hamradio-files absent";
    const auto file = CountryFile::load(std::string(kDefaultCountryFile));
    ASSERT_TRUE(file.ok()) << file.status().message();
    EXPECT_GT(file->currentEntities().size(), 300u);
    ASSERT_NE(file->entity(291), nullptr);
    EXPECT_EQ(file->entity(291)->name, "United States");
}

// Rows in the form of the real file, with each kind of entry the lookup knows.
constexpr std::string_view kLookupRows =
    "K,United States,291,NA,5,8,37.53,91.67,5.0,AA K N W K6(3)[6] =W1AW/KH6;\n"
    "KH6,Hawaii,110,OC,31,61,21.12,157.48,10.0,AH6 KH6 NH6 WH6 =KH6XX(5);\n"
    "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IB9 IT9 =IT9XX{AF};\n"
    "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I IK IZ;\n"
    "DL,Fed. Rep. of Germany,230,EU,14,28,51.0,-10.0,-1.0,DA DL;\n"
    "UA9,Asiatic Russia,15,AS,17,30,55.88,-84.08,-7.0,UA9 UA0(19)[34]<62.0/-130.0>~-9.0~;\n"
    "UA,European Russia,54,EU,16,29,53.65,-41.37,-3.0,R UA;\n"
    "F,France,227,EU,14,27,46.0,-2.0,-1.0,F;\n";

struct LookupCase {
    const char* call;
    CallLookup result;
    int dxcc;
    const char* continent;
    int cqZone;
    int ituZone;
    const char* row;  // the primary prefix of the row found
};

TEST(CountryFile, LooksUpCallsigns) {
    const auto file = CountryFile::parseCsv(kLookupRows);
    ASSERT_TRUE(file.ok()) << file.status().message();
    // KH6XX is listed as =KH6XX(5), so its CQ zone is 5 and not the row's 31, while ITU zone 61
    // stays. UA0ABC takes zones 19 and 34 from UA0(19)[34]. A lone digit after the slash stands in
    // for the call's own: K1ABC/6 gives the same answer as K6ABC, zones 3 and 6 from K6(3)[6], and
    // UA1ABC/9 moves from the UA row to UA9.
    const LookupCase cases[] = {
        // Exact calls win over every prefix and every portable form.
        {"W1AW/KH6", CallLookup::Found, 291, "NA", 5, 8, "K"},
        {"KH6XX", CallLookup::Found, 110, "OC", 5, 61, "KH6"},
        {"KH6XX/P", CallLookup::Found, 110, "OC", 5, 61, "KH6"},
        // The longest prefix, with its overrides.
        {"KH6ABC", CallLookup::Found, 110, "OC", 31, 61, "KH6"},
        {"K6ABC", CallLookup::Found, 291, "NA", 3, 6, "K"},
        {"K1ABC", CallLookup::Found, 291, "NA", 5, 8, "K"},
        {"UA9ABC", CallLookup::Found, 15, "AS", 17, 30, "UA9"},
        {"UA0ABC", CallLookup::Found, 15, "AS", 19, 34, "UA9"},
        {"UA1ABC", CallLookup::Found, 54, "EU", 16, 29, "UA"},
        {"IT9XX", CallLookup::Found, 248, "AF", 15, 28, "*IT9"},
        // A WAE-only row gives its own zones and its parent's DXCC code.
        {"IT9ABC", CallLookup::Found, 248, "EU", 15, 28, "*IT9"},
        {"IK2ABC", CallLookup::Found, 248, "EU", 15, 28, "I"},
        {"dl1abc", CallLookup::Found, 230, "EU", 14, 28, "DL"},
        {" DL1ABC ", CallLookup::Found, 230, "EU", 14, 28, "DL"},
        // Portable forms.
        {"DL/W1ABC", CallLookup::Found, 230, "EU", 14, 28, "DL"},
        {"W1ABC/DL", CallLookup::Found, 230, "EU", 14, 28, "DL"},
        {"KH6/DL1ABC", CallLookup::Found, 110, "OC", 31, 61, "KH6"},
        {"F/DL1ABC/P", CallLookup::Found, 227, "EU", 14, 27, "F"},
        {"W1ABC/P", CallLookup::Found, 291, "NA", 5, 8, "K"},
        {"DL1ABC/M", CallLookup::Found, 230, "EU", 14, 28, "DL"},
        {"F5ABC/QRP", CallLookup::Found, 227, "EU", 14, 27, "F"},
        {"K1ABC/A", CallLookup::Found, 291, "NA", 5, 8, "K"},
        {"K1ABC/B", CallLookup::Found, 291, "NA", 5, 8, "K"},
        {"F5ABC/LH", CallLookup::Found, 227, "EU", 14, 27, "F"},
        {"K1ABC/6", CallLookup::Found, 291, "NA", 3, 6, "K"},
        {"UA1ABC/9", CallLookup::Found, 15, "AS", 17, 30, "UA9"},
        {"UA1ABC/0/P", CallLookup::Found, 15, "AS", 19, 34, "UA9"},
        // No entity, or none the file knows.
        {"DL1ABC/MM", CallLookup::NoEntity, 0, "", 0, 0, ""},
        {"K1ABC/AM", CallLookup::NoEntity, 0, "", 0, 0, ""},
        {"QB1A", CallLookup::Unknown, 0, "", 0, 0, ""},
        {"", CallLookup::Unknown, 0, "", 0, 0, ""},
        {"/", CallLookup::Unknown, 0, "", 0, 0, ""},
        {"/P", CallLookup::Unknown, 0, "", 0, 0, ""},
        {"DL1-ABC", CallLookup::Unknown, 0, "", 0, 0, ""},
        {"DL1\x16", CallLookup::Unknown, 0, "", 0, 0, ""},
        {"DL1\r\nABC", CallLookup::Found, 230, "EU", 14, 28, "DL"},
    };
    for (const LookupCase& c : cases) {
        CountryMatch match;
        EXPECT_EQ(file->lookup(c.call, match), c.result) << "[" << c.call << "]";
        // Without an entity only the result is checked; what lookup leaves in match is not looked
        // at.
        if (c.result != CallLookup::Found) continue;
        ASSERT_NE(match.entity, nullptr) << c.call;
        EXPECT_EQ(match.dxcc, c.dxcc) << c.call;
        EXPECT_EQ(match.continent, c.continent) << c.call;
        EXPECT_EQ(match.cqZone, c.cqZone) << c.call;
        EXPECT_EQ(match.ituZone, c.ituZone) << c.call;
        // The code alone cannot tell IT9 from I, which share 248, so the row is checked too. Its
        // primary prefix keeps the * of a WAE-only row.
        EXPECT_EQ(match.entity->primaryPrefix, c.row) << c.call;
    }
}

TEST(CountryFile, RefusesEntriesItCannotRead) {
    for (std::string_view entry : {"K(x)", "K[5", "K{NAM}", "=(5)", "K~1"}) {
        // The bad entry follows a good K in a row that is otherwise readable, so the entry alone
        // can be what refuses it.
        const std::string row =
            "K,United States,291,NA,5,8,37.53,91.67,5.0,K " + std::string(entry) + ";\n";
        const auto parsed = CountryFile::parseCsv(row);
        EXPECT_FALSE(parsed.ok()) << entry;
        EXPECT_NE(parsed.status().message().find(entry), std::string::npos) << parsed.status().message();
    }
}

TEST(CountryFile, DebiansFileResolvesWellKnownCalls) {
    if (!std::filesystem::exists(kDefaultCountryFile)) GTEST_SKIP() << "hamradio-files absent";
    const auto file = CountryFile::load(std::string(kDefaultCountryFile));
    ASSERT_TRUE(file.ok()) << file.status().message();
    EXPECT_EQ(file->date().size(), 10u) << file->date();
    const std::pair<const char*, int> calls[] = {
        {"W1AW", 291}, {"DL1ABC", 230}, {"G4ABC", 223}, {"JA1ABC", 339}, {"VK2ABC", 150},
        {"PY2ABC", 108}, {"ZS6ABC", 462}, {"UA9ABC", 15}, {"KH6ABC", 110}, {"EA8ABC", 29},
    };
    for (const auto& [call, dxcc] : calls) {
        // A new match for each call keeps a code left from the call before from passing the check.
        CountryMatch match;
        ASSERT_EQ(file->lookup(call, match), CallLookup::Found) << call;
        EXPECT_EQ(match.dxcc, dxcc) << call;
    }
}

}  // namespace
}  // namespace tallyrig
