#include "awards/wpx_prefix.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"

namespace tallyrig {

namespace {

using ascii::isDigit;
// The call is upper-cased first.
constexpr bool isLetter(char c) {
    return ascii::isUpper(c);
}

constexpr std::array<std::string_view, 9> kDroppedEndings = {"P", "M",  "MM",  "AM", "A",
                                                             "E", "J", "QRP", "R"};

bool isDroppedEnding(std::string_view part) {
    for (std::string_view e : kDroppedEndings) {
        if (part == e) return true;
    }
    return false;
}

/// The prefix of a call without "/": the longest start of the form
/// [0-9]?[A-Z]{1,3}[0-9]{1,4} followed by a letter; a call without a digit gives its first
/// two letters and "0".
std::optional<std::string> plainPrefix(std::string_view call) {
    bool hasDigit = false;
    for (char c : call) hasDigit = hasDigit || isDigit(c);
    if (!hasDigit) {
        if (call.size() < 2 || !isLetter(call[0]) || !isLetter(call[1])) return std::nullopt;
        return std::string(call.substr(0, 2)) + "0";
    }
    std::size_t best = 0;
    const std::size_t lead = !call.empty() && isDigit(call[0]) ? 1 : 0;
    for (std::size_t letters = 1; letters <= 3; ++letters) {
        std::size_t i = lead;
        std::size_t n = 0;
        while (n < letters && i < call.size() && isLetter(call[i])) ++i, ++n;
        if (n < letters) break;
        for (std::size_t digits = 0; digits < 4 && i < call.size() && isDigit(call[i]);) {
            ++i, ++digits;
            if (i < call.size() && isLetter(call[i])) best = std::max(best, i);
        }
    }
    if (best == 0) return std::nullopt;
    return std::string(call.substr(0, best));
}

/// The prefix a portable designator stands for: up to its last digit, or with "0" added
/// when it has no digit. A designator whose digits come before any letter ("4X") has its
/// "0" added too: a prefix is never digits alone.
std::string designatorPrefix(std::string_view part) {
    const std::size_t last = part.find_last_of("0123456789");
    if (last != std::string_view::npos) {
        const std::string_view upTo = part.substr(0, last + 1);
        for (char c : upTo) {
            if (isLetter(c)) return std::string(upTo);
        }
    }
    return std::string(part) + "0";
}

}  // namespace

std::optional<std::string> wpxPrefix(std::string_view call) {
    const std::string text = ascii::upperCopy(ascii::trimSpaceOrTab(call));
    // Endings are dropped from the end; what is left is read by its first two parts, so
    // those two, and whether every part after the first is an ending, are all that counts.
    std::string_view left;
    std::string_view right;
    std::size_t count = 0;
    bool onlyEndingsAfterFirst = true;
    std::string_view rest = text;
    while (true) {
        const std::size_t slash = rest.find('/');
        if (const std::string_view part = rest.substr(0, slash); !part.empty()) {
            if (count == 0) {
                left = part;
            } else {
                if (count == 1) right = part;
                onlyEndingsAfterFirst = onlyEndingsAfterFirst && isDroppedEnding(part);
            }
            ++count;
        }
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    if (count == 0) return std::nullopt;
    if (onlyEndingsAfterFirst) return plainPrefix(left);

    if (right.size() == 1 && isDigit(right[0])) {
        // A call-area ending: the call's own prefix with the new area.
        std::optional<std::string> prefix = plainPrefix(left);
        if (!prefix || !isDigit(prefix->back())) return std::nullopt;
        prefix->back() = right[0];
        return prefix;
    }
    return designatorPrefix(right.size() < left.size() ? right : left);
}

}  // namespace tallyrig
