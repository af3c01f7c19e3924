/*
 * Reads a JSON text in one pass by recursive descent, building a tree of JsonNode values. The
 * parsing methods share one cursor: each takes it at the first byte of its construct and, on
 * success, leaves it just past the last, so the caller can go on from there. A failure stores its
 * reason and returns false through the callers up to the document level, where the cursor supplies
 * the byte offset. The UTF-8 check and the encoder serve both the parser and the reading of
 * single-byte text.
 */
#include "tests/support/json_check.h"

#include <cstdint>

namespace tallyrig {

namespace {

// The well-formed UTF-8 byte sequences, as the Unicode standard tabulates them: the lead
// byte fixes how many bytes follow and the range the first of them must fall in.
// Returns the length of the sequence at s[i], or 0 when it is not well formed.
std::size_t wellFormedLength(std::string_view s, std::size_t i) {
    // Plain char may be signed, and a byte from 0x80 up would then compare as negative; the cast
    // keeps the range tests right.
    const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b = at(i);
    if (b < 0x80) return 1;
    std::size_t n = 0;
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b == 0xE0) {
        // A second byte below 0xA0 would spell a code point that fits in two bytes: E0 9F BF would
        // be U+07FF.
        n = 3, lo = 0xA0;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
        n = 3;
    } else if (b == 0xED) {
        // ED 9F BF is U+D7FF; from ED A0 80 on the sequence would spell a surrogate.
        n = 3, hi = 0x9F;
    } else if (b == 0xF0) {
        // F0 90 80 80 is U+10000, the first code point that needs four bytes.
        n = 4, lo = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
        n = 4;
    } else if (b == 0xF4) {
        // F4 8F BF BF is U+10FFFF, the last code point there is.
        n = 4, hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the bytes after the lead
    // are read.
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    }
    return n;
}

// Writes cp in its shortest form, six bits to each continuation byte: U+00E9 becomes C3 A9. It
// checks nothing itself; the callers pass single byte values or code points from which surrogates
// are already excluded.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Parser {
public:
    // Only a view is kept, so the text must outlive the parser.
    explicit Parser(std::string_view text) : m_s(text) {}

    // When this returns false, out may hold the part of the tree built so far.
    bool document(JsonNode& out, std::string& error) {
        space();
        if (!value(out, 0)) {
            error = "at byte " + std::to_string(m_i) + ": " + m_error;
            return false;
        }
        space();
        // For "1 2" the value ends at byte 1, the blank is skipped, and the error names byte 2.
        if (m_i != m_s.size()) {
            error = "at byte " + std::to_string(m_i) + ": text after the document";
            return false;
        }
        return true;
    }

private:
    // Bounds the recursion from value through object or array back to value, so deep nesting ends
    // in an error instead of exhausting the stack. The root has depth 0, so a value at depth 256
    // is still read and one at 257 is refused.
    static constexpr int kMaxDepth = 256;

