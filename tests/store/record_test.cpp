/*
 * Checks Record, which answers from one examination of a line whether a literal occurs and where a
 * prefix first stands, against containsText(), the direct substring search. The first tests feed
 * hand-written, random and very long lines through both and demand equal answers. Later ones hold
 * containsText() itself to the standard find, compare the deleted-DXCC lookup with a text search
 * of its list, and join Records built from parts of a line. Places are 1-based throughout, with 0
 * meaning absent. The generators have fixed seeds, so a failing line comes back on the next run.
 */
#include "store/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "store/records.h"

namespace tallyrig {
namespace {

// The precomputed answers must equal the plain substring test on any line.
void expectSameAsPlainSearch(const std::string& line) {
    const Record r(line);
    for (std::size_t i = 0; i < kLitCount; ++i) {
        // Casting the index relies on the enumerators running from 0 to the count without gaps, as
        // the prefix loop below does too.
        const Lit lit = static_cast<Lit>(i);
        // has() gives yes or no and containsText() a place, hence the `!= 0` here but a direct
        // comparison for prefixes. A failed ASSERT returns from this helper only, so the calling
        // loop goes on with its next line.
        ASSERT_EQ(r.has(lit), containsText(line, literalText(lit)) != 0)
            << "literal " << literalText(lit) << " in [" << line << "]";
    }
    for (std::size_t p = 0; p < kPrefixCount; ++p) {
        const Prefix prefix = static_cast<Prefix>(p);
        ASSERT_EQ(r.pos(prefix), containsText(line, prefixText(prefix)))
            << "prefix " << prefixText(prefix) << " in [" << line << "]";
    }
}

TEST(Record, AgreesWithSubstringSearchOnHandWrittenLines) {
    // Tags quoted inside a comment's value, or lacking their `<`, count just as the plain search
    // counts them: field lengths play no part in the comparison.
    const char* lines[] = {
        "",
        ":",
        "<CALL:",
        "CALL:",
        "<CALL:5>QA1AB<BAND:3>20m<MODE:2>CW<QSO_DATE:8:D>20240101",
        "<SUBMODE:2>CW<PROP_MODE:3>SAT",
        "<COMMENT:30>quoted <MODE:2>CW and <BAND:3>20m",
        "<MODE:2>CW<MODE:2>CW:::<MODE:2>C",
        "<eQSL_QSL_RCVD:1>Y<EQSL_QSL_RCVD:1>Y",
        "<APP_LOGGER32_CREDIT_GRANTED:9>DXCC_MODE<CREDIT_GRANTED:3>ABC",
        "<BAND:3>20M<band:3>20m<BAND:4>160m",
        "XXPROP_MODE:3>SATBAND:3>SAT<CONT:2>EU<CONT:2>",
        "<<DXCC:1>0<DXCC:3>291<DXCC:1>6",
    };
    for (const char* line : lines) expectSameAsPlainSearch(line);
}

TEST(Record, AgreesWithSubstringSearchOnRandomLines) {
    // Fragments of the literals, glued at random, hit near-misses of every kind.
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < kLitCount; ++i) {
        const std::string lit(kLitText[i]);
        pieces.push_back(lit);
        // Cuts fall after characters 1, 4, 7 and so on; a literal of 7 characters is split 1+6 and
        // 4+3. Both halves go in, so chance can also glue a whole literal together again.
        for (std::size_t cut = 1; cut < lit.size(); cut += 3) {
            pieces.push_back(lit.substr(0, cut));
            pieces.push_back(lit.substr(cut));
        }
    }
    for (const char* extra : {"<", ">", ":", "1", "Y", "m", "M", "\0", "\xff", " ", "A"}) {
        // The "\0" entry has length 0 as a C string, so its one NUL byte needs an explicit length
        // or the piece would be empty.
        pieces.emplace_back(extra, extra[0] == 0 ? 1 : std::char_traits<char>::length(extra));
    }
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 40);
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        for (int k = count(rng); k > 0; --k) line += pieces[pick(rng)];
        expectSameAsPlainSearch(line);
    }
}

TEST(Record, FindsPrefixesFarIntoALongLine) {
    std::string line(70000, 'x');
    line += "<OPERATOR:4>QA1B<DXCC:3>291";
    const Record r(line);
    // The 70000 fillers put the tag at index 70000, so its 1-based place is 70001, more than 16
    // bits can hold.
    EXPECT_EQ(r.pos(Prefix::Operator), 70001u);
    EXPECT_EQ(r.operatorValue(), std::optional<std::string_view>("QA1B"));
    EXPECT_TRUE(r.has(Lit::Dxcc291));
}

}  // namespace
}  // namespace tallyrig

