/*
 * Checks the three conversions between numbers and shown text. percentText writes a ratio as a
 * whole percentage, from integer counts or from doubles. numberText writes a number with a blank
 * where a minus sign would stand, and readNumber reads such text or typed input back. Much of the
 * weight lies on exact halves, on values at the ends of the number ranges and on input that is
 * only partly a number.
 */
#include "qsl/qsl_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

namespace tallyrig {
namespace {

// The two ends of the range make any step that multiplies by 100 in 64 bits overflow.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(PercentText, CountsRoundTheExactRatioHalfAwayFromZero) {
    struct Case {
        std::int64_t numerator, denominator;
        const char* text;
    };
    // Halves go away from zero: 57 of 200 is 28.5% and shows as 29%, and the negative ratio as
    // -29%. 1 of 201 is just under one half and rounds to zero, which is written without a digit.
    // -1 of 400 also rounds to zero and drops its sign.
    const Case cases[] = {
        {3, 4, "75%"},
        {1, 3, "33%"},
        {2, 3, "67%"},
        {5, 5, "100%"},
        {13, 10, "130%"},
        {1, 200, "1%"},
        {0, 7, "%"},
        {1, 400, "%"},
        {-1, 4, "-25%"},
        {0, 0, "---"},
        {7, 0, "---"},
        {0, 12, "%"},
        {12, 12, "100%"},
        {40, 200, "20%"},
        {30, 40, "75%"},
        {5, 4, "125%"},
        {1, 1000, "%"},
        {57, 200, "29%"},
        {-57, 200, "-29%"},
        {57, -200, "-29%"},
        {-1, 200, "-1%"},
        {-1, 400, "%"},
        {-5, -4, "125%"},
        {199, 200, "100%"},
        {1, 201, "%"},
        {3, 200, "2%"},
        {10, 1000, "1%"},
        {-10, 30, "-33%"},
        {kMax, 1, "922337203685477580700%"},
        {kMin, 1, "-922337203685477580800%"},
        {kMax, kMax, "100%"},
        {kMin, kMin, "100%"},
        {1, kMin, "%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentText(c.numerator, c.denominator), c.text)
            << c.numerator << " / " << c.denominator;
    }
}

TEST(PercentText, ShownValuesRoundTheirDecimalValue) {
    struct Case {
        double numerator, denominator;
        const char* text;
    };
    // A double such as 0.285 or 1.005 is stored slightly below its decimal value. Rounding the
    // stored value would give 28% and 100%; the decimal value gives 28.5% and 100.5%, so 29% and
    // 101%.
    const Case cases[] = {
        {27.5, 30, "92%"},
        {2.5, 30, "8%"},
        {18, 30, "60%"},
        {12, 30, "40%"},
        {30, 30, "100%"},
        {0, 30, "%"},
        {-10, 30, "-33%"},
        {40, 30, "133%"},
        {12, 0, "---"},
        {0, 0, "---"},
        {28.5, 100, "29%"},
        {0.285, 1, "29%"},
        {0.575, 1, "58%"},
        {1.005, 1, "101%"},
        {-0.005, 1, "-1%"},
        {0.004, 1, "%"},
        {1e-300, 1e300, "%"},
        {0.1, 0.3, "33%"},
        {DBL_MAX, DBL_MAX, "100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentText(c.numerator, c.denominator), c.text)
            << c.numerator << " / " << c.denominator;
    }
    // The ratio is 1e600, far beyond what a double can hold, and the percentage adds two more
    // zeros to make 602.
    const std::string huge = percentText(1e300, 1e-300);
    EXPECT_EQ(huge, "1" + std::string(602, '0') + "%");
}

TEST(NumberText, LeadingBlankUnlessNegative) {
    EXPECT_EQ(numberText(std::int64_t{0}), " 0");
    EXPECT_EQ(numberText(std::int64_t{200}), " 200");
    EXPECT_EQ(numberText(std::int64_t{-10}), "-10");
    EXPECT_EQ(numberText(kMax), " 9223372036854775807");
    // The magnitude of the smallest value does not fit in the signed type, so it cannot be written
    // by negating it first.
    EXPECT_EQ(numberText(kMin), "-9223372036854775808");

    struct Case {
        double value;
        const char* text;
    };
    // At most 15 significant digits are kept, which turns 0.1 + 0.2 into .3 and makes the 16-digit
    // value end in 60. A fraction has no zero before its point, negative zero has no sign, and
    // neither 1e20 nor 0.00001 switches to an exponent.
    const Case cases[] = {
        {0.0, " 0"},
        {-0.0, " 0"},
        {30.0, " 30"},
        {-10.0, "-10"},
        {27.5, " 27.5"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {0.1 + 0.2, " .3"},
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {-1.0 / 3, "-.333333333333333"},
        {123456.789, " 123456.789"},
        {30 - 0.1, " 29.9"},
        {0.00001, " .00001"},
        {1e20, " 100000000000000000000"},
        {1234567890123456.5, " 1234567890123460"},
        {0.99999999999999989, " 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(ReadNumber, ReadsTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // Blanks, tabs and newlines are skipped even between digits, but a carriage return ends the
    // number. Reading stops at the first character that cannot continue it: 1e5 gives 1 and 1.2.3
    // gives 1.2. With no digit read by then the result is 0.
    const Case cases[] = {
        {"", 0},     {"abc", 0},   {"12", 12},        {"1 2", 12},       {"2.5", 2.5},
        {" 30", 30}, {"-10", -10}, {" 27.5", 27.5},   {" .5", 0.5},      {"-.25", -0.25},
        {"+7", 7},   {"- 3", -3},  {"\t1\n2 3", 123}, {"12abc", 12},     {"1.2.3", 1.2},
        {"1,5", 1},  {"1e5", 1},   {"--3", 0},        {"-", 0},          {".", 0},
        {"x12", 0},  {"12%", 12},  {"\r12", 0},       {"0012.50", 12.5},
    };
    for (const Case& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << "[" << c.text << "]";
}

TEST(ReadNumber, NumbersBeyondDoubleAreClamped) {
    // 400 digits exceed the largest double, about 1.8e308. The result stays finite, while a number
    // too small for a double becomes 0.
    EXPECT_EQ(readNumber(std::string(400, '9')), DBL_MAX);
    EXPECT_EQ(readNumber("-" + std::string(400, '9')), -DBL_MAX);
    EXPECT_EQ(readNumber("." + std::string(400, '0') + "1"), 0.0);
    // Doubling the largest double overflows to infinity, and numberText still writes the digits of
    // the largest double.
    EXPECT_EQ(numberText(readNumber(std::string(400, '9')) * 2).substr(0, 6), " 17976");
}

TEST(ReadNumber, ReadsBackWhatNumberTextWrites) {
    // These values fit into 15 digits, so no rounding comes between writing and reading, and the
    // leading blank is skipped on the way back.
    for (double v : {0.0, 30.0, -10.0, 27.5, 0.5, -0.25, 123456.789, 1e-7}) {
        EXPECT_EQ(readNumber(numberText(v)), v) << v;
    }
}

}  // namespace
}  // namespace tallyrig
