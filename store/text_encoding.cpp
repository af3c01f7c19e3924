/*
 * Recognises UTF-16 and UTF-32 text from its first bytes and converts between UTF-8 and UTF-16.
 * Recognition trusts a byte-order mark first and falls back on where the NUL bytes lie. Both
 * conversions go one character at a time through a 32-bit code point: utf8Character checks and
 * decodes what utf8ToUtf16 writes as units, and utf16ToUtf8 joins units for appendUtf8. The two
 * treat bad input differently: UTF-16 is repaired with U+FFFD, while malformed UTF-8 is refused as
 * a whole. No state is kept between calls.
 */
#include "store/text_encoding.h"

#include <algorithm>

#include <cstdint>

#include "base/message_text.h"

namespace tallyrig {

namespace {

unsigned char byteAt(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

/// Whether at least three in four of the first units of the given size have their one
/// non-zero byte at nonZero, as ASCII characters in that encoding do.
bool asciiPattern(std::string_view start, std::size_t unit, std::size_t nonZero) {
    // The division drops a cut-off last unit. At most 64 bytes count: 32 units of two bytes or 16
    // of four.
    const std::size_t units = std::min<std::size_t>(start.size(), 64) / unit;
    // A single unit is too little evidence, so text without a mark needs 4 bytes to pass as UTF-16
    // and 8 as UTF-32.
    if (units < 2) return false;
    std::size_t fits = 0;
    for (std::size_t u = 0; u < units; ++u) {
        bool fit = true;
        for (std::size_t b = 0; b < unit; ++b) {
            const bool zero = byteAt(start, u * unit + b) == 0;
            fit = fit && (b == nonZero ? !zero : zero);
        }
        fits += fit;
    }
    // Integer form of fits / units >= 3/4: of 32 units 24 must fit, which leaves room for some
    // non-ASCII characters.
    return fits * 4 >= units * 3;
}

// u must be below 0x10000, since higher bits would be lost; utf8ToUtf16 splits larger code points
// before calling.
void appendUnit(std::string& out, std::uint32_t u, bool bigEndian) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

/// The byte-order mark that starts text in enc; for Bytes, UTF-8's.
std::string_view byteOrderMark(TextEncoding enc) {
    using namespace std::string_view_literals;
    switch (enc) {
        case TextEncoding::Bytes:
            return kUtf8ByteOrderMark;
        case TextEncoding::Utf16Le:
            return "\xFF\xFE"sv;
        case TextEncoding::Utf16Be:
            return "\xFE\xFF"sv;
        case TextEncoding::Utf32Le:
            // The sv suffix keeps the NULs in the length. As plain C strings this mark would
            // shrink to UTF-16's and the big-endian one to an empty string, which every text
            // starts with.
            return "\xFF\xFE\0\0"sv;
        case TextEncoding::Utf32Be:
            return "\0\0\xFE\xFF"sv;
    }
    return {};
}

}  // namespace

TextEncoding byteOrderMarkEncoding(std::string_view s) {
    // UTF-32 first: its little-endian mark begins with UTF-16's.
    for (const TextEncoding e : {TextEncoding::Utf32Le, TextEncoding::Utf32Be,
                                 TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        if (s.starts_with(byteOrderMark(e))) return e;
    }
    // A UTF-8 mark ends here too, so Bytes does not mean that the text has no mark.
    return TextEncoding::Bytes;
}

TextEncoding recogniseEncoding(std::string_view s) {
    if (const TextEncoding e = byteOrderMarkEncoding(s); e != TextEncoding::Bytes) return e;
    if (asciiPattern(s, 4, 0)) return TextEncoding::Utf32Le;
    if (asciiPattern(s, 4, 3)) return TextEncoding::Utf32Be;
    if (asciiPattern(s, 2, 0)) return TextEncoding::Utf16Le;
    if (asciiPattern(s, 2, 1)) return TextEncoding::Utf16Be;
    return TextEncoding::Bytes;
}

std::size_t byteOrderMarkSize(std::string_view s, TextEncoding enc) {
    const std::string_view mark = byteOrderMark(enc);
    return s.starts_with(mark) ? mark.size() : 0;
}

std::string_view encodingName(TextEncoding enc) {
    switch (enc) {
        case TextEncoding::Bytes:
            return "";
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Utf16Be:
            return "UTF-16BE";
        case TextEncoding::Utf32Le:
            return "UTF-32LE";
        case TextEncoding::Utf32Be:
            return "UTF-32BE";
    }
    return "";
}

bool looksBinary(std::string_view start) {
    const std::size_t n = std::min(start.size(), kFormCheckBytes);
    for (std::size_t i = 0; i < n; ++i) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // pass for control characters.
        const auto c = static_cast<unsigned char>(start[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' &&
            c != 0x1A) {
            return true;
        }
    }
    return false;
}

std::string foreignEncodingNote(std::string_view path, TextEncoding enc) {
    if (enc == TextEncoding::Bytes) return {};
    const std::string name(encodingName(enc));
    return quotedName(path) + " is " + name +
           " text, in which no QSO can be read: export the log again as ASCII or UTF-8, or "
           "convert it: iconv -f " +
           name + " -t UTF-8 LOG > NEW.adi";
}

std::size_t utf8Character(std::string_view text, std::size_t i, std::uint32_t& c) {
    const unsigned char b = byteAt(text, i);
    const std::size_t len = b < 0x80         ? 1
                            : (b >> 5) == 6  ? 2
                            : (b >> 4) == 14 ? 3
                            : (b >> 3) == 30 ? 4
                                             : 0;
    // i must be below text.size(). Length 0 stands for a continuation byte or an impossible lead
    // byte; c is left untouched on every failure.
    if (len == 0 || i + len > text.size()) return 0;
    std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char next = byteAt(text, i + k);
        if ((next >> 6) != 2) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = cp << 6 | (next & 0x3F);
    }
    // Smallest code point for each length, indexed by len. C0 80 decodes to 0, below 0x80, and so
    // is refused as overlong.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
    c = cp;
    return len;
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const std::uint32_t a = byteAt(bytes, i), b = byteAt(bytes, i + 1);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    const std::size_t n = bytes.size() & ~std::size_t{1};
    for (std::size_t i = 0; i < n; i += 2) {
        const std::uint32_t u = unit(i);
        // Since n is even, i + 2 < n guarantees both bytes of the next unit.
        if (u >= 0xD800 && u < 0xDC00 && i + 2 < n) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Only the lone surrogate is replaced; the unit after it is still read on its own in the
        // next turn.
        appendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
    }
    return out;
}

bool utf8ToUtf16(std::string_view text, bool bigEndian, std::string& out) {
    // Collected apart from out, so that a bad character late in the text leaves out as it was.
    std::string units;
    units.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t c = 0;
        const std::size_t len = utf8Character(text, i, c);
        if (len == 0) return false;
        if (c >= 0x10000) {
            // The reverse of the joining in utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, whose
            // upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            appendUnit(units, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
            appendUnit(units, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
        } else {
            appendUnit(units, c, bigEndian);
        }
        i += len;
    }
    out = std::move(units);
    return true;
}

}  // namespace tallyrig
