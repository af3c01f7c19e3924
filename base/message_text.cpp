/*
 * Copies text byte by byte, swapping control bytes for visible escapes, so that messages can quote
 * file names.
 */
#include "base/message_text.h"

namespace tallyrig {

std::string oneLine(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, since where char is signed a UTF-8 byte from 0x80 up would be negative and
        // pass for a control character.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7f) {
            // Two hex digits, high half first: the byte 0x1b becomes \x1b.
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string quotedName(std::string_view path) {
    return '"' + oneLine(path) + '"';
}

}  // namespace tallyrig
