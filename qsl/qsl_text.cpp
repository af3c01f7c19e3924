/*
 * Formats percentages and numbers as texts and reads such texts back into numbers. Both
 * percentText versions end in roundedQuotient, which works on integers alone: integer arguments go
 * in by magnitude, while doubles first pass through decimalOf to become digits and a power of ten.
 * The functions share no state, so they can be called in any order.
 */
#include "qsl/qsl_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tallyrig {

namespace {

using U128 = unsigned __int128;

std::string digitsOf(U128 v) {
    if (v == 0) return "0";
    std::string s;
    for (; v != 0; v /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    return s;
}

// Adds one to a decimal text, carrying through trailing nines: "99" becomes "00" and then gets a
// new front digit, "100".
void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Decimal digits of m x 10^e / d rounded half away from zero, computed exactly: long
// division for e >= 0, one wide division otherwise. REQUIRES: d > 0.
std::string roundedQuotient(std::uint64_t m, int e, std::uint64_t d) {
    if (e >= 0) {
        // 57 x 10^2 / 200 starts as "0" with remainder 57, then gains 2 and 8 with remainder 100,
        // which rounds "028" up to "029"; the leading zero is cut last. The remainder stays below
        // d, so r * 10 fits in 128 bits.
        std::string digits = std::to_string(m / d);
        U128 r = m % d;
        for (int i = 0; i < e; ++i) {
            r *= 10;
            digits.push_back(static_cast<char>('0' + static_cast<int>(r / d)));
            r %= d;
        }
        if (r >= d - r) increment(digits);
        const std::size_t first = digits.find_first_not_of('0');
        return first == std::string::npos ? "0" : digits.substr(first);
    }
    // m < 2^64 < 10^20 / 2: beyond 10^19 the quotient is below one half.
    if (-e > 19) return "0";
    U128 divisor = d;
    for (int i = 0; i < -e; ++i) divisor *= 10;
    U128 q = m / divisor;
    const U128 r = m % divisor;
    // The same test as 2 * r >= divisor, but doubling r could pass 2^128.
    if (r >= divisor - r) ++q;
    return digitsOf(q);
}

// A result that rounds to zero loses its sign too: -1 of 1000 shows "%".
std::string percentOf(bool negative, const std::string& digits) {
    if (digits == "0") return "%";
    return (negative ? "-" : "") + digits + "%";
}

std::uint64_t magnitude(std::int64_t v) {
    // Negating after the cast to unsigned also covers the lowest int64, whose magnitude 2^63 does
    // not fit an int64.
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// readNumber never yields these; clamp rather than print or divide a non-number.
double finiteOf(double x) {
    if (std::isnan(x)) return 0.0;
    if (std::isinf(x)) return std::copysign(std::numeric_limits<double>::max(), x);
    return x;
}

/// |x| = digits x 10^exponent, from the shortest decimal that reads back as x.
struct Decimal {
    std::uint64_t digits = 0;
    int exponent = 0;
};

// Splits a scientific text "d.ddde+XX" (no sign) into its digits and exponent.
void splitScientific(const char* first, const char* last, std::string& digits, int& exponent) {
    digits.clear();
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') digits.push_back(*p);
    }
    exponent = 0;
    if (p != last) {
        ++p;
        // from_chars accepts a minus sign but no plus, so "+01" must lose its plus first.
        if (*p == '+') ++p;
        std::from_chars(p, last, exponent);
    }
}

Decimal decimalOf(double x) {
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    std::string digits;
    int exponent = 0;
    splitScientific(buf, res.ptr, digits, exponent);
    Decimal d;
    for (char c : digits) d.digits = d.digits * 10 + static_cast<std::uint64_t>(c - '0');
    // 28.5 is written "2.85e+01": digits 285 and exponent 1 - 3 + 1 = -1. The shortest form has at
    // most 17 digits, which fit in 64 bits.
    d.exponent = exponent - static_cast<int>(digits.size()) + 1;
    return d;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

std::string percentText(std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) return "---";
    const bool negative = (numerator < 0) != (denominator < 0);
    return percentOf(negative, roundedQuotient(magnitude(numerator), 2, magnitude(denominator)));
}

std::string percentText(double numerator, double denominator) {
    numerator = finiteOf(numerator);
    denominator = finiteOf(denominator);
    if (denominator == 0) return "---";
    if (numerator == 0) return "%";
    const bool negative = (numerator < 0) != (denominator < 0);
    const Decimal n = decimalOf(numerator);
    const Decimal d = decimalOf(denominator);
    // The 2 is the factor 100. For 28.5 of 100 the exponent is -1 - 2 + 2 = -1, and 285 / 10
    // rounds to 29.
    return percentOf(negative, roundedQuotient(n.digits, n.exponent - d.exponent + 2, d.digits));
}

std::string numberText(std::int64_t value) {
    if (value < 0) return std::to_string(value);
    std::string text(1, ' ');
    return text.append(std::to_string(value));
}

std::string numberText(double value) {
    value = finiteOf(value);
    if (value == 0) return " 0";  // also -0
    const std::string sign = value < 0 ? "-" : " ";
    const double a = std::fabs(value);
    // Whole numbers below 2^63 fit an int64 and keep all their digits; larger ones take the
    // 15-digit path below.
    if (a == std::trunc(a) && a < 9223372036854775808.0) {
        return sign + std::to_string(static_cast<std::int64_t>(a));
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    std::string digits;
    int exponent = 0;
    splitScientific(buf, res.ptr, digits, exponent);
    digits.erase(digits.find_last_not_of('0') + 1);
    // Digits before the decimal point; zero or less when the value is below 1.
    const int whole = exponent + 1;
    const int count = static_cast<int>(digits.size());
    // 0.05 has digits "5" and whole -1, giving " .05"; 1e20 has whole 21 and gets 20 zeros
    // appended; 12.5 has digits "125" and whole 2, giving " 12.5".
    if (whole <= 0) return sign + "." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    if (whole >= count)
        return sign + digits + std::string(static_cast<std::size_t>(whole - count), '0');
    return sign + digits.substr(0, static_cast<std::size_t>(whole)) + "." +
           digits.substr(static_cast<std::size_t>(whole));
}

double readNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string number;
    bool point = false;
    bool digit = false;
    bool wholeNonZero = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Blanks inside the number are dropped: "1 234,5" collects "1234" and stops at the comma.
        if (isBlank(c)) continue;
        if (c >= '0' && c <= '9') {
            digit = true;
            wholeNonZero = wholeNonZero || (!point && c != '0');
            number.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
            number.push_back(c);
        } else {
            break;
        }
    }
    if (!digit) return 0.0;
    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars does not say whether the number was too large or too small. No exponent is read,
    // so a nonzero digit before the point means too large; otherwise the value is too close to
    // zero and becomes 0.
    if (res.ec == std::errc::result_out_of_range) {
        value = wholeNonZero ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace tallyrig