    // Always returns false, so a caller can report and leave in one statement. The reason is kept
    // as a bare pointer and must be a string literal or live as long.
    bool fail(const char* reason) {
        m_error = reason;
        return false;
    }
    bool more() const { return m_i < m_s.size(); }
    char peek() const { return m_s[m_i]; }
    void space() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++m_i;
        }
    }
    // A text that ends inside the word yields a shorter substr and so does not match. What follows
    // the word is left to the caller: in "truex" the x is refused as text after the document.
    bool literal(std::string_view word) {
        if (m_s.substr(m_i, word.size()) != word) return fail("unknown word");
        m_i += word.size();
        return true;
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool value(JsonNode& out, int depth) {
        if (depth > kMaxDepth) return fail("nested too deep");
        if (!more()) return fail("a value is missing");
        switch (peek()) {
            case '{':
                return object(out, depth);
            case '[':
                return array(out, depth);
            case '"':
                out.kind = JsonNode::Kind::String;
                return string(out.text);
            case 't':
                out.kind = JsonNode::Kind::Bool;
                out.boolean = true;
                return literal("true");
            case 'f':
                out.kind = JsonNode::Kind::Bool;
                // The node's boolean is false already, since each node handed to value starts out
                // fresh.
                return literal("false");
            case 'n':
                out.kind = JsonNode::Kind::Null;
                return literal("null");
            default:
                out.kind = JsonNode::Kind::Number;
                return number(out.text);
        }
    }

    bool object(JsonNode& out, int depth) {
        out.kind = JsonNode::Kind::Object;
        ++m_i;
        space();
        // The empty object is settled before the loop, because inside it a '}' straight after a
        // comma must fail: {"a":1,} stops at the missing key.
        if (more() && peek() == '}') {
            ++m_i;
            return true;
        }
        for (;;) {
            space();
            if (!more() || peek() != '"') return fail("a key must be a string");
            JsonNode member;
            if (!string(member.key)) return false;
            // Keys are compared after decoding, so a key written with escapes collides with the
            // same key written plainly. The lookup relies on out.kind having been set to Object
            // above.
            if (out.find(member.key) != nullptr) return fail("repeated key");
            space();
            if (!more() || peek() != ':') return fail("':' expected after a key");
            ++m_i;
            space();
            if (!value(member, depth + 1)) return false;
            out.items.push_back(std::move(member));
            space();
            if (!more()) return fail("unterminated object");
            if (peek() == '}') {
                ++m_i;
                return true;
            }
            if (peek() != ',') return fail("',' or '}' expected");
            ++m_i;
        }
    }

    bool array(JsonNode& out, int depth) {
        out.kind = JsonNode::Kind::Array;
        ++m_i;
        space();
        // As with objects, only an empty array may close here; in [1,] the ']' reaches number and
        // is refused as not a value.
        if (more() && peek() == ']') {
            ++m_i;
            return true;
        }
        for (;;) {
            space();
            JsonNode item;
            if (!value(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            space();
            if (!more()) return fail("unterminated array");
            if (peek() == ']') {
                ++m_i;
                return true;
            }
            if (peek() != ',') return fail("',' or ']' expected");
            ++m_i;
        }
    }

    // Checks the grammar but converts nothing, so large or long numbers neither overflow nor lose
    // digits.
    bool number(std::string& out) {
        const std::size_t start = m_i;
        if (more() && peek() == '-') ++m_i;
        if (!more() || !digit(peek())) return fail("not a value");
        // After a leading 0 only a fraction, an exponent or the end of the number may follow: 0.5
        // passes, 05 does not.
        if (peek() == '0') {
            ++m_i;
            if (more() && digit(peek())) return fail("leading zero");
        } else {
            while (more() && digit(peek())) ++m_i;
        }
        if (more() && peek() == '.') {
            ++m_i;
            if (!more() || !digit(peek())) return fail("digits expected after '.'");
            while (more() && digit(peek())) ++m_i;
        }
        if (more() && (peek() == 'e' || peek() == 'E')) {
            ++m_i;
            if (more() && (peek() == '+' || peek() == '-')) ++m_i;
            if (!more() || !digit(peek())) return fail("digits expected in the exponent");
            while (more() && digit(peek())) ++m_i;
        }
        out = std::string(m_s.substr(start, m_i - start));
        return true;
    }

    // Expects the cursor just past the 'u' and shifts in four bits per digit, so 00e9 gives 0xE9.
    // The length is tested first to keep the four reads inside the text.
    bool hex4(std::uint32_t& v) {
        if (m_i + 4 > m_s.size()) return fail("short \\u escape");
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_s[m_i++];
            v <<= 4;
            if (digit(c))
                v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return fail("bad hex digit in \\u escape");
        }
        return true;
    }

    // Appends the decoded text to out, which the callers pass in empty; the cursor must stand on
    // the opening quote.
    bool string(std::string& out) {
        ++m_i;  // the opening quote
        for (;;) {
            if (!more()) return fail("unterminated string");
            const auto c = static_cast<std::uint8_t>(peek());
            if (c == '"') {
                ++m_i;
                return true;
            }
            if (c < 0x20) return fail("raw control character in a string");
            if (c == '\\') {
                ++m_i;
                if (!more()) return fail("unterminated escape");
                const char e = m_s[m_i++];
                switch (e) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'u': {
                        std::uint32_t cp = 0;
                        if (!hex4(cp)) return false;
                        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("unpaired low surrogate");
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            std::uint32_t low = 0;
                            if (m_s.substr(m_i, 2) != "\\u") return fail("unpaired high surrogate");
                            m_i += 2;
                            if (!hex4(low)) return false;
                            if (low < 0xDC00 || low > 0xDFFF)
                                return fail("unpaired high surrogate");
                            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 +
                            // 0x200 = 0x1F600.
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        }
                        appendUtf8(out, cp);
                        break;
                    }
                    default:
                        return fail("unknown escape");
                }
                continue;
            }
            // The sequence is checked and copied whole, so the cursor always lands on the start of
            // the next character.
            const std::size_t n = wellFormedLength(m_s, m_i);
            if (n == 0) return fail("invalid UTF-8 in a string");
            out.append(m_s.substr(m_i, n));
            m_i += n;
        }
    }

    std::string_view m_s;
    std::size_t m_i = 0;
    const char* m_error = "";
};

}  // namespace

// The pointer leads into items and is valid only until that vector changes.
const JsonNode* JsonNode::find(std::string_view key) const {
    if (kind != Kind::Object) return nullptr;
    for (const JsonNode& member : items) {
        if (member.key == key) return &member;
    }
    return nullptr;
}

bool parseJsonStrict(std::string_view text, JsonNode& out, std::string& error) {
    // Without the reset, members left in a reused node would mix with the new ones and could be
    // reported as repeated keys.
    out = JsonNode{};
    return Parser(text).document(out, error);
}

std::string singleByteReading(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = wellFormedLength(bytes, i);
        if (n == 0) {
            appendUtf8(out, static_cast<std::uint8_t>(bytes[i]));
            // Only one byte is consumed, so the next may still begin a valid sequence: E2 41 reads
            // as U+00E2 followed by 'A'.
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace tallyrig
