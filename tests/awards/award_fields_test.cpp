#include "awards/award_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "awards/award_facts.h"
#include "awards/wpx_prefix.h"

namespace tallyrig {
namespace {

TEST(WpxPrefixTest, CallsGiveTheirPrefix) {
    struct Case {
        const char* call;
        const char* prefix;  // null: no prefix
    };
    const Case cases[] = {
        {"N8BJQ", "N8"},        {"3DA0RU", "3DA0"},     {"HF100X", "HF100"},
        {"E51AB", "E51"},       {"2E0ABC", "2E0"},      {"XEFTJW", "XE0"},
        {"n8bjq", "N8"},        {" W1AW ", "W1"},       {"4U1ITU", "4U1"},
        {"xeftjw", "XE0"},      {"3da0Ru", "3DA0"},     {"kh9/n8bjq", "KH9"},
        // Portable and mobile endings are dropped, as many as there are.
        {"N8BJQ/P", "N8"},      {"N8BJQ/MM", "N8"},     {"N8BJQ/AM", "N8"},
        {"N8BJQ/QRP/P", "N8"},  {"N8BJQ/M", "N8"},      {"N8BJQ/A", "N8"},
        {"N8BJQ/E", "N8"},      {"N8BJQ/J", "N8"},      {"N8BJQ/R", "N8"},
        // One digit after the call: the call area replaced.
        {"W1ABC/4", "W4"},      {"W1ABC/4/P", "W4"},    {"HF100X/4", "HF104"},
        // Otherwise the shorter part is the designator, the left one on a tie.
        {"N8BJQ/KH9", "KH9"},   {"KH9/N8BJQ", "KH9"},   {"PA/N8BJQ", "PA0"},
        {"N8BJQ/DL", "DL0"},    {"PA1A/DL1A", "PA1"},   {"VP2M/W1ABC", "VP2"},
        {"4X/N8BJQ", "4X0"},    {"KH6/W1ABC/P", "KH6"}, {"DL/N8BJQ/KH9", "DL0"},
        {"W1ABC/", "W1"},
        // Calls that give none.
        {"", nullptr},          {"W1", nullptr},        {"1234", nullptr},
        {"Q", nullptr},         {"/P", nullptr},        {"W/4", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> prefix = wpxPrefix(c.call);
        if (c.prefix == nullptr) {
            EXPECT_FALSE(prefix.has_value()) << c.call << " gave " << prefix.value_or("");
        } else {
            EXPECT_EQ(prefix.value_or("(none)"), c.prefix) << c.call;
        }
    }
}

TEST(WpxPrefixTest, ACallInsideALineGivesItsOwnPrefix) {
    // What follows the call in the line must not lengthen its runs of letters or digits,
    // and a line that ends soon after the call is read as safely.
    const char* calls[] = {"N8BJQ",
                           "3DA0RU",
                           "HF100X",
                           "n8bjq",
                           " W1AW ",
                           "XEFTJW",
                           "W1",
                           "1234",
                           "W1ABC/4",
                           "KH6/W1ABC/P",
                           "K",
                           "WA1234X",
                           "WAB1Q",
                           "WABC1Q",
                           "W12345Q",
                           "3D2",
                           "\x80Q1A",
                           "K\xE9Q1",
                           "",
                           "ABCDEFGHIJKLMNO7",
                           "A1BCDEFGHIJKLMNOP"};
    const char* after[] = {"", "A", "9", "ABC<QSO_DATE:8>19990101", "1234567890123456", "/P  "};
    for (const char* call : calls) {
        for (const char* rest : after) {
            const std::string line = std::string("<CALL:") + call + ">" + call + rest;
            const std::string_view inLine = std::string_view(line).substr(
                line.size() - std::strlen(rest) - std::strlen(call), std::strlen(call));
            WpxPrefixSixteen out{};
            const std::size_t n = wpxPrefixWithin(line, inLine, out);
            EXPECT_EQ(n == 0 ? std::string("(none)") : std::string(out.data(), n),
                      wpxPrefix(call).value_or("(none)"))
                << call << " followed by " << rest;
        }
    }
}

TEST(AwardFieldsTest, FieldsAreReadByNameInAnyCaseAndByTheirLength) {
    struct Case {
        const char* line;
        AwardField field;
        const char* value;
        bool has;
    };
    const Case cases[] = {
        {"<CALL:5>N8BJQ<STATE:2>OH", AwardField::State, "OH", true},
        {"<call:5>N8BJQ<state:2>oh<EOR>", AwardField::State, "oh", true},
        {"<State:2:S>OH", AwardField::State, "OH", true},
        // The stated length, cut at the end of the line.
        {"<GRIDSQUARE:4>FN42AA<ITUZ:1>8", AwardField::Gridsquare, "FN42", true},
        {"<GRIDSQUARE:8>FN42", AwardField::Gridsquare, "FN42", true},
        // The first of two, wherever its tag stands; a field's own value is not searched.
        {"<STATE:2>MA<STATE:2>NH", AwardField::State, "MA", true},
        {"<NOTES:11>in <STATE:2>MA<STATE:2>NH", AwardField::State, "MA", true},
        {"<CALL:9><STATE:2>X<STATE:2>NH", AwardField::State, "NH", true},
        {"<COMMENT:3>a<b<STATE:2>NH", AwardField::State, "NH", true},
        // Broken tags are passed over.
        {"<STATE:>MA<STATE:2>NH", AwardField::State, "NH", true},
        {"<STATE2>MA<STATE:x>MA", AwardField::State, "", false},
        {"<STATES:2>MA", AwardField::State, "", false},
        {"<STATE:0><ITUZ:1>5", AwardField::State, "", true},
        {"<CREDIT_GRANTED:8>WAS:CARD", AwardField::CreditGranted, "WAS:CARD", true},
        {"<VUCC_GRIDS:9>FN42,FN43", AwardField::VuccGrids, "FN42,FN43", true},
        {"<BAND:2>2M", AwardField::Band, "2M", true},
        // Tags anywhere in a long line, across its 64-character stretches, and at its end.
        {"<NOTES:50>xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx<sTaTe:2>OH",
         AwardField::State, "OH", true},
        {"<NOTES:58>xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx<ITUZ:1>5",
         AwardField::Ituz, "5", true},
        {"<X:1>y<credit_granted:3>WAS", AwardField::CreditGranted, "WAS", true},
        {"<NOTES:9>abcdefghi<STATE:2>OH", AwardField::State, "OH", true},
        {"<X:1>y<Vucc_Grids:4>FN42", AwardField::VuccGrids, "FN42", true},
        {"<CALL:3>K1A<CALL", AwardField::Call, "K1A", true},
        {"<ituz:1>", AwardField::Ituz, "", true},
        {"<ITUZ:", AwardField::Ituz, "", false},
        // Only a letter matches in the other case: '_' and ':' are themselves.
        {"<VUCC\x7fGRIDS:4>FN42<GRID\x7fSQUARE:4>FN42<BAND\x1a" "2>6m", AwardField::VuccGrids, "",
         false},
        {"<VUCC\x7fGRIDS:4>FN42<GRIDSQUARE:4>FN43", AwardField::Gridsquare, "FN43", true},
        {"<BAND\x1a" "2>6m", AwardField::Band, "", false},
    };
    for (const Case& c : cases) {
        const AwardFields fields(c.line);
        EXPECT_EQ(fields[c.field], c.value) << c.line;
        EXPECT_EQ(fields.has(c.field), c.has) << c.line;
    }
}

TEST(AwardFieldsTest, AFieldAtTheEndOfALineOfAnyLengthIsFound) {
    // The end of a line is read apart from the rest: every length puts the last tags at
    // another place in it.
    for (std::size_t pad = 0; pad < 150; ++pad) {
        const std::string start = "<NOTES:" + std::to_string(pad) + ">" + std::string(pad, 'x');
        // The fields view the line: each line outlives its fields.
        const std::string ituzLine = start + "<ITUZ:1>5";
        const AwardFields ituz(ituzLine);
        EXPECT_EQ(ituz[AwardField::Ituz], "5") << pad;
        const std::string shortestLine = start + "<call:1>A";
        const AwardFields shortest(shortestLine);
        EXPECT_EQ(shortest[AwardField::Call], "A") << pad;
        const std::string cutLine = start + "<STATE:2>OH<BAND:";
        const AwardFields cut(cutLine);
        EXPECT_EQ(cut[AwardField::State], "OH") << pad;
        EXPECT_FALSE(cut.has(AwardField::Band)) << pad;
    }
}

TEST(AwardFieldsTest, CreditItemsMatchWholeInAnyCaseWithOrWithoutMedia) {
    struct Case {
        const char* list;
        const char* credit;
        bool holds;
    };
    const Case cases[] = {
        {"WAS", "WAS", true},
        {"was", "WAS", true},
        {"DXCC:LOTW,CQWPX_BAND:CARD&EQSL,WAS", "CQWPX_BAND", true},
        {"DXCC:LOTW,CQWPX_BAND:CARD&EQSL,WAS", "WAS", true},
        {"wAs_BaNd:lotw", "WAS_BAND", true},
        {" WAS_MODE , WITUZ ", "WITUZ", true},
        // Whole items only: no part of another name.
        {"WAS_BAND", "WAS", false},
        {"XWAS", "WAS", false},
        {"WAS_SATELLITE", "WAS_SAT", false},
        {"CARD:WAS", "WAS", false},
        {"", "WAS", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(creditListHolds(c.list, c.credit), c.holds) << c.list << " / " << c.credit;
    }
}

TEST(AwardFieldsTest, WasStateOfEachEntity) {
    struct Case {
        int dxcc;
        const char* state;
        const char* was;  // "" for none
    };
    const Case cases[] = {
        {291, "OH", "OH"}, {291, "oh", "OH"}, {291, " ma ", "MA"}, {291, "DC", "MD"},
        {291, "dc", "MD"}, {291, "MD", "MD"}, {291, "WY", "WY"},
        // Alaska and Hawaii are their entities, whatever STATE holds.
        {6, "", "AK"},     {6, "WA", "AK"},   {110, "", "HI"},     {110, "CA", "HI"},
        // No usable state in the 48 and DC.
        {291, "", ""},     {291, "AK", ""},   {291, "HI", ""},     {291, "PR", ""},
        {291, "OHX", ""},  {291, "O", ""},
        // Other entities take no part.
        {1, "ON", ""},     {202, "PR", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wasStateOf(c.dxcc, c.state), c.was) << c.dxcc << " " << c.state;
    }
    EXPECT_EQ(usStates().size(), 50u);
    ASSERT_NE(usState("AK"), nullptr);
    EXPECT_EQ(usState("AK")->name, "Alaska");
    EXPECT_EQ(usState("DC"), nullptr);
}

TEST(AwardFieldsTest, VuccGridsFromEitherField) {
    struct Case {
        const char* vuccGrids;
        const char* gridsquare;
        std::vector<std::string> valid;
        bool invalid;
    };
    const Case cases[] = {
        {"", "FN42aa", {"FN42"}, false},
        {"", "fn42", {"FN42"}, false},
        {"", "RR99", {"RR99"}, false},
        {"", "", {}, false},
        // On a line or a corner: VUCC_GRIDS wins over GRIDSQUARE.
        {"FN42,FN43", "FN42", {"FN42", "FN43"}, false},
        {"EN98, FN08 ,en99,FN09", "EN98", {"EN98", "FN08", "EN99", "FN09"}, false},
        {"FN42,FN42", "", {"FN42"}, false},
        // Other values count as invalid; the valid ones still count.
        {"", "SS11", {}, true},
        {"", "FN4", {}, true},
        {"", "F42A", {}, true},
        {"FN42,XX", "FN42", {"FN42"}, true},
        {"FN42,", "", {"FN42"}, true},
    };
    for (const Case& c : cases) {
        const VuccGrids grids = vuccGridsOf(c.vuccGrids, c.gridsquare);
        EXPECT_EQ(grids.valid, c.valid) << c.vuccGrids << " / " << c.gridsquare;
        EXPECT_EQ(grids.invalid, c.invalid) << c.vuccGrids << " / " << c.gridsquare;
    }
}

TEST(AwardFieldsTest, ItuZonesAreWholeNumbersFromOneToNinety) {
    const std::pair<const char*, int> cases[] = {
        {"1", 1},  {"05", 5}, {"90", 90}, {" 28 ", 28}, {"005", 5},
        {"0", 0},  {"91", 0}, {"", 0},    {"-5", 0},    {"5a", 0}, {"2 8", 0},
    };
    for (const auto& [text, zone] : cases) EXPECT_EQ(ituZoneOf(text), zone) << text;
}

TEST(AwardFactsTest, DeletedEntitiesHaveTheirAdifNames) {
    ASSERT_NE(adifEntity(229), nullptr);
    EXPECT_EQ(adifEntity(229)->name, "GERMAN DEMOCRATIC REPUBLIC");
    EXPECT_TRUE(adifEntity(229)->deleted);
    ASSERT_NE(adifEntity(291), nullptr);
    EXPECT_FALSE(adifEntity(291)->deleted);
    EXPECT_EQ(adifEntity(9999), nullptr);
}

}  // namespace
}  // namespace tallyrig
