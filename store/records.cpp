#include "store/records.h"

namespace tallyrig {

std::size_t containsText(std::string_view haystack, std::string_view needle) {
    if (haystack.empty()) return 0;
    const std::size_t at = haystack.find(needle);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::string_view midText(std::string_view line, std::size_t start, std::size_t n) {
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

std::string_view readOneDigit(std::string_view line, std::size_t p, std::size_t k) {
    const std::int64_t n = fieldLength(midText(line, p + k, 1));
    if (n <= 0) return {};
    return midText(line, p + k + 2, static_cast<std::size_t>(n));
}

namespace {

std::optional<std::string_view> valueOf(std::string_view line, std::string_view lengthText,
                                        std::size_t valueStart) {
    const std::int64_t n = fieldLength(lengthText);
    if (n < 0) return std::nullopt;
    return midText(line, valueStart, static_cast<std::size_t>(n));
}

}  // namespace

std::optional<std::string_view> readOneOrTwoDigit(std::string_view line, std::size_t p,
                                                  std::size_t k) {
    if (p == 0) return std::nullopt;
    if (midText(line, p + k + 1, 1) == ">") return valueOf(line, midText(line, p + k, 1), p + k + 2);
    if (midText(line, p + k + 2, 1) == ">") return valueOf(line, midText(line, p + k, 2), p + k + 3);
    return std::nullopt;
}

std::optional<std::string_view> readCallsign(std::string_view line, std::size_t p, std::size_t k) {
    if (p == 0) return std::nullopt;
    if (midText(line, p + k + 1, 1) == ">") return valueOf(line, midText(line, p + k, 1), p + k + 2);
    return valueOf(line, midText(line, p + k, 2), p + k + 3);
}

}  // namespace tallyrig
