#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyrig {

// Positions are 1-based character numbers; 0 means "not found".

/// 1-based position of the first occurrence of needle in haystack, or 0.
/// An empty haystack contains nothing; an empty needle is found at 1 of any other.
std::size_t containsText(std::string_view haystack, std::string_view needle);

/// Characters start .. start+n-1 (1-based) of line, cut at the end of the line.
std::string_view midText(std::string_view line, std::size_t start, std::size_t n);

/// The number at the start of a length text: blanks, an optional sign, digits; 0 without digits.
std::int64_t fieldLength(std::string_view text);

/// DXCC code zero-filled to three digits, decided on the stated length n.
std::string padDxccCode(std::string_view value, std::int64_t n);

/// Fixed-width reader: value = midText(line, p + k, w). REQUIRES: p != 0.
std::string_view readFixed(std::string_view line, std::size_t p, std::size_t k, std::size_t w);

/// One-digit reader. The same arithmetic runs when p is 0; callers test for the prefix.
/// A length that reads as negative cannot occur here (one character).
std::string_view readOneDigit(std::string_view line, std::size_t p, std::size_t k);

/// The value of a field whose length has one or two digits: none when p is 0, for three
/// or more length digits, a type indicator, or a length that reads as negative.
std::optional<std::string_view> readShortLengthValue(std::string_view line, std::size_t p,
                                                     std::size_t k);

/// The callsign reader: like readShortLengthValue, but whenever the character after the
/// first length digit is not ">", two length characters are read without testing the next.
std::optional<std::string_view> readCallsign(std::string_view line, std::size_t p,
                                             std::size_t k);

/// The deleted DXCC entities, searched as text.
inline constexpr std::string_view kDeletedDxccList =
    "093,178,154,307,194,243,226,068,210,208,231,268,164,264,042,101,200,081,113,059,039,058,"
    "067,057,019,228,271,115,002,184,193,261,028,218,085,255,119,258,183,030,151,244,128,267,"
    "198,186,026,008,023,044,055,155,220,139,127,229,025,196,102,493,488,134";

/// containsText(kDeletedDxccList, paddedCode) != 0, answered from a table for the usual
/// three-digit codes (which can only match a whole entry).
bool isDeletedDxcc(std::string_view paddedCode);
/// isDeletedDxcc(padDxccCode(value, n)), without building the code.
bool isDeletedDxccField(std::string_view value, std::int64_t n);

}  // namespace tallyrig
