/*
 * Pins down the text helpers that work on ASCII alone: case changes, comparison without regard to
 * case, and three kinds of blank with their trims. Bytes outside ASCII have to pass through
 * unchanged and never count as letters or blanks.
 */
#include "base/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tallyrig {
namespace {

TEST(Ascii, CaseChangesOnlyAsciiLetters) {
    // Bytes of UTF-8 text and the neighbours of the letter ranges keep their value.
    EXPECT_EQ(ascii::upperCopy("cq de w1aw/p @[`{\xc3\xa9"), "CQ DE W1AW/P @[`{\xc3\xa9");
    EXPECT_EQ(ascii::lowerCopy("20M BAND @[`{\xc3\x89"), "20m band @[`{\xc3\x89");
}

TEST(Ascii, SameNoCase) {
    struct Case {
        std::string_view a, b;
        bool same;
    };
    // "@" and "`", like "[" and "{", differ by the same single bit as a capital and its small
    // letter. A comparison that merely ignored that bit would wrongly call them equal.
    const Case cases[] = {
        {"EOR", "eor", true},      {"Eoh", "eOH", true},   {"", "", true},
        {"EOR", "EO", false},      {"EOR", "EOS", false},  {"@", "`", false},
        {"[", "{", false},         {"\xc3\xa9", "\xc3\x89", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ascii::sameNoCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(ascii::startsWithNoCase("eQSL.cc DX", "EQSL.CC"));
    EXPECT_FALSE(ascii::startsWithNoCase("eQSL", "EQSL.CC"));
}

TEST(Ascii, EachBlankTakesItsOwnCharacters) {
    struct Case {
        char c;
        bool spaceOrTab, blankOrLineEnd, whiteSpace;
    };
    // The sets widen from left to right: space and tab, then the line ends, then form feed and
    // vertical tab. NUL and the byte 0xA0 are in none of them.
    const Case cases[] = {
        {' ', true, true, true},     {'\t', true, true, true},    {'\r', false, true, true},
        {'\n', false, true, true},   {'\f', false, false, true},  {'\v', false, false, true},
        {'\0', false, false, false}, {'x', false, false, false},  {'\xa0', false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ascii::isSpaceOrTab(c.c), c.spaceOrTab) << int(c.c);
        EXPECT_EQ(ascii::isBlankOrLineEnd(c.c), c.blankOrLineEnd) << int(c.c);
        EXPECT_EQ(ascii::isWhiteSpace(c.c), c.whiteSpace) << int(c.c);
    }
    // The trim stops at the carriage return, which is no space or tab, so the tab in front of it
    // stays too.
    EXPECT_EQ(ascii::trimSpaceOrTab(" \t a b\t\r"), "a b\t\r");
    EXPECT_EQ(ascii::trimBlankOrLineEnd("\r\n a b \r\n"), "a b");
    EXPECT_EQ(ascii::trimBlankOrLineEnd(" \n"), "");
}

}  // namespace
}  // namespace tallyrig
