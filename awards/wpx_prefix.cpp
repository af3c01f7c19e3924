#include "awards/wpx_prefix.h"

#include <algorithm>
#include <array>
#include <bit>

#include "base/ascii.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyrig {

namespace {

using ascii::isDigit;
// A call with "/" is upper-cased before it is read; one without is read as it is, and its
// prefix upper-cased as it is written.
using ascii::isLetter;

constexpr std::array<std::string_view, 9> kDroppedEndings = {"P", "M",  "MM",  "AM", "A",
                                                             "E", "J", "QRP", "R"};

bool isDroppedEnding(std::string_view part) {
    for (std::string_view e : kDroppedEndings) {
        if (part == e) return true;
    }
    return false;
}

/// The length of the prefix of a call without "/": the longest start of the form
/// [0-9]?[A-Z]{1,3}[0-9]{1,4} followed by a letter; 0 when there is none. A call without a
/// digit has none here (its prefix is its first two letters and "0").
/// Only the whole run of letters and then the whole run of digits can be followed by a
/// letter, so one pass over the two runs finds it.
std::size_t plainPrefixLength(std::string_view call) {
    std::size_t i = !call.empty() && isDigit(call[0]) ? 1 : 0;
    const std::size_t lettersFrom = i;
    while (i < call.size() && isLetter(call[i])) ++i;
    const std::size_t letters = i - lettersFrom;
    const std::size_t digitsFrom = i;
    while (i < call.size() && isDigit(call[i])) ++i;
    const std::size_t digits = i - digitsFrom;
    const bool fits = letters >= 1 && letters <= 3 && digits >= 1 && digits <= 4;
    return fits && i < call.size() && isLetter(call[i]) ? i : 0;
}

/// Builds the prefix text in a fixed buffer: a prefix longer than it is none.
class PrefixOut {
public:
    explicit PrefixOut(WpxPrefixText& out) : m_out(out) {}

    std::size_t put(std::string_view text, std::string_view more = {}) {
        const std::size_t n = text.size() + more.size();
        if (n > m_out.size()) return 0;
        // A few characters: a loop, not a call to copy them.
        for (std::size_t i = 0; i < text.size(); ++i) m_out[i] = ascii::toUpper(text[i]);
        for (std::size_t i = 0; i < more.size(); ++i) m_out[text.size() + i] = more[i];
        return n;
    }

private:
    WpxPrefixText& m_out;
};

/// The prefix of a call without "/".
std::size_t plainPrefix(std::string_view call, PrefixOut out, bool hasDigit) {
    if (!hasDigit) {
        if (call.size() < 2 || !isLetter(call[0]) || !isLetter(call[1])) return 0;
        return out.put(call.substr(0, 2), "0");
    }
    const std::size_t n = plainPrefixLength(call);
    return n == 0 ? 0 : out.put(call.substr(0, n));
}

std::size_t plainPrefix(std::string_view call, PrefixOut out) {
    bool hasDigit = false;
    for (char c : call) hasDigit = hasDigit || isDigit(c);
    return plainPrefix(call, out, hasDigit);
}

/// The prefix a portable designator stands for: up to its last digit, or with "0" added
/// when it has no digit. A designator whose digits come before any letter ("4X") has its
/// "0" added too: a prefix is never digits alone.
std::size_t designatorPrefix(std::string_view part, PrefixOut out) {
    const std::size_t last = part.find_last_of("0123456789");
    if (last != std::string_view::npos) {
        const std::string_view upTo = part.substr(0, last + 1);
        for (char c : upTo) {
            if (isLetter(c)) return out.put(upTo);
        }
    }
    return out.put(part, "0");
}

// Calls are short: one this long holds no prefix that fits kMaxWpxPrefix anyway, or is
// read through a text of its own.
constexpr std::size_t kShortCall = 64;

std::size_t prefixOfUpper(std::string_view text, WpxPrefixText& out) {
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
    if (count == 0) return 0;
    if (onlyEndingsAfterFirst) return plainPrefix(left, PrefixOut(out));

    if (right.size() == 1 && isDigit(right[0])) {
        // A call-area ending: the call's own prefix with the new area.
        const std::size_t n = plainPrefix(left, PrefixOut(out));
        if (n == 0 || !isDigit(out[n - 1])) return 0;
        out[n - 1] = right[0];
        return n;
    }
    return designatorPrefix(right.size() < left.size() ? right : left, PrefixOut(out));
}

}  // namespace

std::size_t wpxPrefixInto(std::string_view call, WpxPrefixText& out) {
    call = ascii::trimSpaceOrTab(call);
    bool slash = false;
    bool digit = false;
    for (const char c : call) {
        slash |= c == '/';
        digit |= isDigit(c);
    }
    // Most calls have no "/": read whole as they are, without looking for parts.
    if (!slash) return plainPrefix(call, PrefixOut(out), digit);
    if (call.size() > kShortCall) return prefixOfUpper(ascii::upperCopy(call), out);
    std::array<char, kShortCall> upper;
    for (std::size_t i = 0; i < call.size(); ++i) upper[i] = ascii::toUpper(call[i]);
    return prefixOfUpper(std::string_view(upper.data(), call.size()), out);
}

std::size_t wpxPrefixWithin(std::string_view within, std::string_view call, WpxPrefixSixteen& out) {
#if defined(__SSE2__)
    constexpr std::size_t kSixteen = 16;
    const std::size_t size = call.size();
    if (size != 0 && size <= kSixteen &&
        static_cast<std::size_t>(call.data() - within.data()) + kSixteen <= within.size() &&
        !ascii::isSpaceOrTab(call[0])) {
        // plainPrefixLength on bit masks of the call's letters and digits: no loop over its
        // characters, whose runs are as long as the call makes them.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(call.data()));
        const auto between = [](__m128i x, char low, char high) {
            return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                                 _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
        };
        const auto bits = [](__m128i bytes) {
            return static_cast<unsigned>(_mm_movemask_epi8(bytes));
        };
        const unsigned inCall = (1u << size) - 1;
        // Only A-Z and a-z land in a-z with 0x20 set; a byte from 0x80 up is below 'a'.
        const __m128i letterBytes = between(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
        const unsigned letters = bits(letterBytes) & inCall;
        const unsigned digits = bits(between(v, '0', '9')) & inCall;
        const unsigned slashes = bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('/'))) & inCall;
        if (slashes == 0 && digits != 0) {
            const unsigned lettersFrom = digits & 1u;
            const auto lettersRun = static_cast<unsigned>(std::countr_one(letters >> lettersFrom));
            const unsigned digitsFrom = lettersFrom + lettersRun;
            const auto digitsRun = static_cast<unsigned>(std::countr_one(digits >> digitsFrom));
            const unsigned end = digitsFrom + digitsRun;
            const bool fits = lettersRun >= 1 && lettersRun <= 3 && digitsRun >= 1 &&
                              digitsRun <= 4 && ((letters >> end) & 1u) != 0;
            if (!fits) return 0;
            const __m128i upper =
                _mm_andnot_si128(_mm_and_si128(letterBytes, _mm_set1_epi8(0x20)), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data()), upper);
            return end;
        }
    }
#else
    (void)within;
#endif
    WpxPrefixText text;
    const std::size_t n = wpxPrefixInto(call, text);
    std::copy_n(text.begin(), n, out.begin());
    return n;
}

std::optional<std::string> wpxPrefix(std::string_view call) {
    WpxPrefixText text;
    const std::size_t n = wpxPrefixInto(call, text);
    if (n == 0) return std::nullopt;
    return std::string(text.data(), n);
}

}  // namespace tallyrig