namespace tallyrig {
namespace {

// The substring search itself: the first place, 1-based, as a plain find gives it, for
// needles that start, end or recur anywhere along a block of sixteen and at the very end.
TEST(ContainsText, AgreesWithAPlainFind) {
    std::mt19937 rng(5);
    const std::string needles[] = {"", "<", "<C", "<CNTY:", "<IOTA:6>", "<<<", "a<CNTY:b"};
    for (int round = 0; round < 400; ++round) {
        std::string hay(rng() % 70, 'x');
        // The literal has exactly ten characters, so the index 0 to 9 never picks its terminating
        // NUL. The small alphabet makes partial matches frequent.
        for (char& c : hay) c = "<CNTY:6>ab"[rng() % 10];
        for (const std::string& needle : needles) {
            std::string placed = hay;
            // The `+ 1` lets the needle also land at the very end. An earlier chance match may
            // still come first, which is why the expected place is searched for rather than taken
            // from here.
            if (!needle.empty() && round % 2 == 0) placed.insert(rng() % (placed.size() + 1), needle);
            const std::size_t at = std::string_view(placed).find(needle);
            // An empty text gives 0 even for the empty needle, where find() would report index 0;
            // in any other text the empty needle is found at place 1.
            const std::size_t expected = placed.empty() || at == std::string_view::npos ? 0 : at + 1;
            ASSERT_EQ(containsText(placed, needle), expected) << "[" << needle << "] in [" << placed << "]";
        }
    }
}

TEST(DeletedDxcc, TableAnswersAsTheTextSearch) {
    const char* values[] = {"", "0", "6", "93", "093", "291", "8", "08", "008", "1", "12", "123",
                            "1234", "9", "99", "999", "x", "0x", ",", "93,", "78,1", "-1"};
    for (const char* v : values) {
        for (std::int64_t n = -1; n <= 4; ++n) {
            const std::string code = padDxccCode(v, n);
            // The reference is a substring search, so a fragment such as "," counts as deleted if
            // the list's text contains it. An exact comparison of codes would be a different rule.
            EXPECT_EQ(isDeletedDxcc(code), containsText(kDeletedDxccList, code) != 0) << code;
            EXPECT_EQ(isDeletedDxccField(v, n), isDeletedDxcc(code)) << v << " " << n;
        }
    }
}

// A long line is examined in parts at once: joined in order, the parts must answer every
// test as one examination of the whole line does, wherever the cuts fall (inside a tag too).
TEST(Record, PartsOfALineJoinedAnswerAsTheWholeLine) {
    std::mt19937 rng(16);
    std::string line;
    while (line.size() < 70000) {
        const Lit lit = static_cast<Lit>(rng() % kLitCount);
        line += literalText(lit);
        line += std::string(rng() % 40, 'x');
        if (rng() % 5 == 0) line += ':';
    }
    const Record whole(line);
    for (const std::size_t parts : {2u, 3u, 7u, 64u, 1000u}) {
        std::vector<std::size_t> cuts = {0, line.size()};
        // With 0 and the size already present, k parts need k - 1 further cuts. Two equal cuts, or
        // one at 0, give an empty part, which must join without changing an answer.
        for (std::size_t k = 1; k < parts; ++k) cuts.push_back(rng() % line.size());
        std::sort(cuts.begin(), cuts.end());
        Record joined(line, cuts[0], cuts[1]);
        // The joining order matters for pos(): the first place in the line has to win over those
        // in later parts, and it must count from the line's start, not the part's.
        for (std::size_t k = 1; k + 1 < cuts.size(); ++k)
            joined.joinLater(Record(line, cuts[k], cuts[k + 1]));
        for (std::size_t i = 0; i < kLitCount; ++i) {
            ASSERT_EQ(joined.has(static_cast<Lit>(i)), whole.has(static_cast<Lit>(i)))
                << parts << " parts";
        }
        for (std::size_t p = 0; p < kPrefixCount; ++p) {
            ASSERT_EQ(joined.pos(static_cast<Prefix>(p)), whole.pos(static_cast<Prefix>(p)))
                << parts << " parts";
        }
    }
}

}  // namespace
}  // namespace tallyrig
