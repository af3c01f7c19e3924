#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallyrig {

/// How a file's text is encoded, as far as its first bytes tell. Bytes: ASCII, UTF-8 or a
/// single-byte code, all read alike; the others put NUL bytes between the characters.
enum class TextEncoding { Bytes, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

/// The UTF-16 or UTF-32 encoding whose byte-order mark start begins with; Bytes for none.
TextEncoding byteOrderMarkEncoding(std::string_view start);

/// Recognises UTF-16 and UTF-32 text by its byte-order mark or, without one, by the NUL
/// bytes that mostly-ASCII text in those encodings holds in every unit.
TextEncoding recogniseEncoding(std::string_view start);

/// How many first bytes of a text the checks of its form look at.
inline constexpr std::size_t kFormCheckBytes = 4096;

/// Whether the first kFormCheckBytes of a text hold bytes no text file holds (NUL and the
/// other C0 controls but tab, line ends, form feed and the old end-of-file mark).
bool looksBinary(std::string_view start);

/// The size of the byte-order mark start begins with for enc; 0 when there is none.
std::size_t byteOrderMarkSize(std::string_view start, TextEncoding enc);

/// The encoding's name as iconv knows it: "UTF-16LE" and so on; "" for Bytes.
std::string_view encodingName(TextEncoding enc);

/// One line for a log in UTF-16 or UTF-32: what it is, that no QSO can be read from it,
/// and how to make a log that can. "" for Bytes.
std::string foreignEncodingNote(std::string_view path, TextEncoding enc);

/// The length of the well-formed UTF-8 character at text[i] (1 for ASCII), its code point
/// in c; 0 when the bytes there are none: cut off, overlong, a surrogate or past U+10FFFF.
std::size_t utf8Character(std::string_view text, std::size_t i, std::uint32_t& c);

/// Appends the code point c (at most U+10FFFF) to out as UTF-8.
void appendUtf8(std::string& out, std::uint32_t c);

/// UTF-16 text (its byte-order mark, if any, left out) as UTF-8; a unit that is no
/// character becomes U+FFFD. A last odd byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

/// UTF-8 text as UTF-16; false, with out untouched, when text is not valid UTF-8.
bool utf8ToUtf16(std::string_view text, bool bigEndian, std::string& out);

}  // namespace tallyrig
