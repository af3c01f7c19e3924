/*
 * Builds small JSON trees and writes JSON text, either from such a tree or piece by piece.
 * JsonWriter keeps a stack with one level per open container; the count and layout stored there
 * decide which separator goes before the next item or key. value walks a tree through the same
 * calls a direct caller uses, so both routes give the same layout. Calls must nest properly: a key
 * before each member's value, and an end for each begin.
 */
#include "report/json_value.h"

#include <algorithm>
#include <cstdint>

#include "store/text_encoding.h"

namespace tallyrig {

JsonValue JsonValue::number(std::int64_t n) {
    JsonValue v;
    v.m_kind = Kind::Number;
    v.m_number = n;
    return v;
}

JsonValue JsonValue::string(std::string s) {
    JsonValue v;
    v.m_kind = Kind::String;
    v.m_string = std::move(s);
    return v;
}

JsonValue JsonValue::array() {
    JsonValue v;
    v.m_kind = Kind::Array;
    return v;
}

JsonValue JsonValue::object() {
    JsonValue v;
    v.m_kind = Kind::Object;
    return v;
}

JsonValue JsonValue::strings(const std::vector<std::string>& items) {
    JsonValue v = array();
    for (const std::string& s : items) v.push(string(s));
    return v;
}

JsonValue JsonValue::grid(const GridText& grid) {
    JsonValue v = array();
    for (const auto& row : grid) v.push(strings(row));
    return v;
}

JsonValue& JsonValue::push(JsonValue v) {
    m_items.push_back(std::move(v));
    return *this;
}

// Keys are not compared, so setting one twice writes the member twice.
JsonValue& JsonValue::set(std::string key, JsonValue v) {
    m_members.emplace_back(std::move(key), std::move(v));
    return *this;
}

// An empty array passes, and so does one with empty rows, since no item contradicts the test.
bool JsonValue::isGrid() const {
    if (m_kind != Kind::Array) return false;
    for (const JsonValue& row : m_items) {
        if (row.m_kind != Kind::Array) return false;
        for (const JsonValue& cell : row.m_items) {
            if (cell.m_kind != Kind::String) return false;
        }
    }
    return true;
}

namespace {

void appendEscaped(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

}  // namespace

std::string jsonQuote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            appendEscaped(out, c);
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (std::uint32_t cp = 0; const std::size_t n = utf8Character(text, i, cp)) {
            // A length of 0 from utf8Character ends up in the branch below, which escapes a single
            // byte and tries again at the next one, so one bad byte does not swallow the text
            // after it.
            out.append(text.substr(i, n));
            i += n;
        } else {
            appendEscaped(out, c);
            ++i;
        }
    }
    out += '"';
    return out;
}

std::string toJson(const JsonValue& value) {
    TextOutput out;
    JsonWriter json(out);
    json.value(value);
    json.finish();
    return out.text();
}

void JsonWriter::indent(std::size_t depth) {
    static constexpr std::string_view kBlanks = "                                ";
    // Writes the blanks in pieces of at most 32: depth 17 needs 34, written as 32 and 2.
    for (std::size_t n = depth * 2; n > 0;) {
        const std::size_t piece = std::min(n, kBlanks.size());
        m_out += kBlanks.substr(0, piece);
        n -= piece;
    }
}

void JsonWriter::item(bool container) {
    if (m_levels.empty() || m_levels.back().object) return;  // a member's value follows its key
    Level& level = m_levels.back();
    // The first item fixes the layout for the whole array. Numbers 1 and 2 give "[1, 2]", while
    // two rows each start on a line of their own.
    if (level.count == 0) level.oneLine = !container;
    if (level.oneLine) {
        if (level.count > 0) m_out += ", ";
    } else {
        m_out += level.count > 0 ? ",\n" : "\n";
        indent(m_levels.size());
    }
    ++level.count;
}

void JsonWriter::open(bool object) {
    // The separator depends on the enclosing container, so item must run before the new level is
    // pushed.
    item(true);
    m_out += object ? '{' : '[';
    m_levels.push_back(Level{object, false, 0});
}

void JsonWriter::close(char bracket) {
    // Copied, because pop_back would leave a reference dangling. After the pop the stack size is
    // the parent's depth, which lines the bracket up with the line that opened the container. An
    // empty container closes at once, as "[]" or "{}".
    const Level level = m_levels.back();
    m_levels.pop_back();
    if (level.count > 0 && !level.oneLine) {
        m_out += '\n';
        indent(m_levels.size());
    }
    m_out += bracket;
}

void JsonWriter::key(std::string_view name) {
    // Needs an open object, as back() has no meaning on an empty stack. The member is counted
    // here, because item returns early for values inside an object.
    Level& level = m_levels.back();
    m_out += level.count > 0 ? ",\n" : "\n";
    ++level.count;
    indent(m_levels.size());
    m_out += jsonQuote(name);
    m_out += ": ";
}

void JsonWriter::null() {
    item(false);
    m_out += "null";
}

void JsonWriter::number(std::int64_t n) {
    item(false);
    m_out += std::to_string(n);
}

void JsonWriter::string(std::string_view text) {
    item(false);
    m_out += jsonQuote(text);
}

// Recurses once per nesting level, so the depth of the tree sets the stack use.
void JsonWriter::value(const JsonValue& v) {
    switch (v.kind()) {
        case JsonValue::Kind::Null:
            null();
            return;
        case JsonValue::Kind::Number:
            number(v.asNumber());
            return;
        case JsonValue::Kind::String:
            string(v.asString());
            return;
        case JsonValue::Kind::Array:
            beginArray();
            for (const JsonValue& i : v.items()) value(i);
            endArray();
            return;
        case JsonValue::Kind::Object:
            beginObject();
            for (const auto& [name, member] : v.members()) {
                key(name);
                value(member);
            }
            endObject();
            return;
    }
}

void JsonWriter::strings(const std::vector<std::string>& items) {
    beginArray();
    for (const std::string& s : items) string(s);
    endArray();
}

void JsonWriter::grid(const GridText& grid) {
    beginArray();
    for (const auto& row : grid) strings(row);
    endArray();
}

}  // namespace tallyrig
