/*
 * Tests the log generator from its random numbers up to the written file, then the contents of the
 * bundled sample log. Generated text is judged mainly by two local helpers: splitLines cuts it at
 * CRLF, and checkFields walks a record by its stated lengths, so a wrong length is found without
 * the program's own scanner. The file tests get a fresh directory each, while the sample tests
 * share one store that is loaded once and then only read.
 */
#include "tools/log_generator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "store/literals.h"
#include "store/log_scanner.h"
#include "store/records.h"

namespace tallyrig {
namespace {

// The views point into the given text, which must outlive them. A closing CRLF adds no empty line:
// for "a\r\nb\r\n" the start goes 0, 3, 6 and the loop ends with two lines. A last line without
// CRLF is still returned.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

/// Reads a record line field by field, by the stated lengths, as a full ADIF reader
/// would. Returns what is wrong with the line, or an empty text.
std::string checkFields(std::string_view line, std::vector<std::string>* calls = nullptr) {
    // Start of the current tag. In "<CALL:4>W1AW <EOR>" the tag closes at 7, the value fills 8 to
    // 11, the space is at 12, and the next tag starts at 13.
    std::size_t p = 0;
    while (true) {
        if (p >= line.size() || line[p] != '<') return "no tag at " + std::to_string(p);
        // Compares the whole rest of the line, so anything after <EOR> counts as an error.
        if (line.substr(p) == "<EOR>") return {};
        std::size_t colon = line.find(':', p);
        std::size_t close = line.find('>', p);
        if (colon == std::string_view::npos || close == std::string_view::npos || colon > close)
            return "bad tag at " + std::to_string(p);
        std::string_view name = line.substr(p + 1, colon - p - 1);
        std::string_view length = line.substr(colon + 1, close - colon - 1);
        // Dates carry a type after the length: "8:D" becomes "8" before the digits are checked.
        if (length.ends_with(":D")) length.remove_suffix(2);
        // Only digits may pass, as std::stoul would throw on a text without a number and ignore
        // trailing letters.
        if (length.empty() || length.find_first_not_of("0123456789") != std::string_view::npos)
            return "bad length at " + std::to_string(p);
        std::size_t n = std::stoul(std::string(length));
        // A space must follow each value, the last one included, so a length that is off by one
        // normally lands on another character and is noticed.
        if (close + 1 + n >= line.size() || line[close + 1 + n] != ' ')
            return "length of " + std::string(name) + " does not fit its value";
        if (calls != nullptr && name == "CALL") calls->emplace_back(line.substr(close + 1, n));
        p = close + 1 + n + 1;
    }
}

// The defaults let a test name only what it is about; a line size of 0 is within the accepted
// range.
LogOptions options(std::int64_t records, std::uint64_t seed = 1, std::int64_t lineSize = 0,
                   std::int64_t callsigns = 1000) {
    LogOptions o;
    o.records = records;
    o.seed = seed;
    o.lineSize = lineSize;
    o.callsigns = callsigns;
    return o;
}

// The numbers are written out so that a changed mixing step is noticed, which comparing two runs
// of the same code would not do.
TEST(SplitMix64Test, GivesTheReferenceSequence) {
    SplitMix64 rng(1234567);
    EXPECT_EQ(rng.next(), 6457827717110365317ull);
    EXPECT_EQ(rng.next(), 3203168211198807973ull);
    EXPECT_EQ(rng.next(), 9817491932198370423ull);
}

TEST(SplitMix64Test, BelowStaysInRange) {
    SplitMix64 rng(7);
    // From the smallest bound, where 0 is the only result allowed, to the largest 64-bit value,
    // with powers of two and other numbers between.
    for (std::uint64_t n : {1ull, 2ull, 3ull, 1000ull, ~0ull}) {
        for (int i = 0; i < 1000; ++i) ASSERT_LT(rng.below(n), n) << n;
    }
}

TEST(LogGeneratorTest, SameOptionsGiveTheSameLog) {
    EXPECT_EQ(generateLogText(options(2000, 5, 300)), generateLogText(options(2000, 5, 300)));
    // Only the seed differs here, so the seed alone must change the text.
    EXPECT_NE(generateLogText(options(2000, 5)), generateLogText(options(2000, 6)));
}

TEST(LogGeneratorTest, EveryLineIsOneWellFormedRecord) {
    const std::string text = generateLogText(options(5000, 3, 300));
    ASSERT_TRUE(text.ends_with("\r\n"));
    const std::vector<std::string_view> lines = splitLines(text);
    // 5000 records and the header line.
    ASSERT_EQ(lines.size(), 5001u);
    EXPECT_TRUE(lines[0].ends_with("<EOH>")) << lines[0];
    // containsText gives 0 when the text is absent. The header must not hold tags that a plain
    // text search could take for those of a QSO.
    EXPECT_EQ(containsText(lines[0], "<CALL:"), 0u);
    EXPECT_EQ(containsText(lines[0], "<OPERATOR:"), 0u);
    EXPECT_EQ(containsText(lines[0], "<QSO_DATE:8:D>"), 0u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // splitLines cuts only at the pair CRLF, so a lone CR or LF would still be inside a line.
        ASSERT_EQ(lines[i].find_first_of("\r\n"), std::string_view::npos) << i;
        ASSERT_EQ(checkFields(lines[i]), "") << "line " << i << ": " << lines[i];
    }
}

TEST(LogGeneratorTest, NoRecordsGivesTheHeaderAlone) {
    const std::string text = generateLogText(options(0));
    const std::vector<std::string_view> lines = splitLines(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("<EOH>"));
}

TEST(LogGeneratorTest, LinesComeNearTheRequestedSize) {
    for (std::int64_t size : {300, 1000, 40000}) {
        const std::string text = generateLogText(options(2000, 1, size));
        // The average takes in the header and the two bytes of each CRLF. For a size of 300 it
        // must lie between 291 and 324.
        const double perLine = static_cast<double>(text.size()) / 2001.0;
        EXPECT_GT(perLine, 0.97 * static_cast<double>(size)) << size;
        EXPECT_LT(perLine, 1.08 * static_cast<double>(size)) << size;
    }
}

TEST(LogGeneratorTest, CallsignPoolBoundsTheDistinctCalls) {
    auto distinctCalls = [](const LogOptions& o) {
        const std::string text = generateLogText(o);
        std::vector<std::string> calls;
        // The header goes through checkFields too; its result is ignored here, since only the
        // collected calls matter.
        for (std::string_view line : splitLines(text)) checkFields(line, &calls);
        return std::unordered_set<std::string>(calls.begin(), calls.end()).size();
    };
    // Portable, maritime and misspelt variants come on top of the pool.
    EXPECT_LE(distinctCalls(options(20000, 1, 0, 500)), 500u + 20000u / 10);
    // With a pool far larger than the log, at least 10000 of the 20000 records must have a call of
    // their own.
    EXPECT_GE(distinctCalls(options(20000, 1, 0, 100000)), 20000u / 2);
}

TEST(LogGeneratorTest, DistinctDxccGivesEveryRecordItsOwnCode) {
    LogOptions o = options(5000, 3, 120);
    o.distinctDxcc = true;
    const std::string text = generateLogText(o);
    const std::vector<std::string_view> lines = splitLines(text);
    ASSERT_EQ(lines.size(), 5001u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string code = std::to_string(i);
        const std::string field =
            "<DXCC:" + std::to_string(code.size()) + ">" + code + " ";
        ASSERT_NE(lines[i].find(field), std::string_view::npos) << lines[i];
        // The first and the last match are the same only if the line has a single DXCC field.
        ASSERT_EQ(lines[i].find("<DXCC:"), lines[i].rfind("<DXCC:")) << lines[i];
        ASSERT_EQ(checkFields(lines[i]), "") << lines[i];
    }
    // Every line with a call is a QSO of the award count: none lacks a usable code.
    const auto withCall = std::count_if(lines.begin() + 1, lines.end(), [](std::string_view line) {
        return line.find("<CALL:") != std::string_view::npos;
    });
    LogStore store;
    scanLogText(store, text);
    EXPECT_EQ(store.allQsoCount(), withCall);
}

// Takes both ends of each range and the first value beyond them, apart from a record count of 1.
// Only the check is called and no log is generated, so the case of 100 million records costs
// nothing.
TEST(LogGeneratorTest, OptionsOutOfRangeAreRefused) {
    struct Case {
        LogOptions options;
        // Part of the message that has to name the option at fault.
        std::string_view mentions;  // empty: accepted
    };
    const Case cases[] = {
        {options(0), ""},
        {options(4000, 0, 0, 1), ""},
        {options(100'000'000, ~0ull, 1 << 20, 10'000'000), ""},
        {options(-1), "record count"},
        {options(100'000'001), "record count"},
        {options(10, 1, 0, 0), "callsign count"},
        {options(10, 1, 0, 10'000'001), "callsign count"},
        {options(10, 1, -1), "line size"},
        {options(10, 1, (1 << 20) + 1), "line size"},
    };
    for (const Case& c : cases) {
        const std::string message = checkLogOptions(c.options);
        if (c.mentions.empty()) {
            EXPECT_EQ(message, "") << c.options.records;
        } else {
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        m_dir = std::filesystem::temp_directory_path() /
                ("tallyrig-loggen-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    static std::string read(const std::filesystem::path& path) {
        // Binary mode keeps each CRLF as it is, so the bytes can be compared with the generated
        // text.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_dir;
};

TEST_F(LogFileTest, WritesTheSameBytesAndReplacesAnOldFile) {
    const std::filesystem::path path = m_dir / "log.adi";
    // The unnamed stream is closed at the end of this statement, so the old content is on disk
    // before the log is written.
    std::ofstream(path) << "old";
    LogWriteResult result = writeLogFile(path.string(), options(300, 9));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(read(path), generateLogText(options(300, 9)));
    // Only the log is left: the temporary file was renamed, not copied.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(LogFileTest, FailureNamesTheFileAndLeavesNothing) {
    // The parent directory does not exist, and the writer must report that and not create it.
    const std::filesystem::path path = m_dir / "missing" / "log.adi";
    LogWriteResult result = writeLogFile(path.string(), options(10));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(path.string()), std::string::npos) << result.message;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
}

// The bundled sample must show every rule of the program at work.
class SampleLogTest : public ::testing::Test {
protected:
    // Runs once for all tests of the suite, so the sample log is loaded a single time. The load
    // result is kept, and each test asserts it before looking at the store.
    static void SetUpTestSuite() {
        s_store = new LogStore;
        s_result = loadLog(*s_store, TALLYRIG_SAMPLE_LOG);
    }
    static void TearDownTestSuite() {
        delete s_store;
        s_store = nullptr;
    }

    // Known QSOs are asked through their record's literal flags; those kept only as unknown text
    // are searched for the literal itself. Either place is enough.
    static bool anyRecordHas(Lit lit) {
        for (const Record& r : s_store->allQso)
            if (r.has(lit)) return true;
        return containsText(s_store->unknownQsoText(), literalText(lit)) != 0;
    }

    // Like anyRecordHas, but for free text that has no literal, so the records' text is searched
    // too.
    static bool anyRecordContains(std::string_view text) {
        for (const Record& r : s_store->allQso)
            if (containsText(r.text(), text) != 0) return true;
        return containsText(s_store->unknownQsoText(), text) != 0;
    }

    static inline LogStore* s_store = nullptr;
    static inline Status s_result;
};

TEST_F(SampleLogTest, LoadsWithEveryKindOfRecord) {
    ASSERT_TRUE(s_result.ok()) << s_result.message();
    EXPECT_GT(s_store->allQsoCount(), 3000);
    EXPECT_GT(s_store->currentQsoCount(), 0);
    // Strictly less, so the sample must keep at least one QSO that counts for all time but not as
    // current.
    EXPECT_LT(s_store->currentQsoCount(), s_store->allQsoCount());  // deleted entities
    EXPECT_GT(s_store->unknownQsoCount, 0);

    const std::vector<std::string> ops = operatorItems(*s_store);
    // QA1ABC and qa1abc must both be listed, so operators that differ only in case stay separate
    // items.
    for (std::string_view op : {"QA1ABC", "qa1abc", "QQ1ABC", "Q1AB", "QA1XYZ/PORT"})
        EXPECT_NE(std::find(ops.begin(), ops.end(), op), ops.end()) << op;

    const std::vector<std::string> years = yearItems(*s_store);
    EXPECT_GE(years.size(), 50u);
    for (std::string_view year : {"1970", "1974", "1975", "2026"})
        EXPECT_NE(std::find(years.begin(), years.end(), year), years.end()) << year;
}

TEST_F(SampleLogTest, HoldsEveryTestedLiteral) {
    ASSERT_TRUE(s_result.ok()) << s_result.message();
    // Relies on the Lit values running from 0 to kLitCount - 1 without gaps. A literal added there
    // needs a QSO in the sample log that holds it.
    for (std::size_t i = 0; i < kLitCount; ++i) {
        const Lit lit = static_cast<Lit>(i);
        EXPECT_TRUE(anyRecordHas(lit)) << literalText(lit);
    }
}

TEST_F(SampleLogTest, HoldsTheQuirksTheCountersMustSurvive) {
    ASSERT_TRUE(s_result.ok()) << s_result.message();
    // Looked up as plain text, so punctuation matters: the comma in "DXCC_SAT," keeps
    // DXCC_SATELLITE from matching, and the space in "/P " does the same for "/PORT". Entries that
    // end at the tag, such as "<CQZ:3>", leave the value open.
    const std::string_view quirks[] = {
        "<BAND:3>20M",
        "<BAND:2>2m",
        "<BAND:4>70cm",
        "<BAND:3>60m",
        "<MODE:2>AM",
        "<MODE:3>USB",
        "<MODE:5>PSK31",
        "<SUBMODE:3>FT4",
        "<MODE:3>FT4",
        "<CONT:2>??",
        "<CONT:2>Eu",
        "<CQZ:1>?",
        "<CQZ:2>??",
        "<CQZ:1>0",
        "<CQZ:2>05",
        "<CQZ:3>",
        "<DXCC:3>006",
        "<DXCC:0>",
        "<DXCC:2>00",
        "<QSO_DATE:8>",
        "<OPERATOR:0>",
        "<OPERATOR:11>",
        "<EQSL_QSL_RCVD:1>",
        "<QSL_SENT:1>N",
        "<QSL_RCVD:1>N",
        "<LOTW_QSL_RCVD:1>N",
        "<eQSL_QSL_RCVD:1>N",
        "DXCC_SATELLITE",
        "DXCC_SAT,",
        "DXCC_CW",
        "DXCC_BAND",
        "DXCC_MODE",
        "WAC",
        "Special_IOTA",
        "QSL_IOTA",
        "QSL_USACA",
        "<CNTY:9>TX,Harris",
        "<CNTY:11>TX,Harrison",
        "<CNTY:7>CA,Inyo",
        "<COMMENT:",
        "/MM",
        "/P ",
    };
    for (std::string_view q : quirks) EXPECT_TRUE(anyRecordContains(q)) << q;

    // Credit lists with one, two and three length digits.
    bool lengths[4] = {};
    for (const Record& r : s_store->allQso) {
        // Positions count from 1 and 0 means absent, hence the p - 1 below.
        std::size_t p = r.pos(Prefix::CreditGranted);
        if (p == 0) continue;
        std::string_view rest = r.text().substr(p - 1 + prefixText(Prefix::CreditGranted).size());
        std::size_t digits = rest.find('>');
        // The distance to '>' is the number of length digits, 2 for "12>". A missing '>' gives
        // npos, which fails this test as well and so never becomes an index.
        if (digits < 4) lengths[digits] = true;
    }
    EXPECT_TRUE(lengths[1] && lengths[2] && lengths[3]);

    // The 1975 rule needs granted CW on both sides of New Year 1975.
    int granted1974 = 0, granted1975 = 0;
    for (const Record& r : s_store->allQso) {
        // Both are needed: the QSO was made in CW, and its text names the DXCC_CW credit.
        if (!r.has(Lit::ModeCw) || containsText(r.text(), "DXCC_CW") == 0) continue;
        // The tag is part of the search, so 1974 matches only as the year of the QSO date and not
        // in another field.
        if (containsText(r.text(), "<QSO_DATE:8:D>1974") != 0) ++granted1974;
        if (containsText(r.text(), "<QSO_DATE:8:D>1975") != 0) ++granted1975;
    }
    EXPECT_GT(granted1974, 0);
    EXPECT_GT(granted1975, 0);
}

}  // namespace
}  // namespace tallyrig
