#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// ASCII only, whatever the locale: log tags, band names and settings keys are ASCII, and a
// byte of UTF-8 text must never change case or count as a blank.
namespace tallyrig::ascii {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

constexpr bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

constexpr bool isLetter(char c) {
    return isUpper(c) || isLower(c);
}

constexpr char toUpper(char c) {
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char toLower(char c) {
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string upperCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toUpper(c);
    return out;
}

inline std::string lowerCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toLower(c);
    return out;
}

constexpr bool sameNoCase(char a, char b) {
    return toUpper(a) == toUpper(b);
}

constexpr bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toUpper(a[i]) != toUpper(b[i])) return false;
    }
    return true;
}

constexpr bool startsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && sameNoCase(text.substr(0, start.size()), start);
}

// Three kinds of blank, by where they are met.

/// The blank within a line of a settings or country file: a space or a tab.
constexpr bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

/// A blank of text that may run over lines: a space, a tab or a line end.
constexpr bool isBlankOrLineEnd(char c) {
    return isSpaceOrTab(c) || c == '\r' || c == '\n';
}

/// Any white space of the C locale: a blank or line end, a form feed or a vertical tab.
/// ADI allows every one of them between fields.
constexpr bool isWhiteSpace(char c) {
    return isBlankOrLineEnd(c) || c == '\f' || c == '\v';
}

/// text less the spaces and tabs at either end.
constexpr std::string_view trimSpaceOrTab(std::string_view text) {
    while (!text.empty() && isSpaceOrTab(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpaceOrTab(text.back())) text.remove_suffix(1);
    return text;
}

/// text less the blanks and line ends at either end.
constexpr std::string_view trimBlankOrLineEnd(std::string_view text) {
    while (!text.empty() && isBlankOrLineEnd(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlankOrLineEnd(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace tallyrig::ascii
