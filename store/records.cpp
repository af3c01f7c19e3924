/*
 * Reads field values out of a log line by 1-based character positions, where 0 means absent. The
 * readers take a prefix position p, as containsText reports it, and the offset k to the length
 * text, then cut the value out with fieldLength and midText. What they return are views into the
 * line, so its text must outlive them. The DXCC checks use a table built once, or a text search
 * for codes of unusual shape.
 */
#include "store/records.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyrig {

std::size_t containsText(std::string_view haystack, std::string_view needle) {
    if (haystack.empty()) return 0;
    std::size_t from = 0;
#if defined(__SSE2__)
    // The walks look for tags in lines where every field starts with '<': testing the
    // needle's first two bytes at sixteen places at once leaves few places to compare.
    const std::size_t n = needle.size();
    if (n >= 2) {
        const char* h = haystack.data();
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i second = _mm_set1_epi8(needle[1]);
        // The last start tested, from + 15, still has room for the whole needle, which keeps both
        // loads and the memcmp inside the haystack.
        for (; from + 15 + n <= haystack.size(); from += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + from));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + from + 1));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second))));
            // Clearing the lowest set bit visits candidates from left to right, so the first match
            // is the earliest.
            for (; mask != 0; mask &= mask - 1) {
                const std::size_t at = from + static_cast<std::size_t>(__builtin_ctz(mask));
                if (std::memcmp(h + at + 2, needle.data() + 2, n - 2) == 0) return at + 1;
            }
        }
    }
#endif
    // Earlier starts are already ruled out; this covers the tail and needles under two bytes.
    const std::size_t at = haystack.find(needle, from);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::string_view midText(std::string_view line, std::size_t start, std::size_t n) {
    // substr throws for a start past the end, and start - 1 would wrap for 0.
    if (start == 0 || start > line.size() || n == 0) return {};
    return line.substr(start - 1, n);
}

std::int64_t fieldLength(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    // Length texts are one or two characters, but a caller may pass more; stop before overflow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Padding follows n, not the size of value: "5" with n = 1 gives "005", but "1" with n = 2 gives
// only "01".
std::string padDxccCode(std::string_view value, std::int64_t n) {
    std::string code;
    code.reserve(value.size() + 2);
    if (n == 1) code = "00";
    if (n == 2) code = "0";
    code.append(value);
    return code;
}

std::string_view readFixed(std::string_view line, std::size_t p, std::size_t k, std::size_t w) {
    return midText(line, p + k, w);
}

// For "<BAND:3>20M" with p = 1 and k = 6, the digit is at 7 and the value starts at 9; position 8
// is skipped untested.
std::string_view readOneDigit(std::string_view line, std::size_t p, std::size_t k) {
    const std::int64_t n = fieldLength(midText(line, p + k, 1));
    if (n <= 0) return {};
    return midText(line, p + k + 2, static_cast<std::size_t>(n));
}

namespace {

/// midText(line, start, 1) == ">", without a call to compare one byte.
bool isCloseAt(std::string_view line, std::size_t start) {
    return start != 0 && start <= line.size() && line[start - 1] == '>';
}

std::optional<std::string_view> valueOf(std::string_view line, std::string_view lengthText,
                                        std::size_t valueStart) {
    const std::int64_t n = fieldLength(lengthText);
    // Cast to size_t, a negative length would turn huge and take the rest of the line. Zero yields
    // an empty value, not nullopt.
    if (n < 0) return std::nullopt;
    return midText(line, valueStart, static_cast<std::size_t>(n));
}

}  // namespace

std::optional<std::string_view> readShortLengthValue(std::string_view line, std::size_t p,
                                                     std::size_t k) {
    if (p == 0) return std::nullopt;
    if (isCloseAt(line, p + k + 1)) return valueOf(line, midText(line, p + k, 1), p + k + 2);
    if (isCloseAt(line, p + k + 2)) return valueOf(line, midText(line, p + k, 2), p + k + 3);
    return std::nullopt;
}

std::optional<std::string_view> readCallsign(std::string_view line, std::size_t p, std::size_t k) {
    if (p == 0) return std::nullopt;
    if (isCloseAt(line, p + k + 1)) return valueOf(line, midText(line, p + k, 1), p + k + 2);
    // The value starts at p + k + 3 whatever precedes it, so from here only a negative length
    // gives nullopt.
    return valueOf(line, midText(line, p + k, 2), p + k + 3);
}

namespace {

struct DeletedTable {
    std::array<bool, 1000> deleted{};
    DeletedTable() {
        // Entries are three digits and a comma, hence the step of 4; the last has no comma, so the
        // bound asks for three characters.
        for (std::size_t i = 0; i + 3 <= kDeletedDxccList.size(); i += 4) {
            const std::string_view code = kDeletedDxccList.substr(i, 3);
            deleted[static_cast<std::size_t>((code[0] - '0') * 100 + (code[1] - '0') * 10 +
                                             (code[2] - '0'))] = true;
        }
    }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// REQUIRES: at most three characters, all digits; otherwise n could index outside the 1000
// entries.
bool deletedNumber(std::string_view digits) {
    static const DeletedTable table;
    std::size_t n = 0;
    for (char c : digits) n = n * 10 + static_cast<std::size_t>(c - '0');
    return table.deleted[n];
}

bool allDigits(std::string_view s) {
    for (char c : s) {
        if (!isDigit(c)) return false;
    }
    return true;
}

}  // namespace

bool isDeletedDxcc(std::string_view paddedCode) {
    if (paddedCode.size() == 3 && allDigits(paddedCode)) return deletedNumber(paddedCode);
    // Shorter codes can match inside an entry, as "01" does in "101", so the table cannot answer
    // for them.
    return containsText(kDeletedDxccList, paddedCode) != 0;
}

bool isDeletedDxccField(std::string_view value, std::int64_t n) {
    // The zero-filled code has three digits exactly when the stated length matches the value.
    if (n >= 1 && n <= 3 && value.size() == static_cast<std::size_t>(n) && allDigits(value)) {
        // Leading zeros do not change the number: "5" and "005" both look up entry 5.
        return deletedNumber(value);
    }
    return isDeletedDxcc(padDxccCode(value, n));
}

}  // namespace tallyrig
