#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"

namespace tallyrig {

/// One tag of an ADI text as written, read from its "<": <NAME:LENGTH>, <NAME:LENGTH:TYPE>,
/// a mark (<EOR>, <EOH>) or something that only looks like a tag.
struct AdiTag {
    enum class Kind : std::uint8_t {
        Field,      ///< a usable name and decimal length (<EOR:0> is one too)
        Mark,       ///< <EOR> or <EOH>, in any case
        Bare,       ///< no length and no mark (<APP_X>, an e-mail address in a header)
        BadName,    ///< a length, but an empty name or one with control characters or edge blanks
        BadLength,  ///< a usable name, but no digits, other characters or too large a number
        NotClosed,  ///< no ">" before the next "<", a line end or the end of the text
    };
    Kind kind = Kind::NotClosed;
    /// Just past the ">"; for NotClosed, where the reading stopped.
    std::size_t end = 0;
    std::string_view inside;  ///< between "<" and ">"
    std::string_view name;
    std::string_view lengthText;  ///< the digits as written
    std::string_view type;        ///< the type indicator without its colon; empty when none
    std::size_t length = 0;

    bool isFieldOrMark() const { return kind == Kind::Field || kind == Kind::Mark; }
};

inline bool isAdiMarkName(std::string_view name) {
    return ascii::sameNoCase(name, "EOR") || ascii::sameNoCase(name, "EOH");
}

/// A field name: not empty, no control characters, no blank at either end.
inline bool isAdiFieldName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

/// The length digits as a number; false for no digits, another character or an overflow.
inline bool readAdiLength(std::string_view digits, std::size_t& out) {
    if (digits.empty()) return false;
    std::size_t n = 0;
    if (digits.size() <= std::numeric_limits<std::size_t>::digits10) {
        // Too few digits to overflow: no check for it on every digit of every tag.
        for (char c : digits) {
            if (!ascii::isDigit(c)) return false;
            n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        out = n;
        return true;
    }
    for (char c : digits) {
        if (!ascii::isDigit(c)) return false;
        const auto d = static_cast<std::size_t>(c - '0');
        if (n > (std::numeric_limits<std::size_t>::max() - d) / 10) return false;
        n = n * 10 + d;
    }
    out = n;
    return true;
}

/// Reads the tag whose "<" is at text[lt], in one pass to its ">". A tag longer than
/// `longest` bytes counts as not closed.
inline AdiTag readAdiTag(std::string_view text, std::size_t lt,
                         std::size_t longest = std::string_view::npos) {
    using Kind = AdiTag::Kind;
    constexpr std::size_t npos = std::string_view::npos;
    std::size_t gt = lt + 1;
    std::size_t colon = npos;
    std::size_t colon2 = npos;
    bool controlInName = false;  // checked on the way, so that a name is read once
    const std::size_t stop = longest < text.size() - lt ? lt + longest : text.size();
    bool ended = false;
#if defined(__SSE2__)
    // Sixteen bytes at a time while they remain, which is most tags whole: a tag is read
    // for every field of a log. The byte loop below reads what is left.
    for (; !ended && gt + 16 <= stop;) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + gt));
        auto bytesOf = [&v](char c) {
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
        };
        const unsigned end = bytesOf('>') | bytesOf('<') | bytesOf('\r') | bytesOf('\n');
        const unsigned before = end ? (end & (0 - end)) - 1 : 0xFFFFu;
        unsigned colons = bytesOf(':') & before;
        if (colon == npos) {
            const unsigned name = colons ? (colons & (0 - colons)) - 1 : before;
            const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
            const unsigned control =
                static_cast<unsigned>(_mm_movemask_epi8(below)) | bytesOf('\x7F');
            controlInName |= (control & name) != 0;
            if (colons) {
                colon = gt + static_cast<std::size_t>(std::countr_zero(colons));
                colons &= colons - 1;
            }
        }
        if (colons && colon2 == npos) colon2 = gt + static_cast<std::size_t>(std::countr_zero(colons));
        ended = end != 0;
        gt += ended ? static_cast<std::size_t>(std::countr_zero(end)) : 16;
    }
#endif
    for (; !ended && gt < stop; ++gt) {
        const char c = text[gt];
        if (c == '>' || c == '<' || c == '\r' || c == '\n') break;
        if (c == ':') {
            if (colon == npos) {
                colon = gt;
            } else if (colon2 == npos) {
                colon2 = gt;
            }
        } else if (colon == npos) {
            const auto u = static_cast<unsigned char>(c);
            controlInName |= u < 0x20 || u == 0x7F;
        }
    }
    // Each return names every member: a tag is read for every field of a log, and a
    // tag cleared first and filled after costs a good part of the reading.
    if (gt >= stop || text[gt] != '>') return AdiTag{Kind::NotClosed, gt, {}, {}, {}, {}, 0};
    // The parts lie between lt and gt, inside the text: views of them need no check.
    const char* const at = text.data();
    const std::string_view inside(at + lt + 1, gt - lt - 1);
    if (colon == npos) {
        return AdiTag{isAdiMarkName(inside) ? Kind::Mark : Kind::Bare, gt + 1, inside, inside, {}, {}, 0};
    }
    const std::string_view name(at + lt + 1, colon - lt - 1);
    const std::size_t lengthEnd = colon2 == npos ? gt : colon2;
    const std::string_view lengthText(at + colon + 1, lengthEnd - colon - 1);
    const std::string_view type =
        colon2 == npos ? std::string_view() : std::string_view(at + colon2 + 1, gt - colon2 - 1);
    std::size_t length = 0;
    Kind kind = Kind::Field;
    if (controlInName || name.empty() || name.front() == ' ' || name.back() == ' ') {
        kind = Kind::BadName;
    } else if (!readAdiLength(lengthText, length)) {
        kind = Kind::BadLength;
    }
    return AdiTag{kind, gt + 1, inside, name, lengthText, type, length};
}

}  // namespace tallyrig
