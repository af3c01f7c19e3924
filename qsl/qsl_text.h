#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyrig {

/// 100 x numerator / denominator rounded half away from zero, then "%": "---" for a zero
/// denominator, "%" alone when it rounds to 0, a leading "-" when negative.
/// The rounding is taken on the exact ratio, so 57 of 200 gives "29%".
std::string percentText(std::int64_t numerator, std::int64_t denominator);
/// The same for values read back from shown texts; each value is taken as the shortest
/// decimal that reads back to it, so a typed 28.5 of 100 gives "29%".
std::string percentText(double numerator, double denominator);

/// The value with one leading blank when zero or positive, "-" in its place when negative.
std::string numberText(std::int64_t value);
/// As above; a fractional value gets up to 15 significant digits, a point for the decimal
/// separator and no zero before the point between -1 and 1 (" .5", "-.25").
std::string numberText(double value);

/// The leading decimal number of text: blanks, tabs and line feeds are skipped wherever
/// they stand, an optional sign and one decimal point are taken, and reading stops at the
/// first character that cannot continue the number. No number gives 0. A number beyond
/// the range of double reads as the largest double of its sign.
double readNumber(std::string_view text);

}  // namespace tallyrig
