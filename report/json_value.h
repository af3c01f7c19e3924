#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/text_output.h"
#include "store/grid_text.h"

namespace tallyrig {

/// A small ordered JSON value, for a part of a document built before it is written.
class JsonValue {
public:
    enum class Kind { Null, Number, String, Array, Object };

    JsonValue() = default;
    static JsonValue number(std::int64_t n);
    static JsonValue string(std::string s);
    static JsonValue array();
    static JsonValue object();
    static JsonValue strings(const std::vector<std::string>& items);
    static JsonValue grid(const GridText& grid);

    /// Appends to an array.
    JsonValue& push(JsonValue v);
    /// Appends a key to an object; keys keep the order they were set in.
    JsonValue& set(std::string key, JsonValue v);

    Kind kind() const { return m_kind; }
    std::int64_t asNumber() const { return m_number; }
    const std::string& asString() const { return m_string; }
    const std::vector<JsonValue>& items() const { return m_items; }
    const std::vector<std::pair<std::string, JsonValue>>& members() const { return m_members; }
    /// True for an array whose items are all arrays of strings: a grid.
    bool isGrid() const;

private:
    Kind m_kind = Kind::Null;
    std::int64_t m_number = 0;
    std::string m_string;
    std::vector<JsonValue> m_items;
    std::vector<std::pair<std::string, JsonValue>> m_members;
};

/// Text as a JSON string literal. Valid UTF-8 is kept; control characters and bytes
/// that are not valid UTF-8 are written as \u00XX, taking each such byte as one character.
std::string jsonQuote(std::string_view text);

/// The value as JSON text, two-blank indentation, grid rows on one line each.
std::string toJson(const JsonValue& value);

/// Writes JSON as it is produced, laid out as toJson lays out the same value: objects a
/// member a line; an array whose first item is a number or a string on one line, any other
/// an item a line. Nothing is held but the open containers, so a document of any size
/// costs no more memory than its output's block.
class JsonWriter {
public:
    explicit JsonWriter(TextOutput& out) : m_out(out) {}

    void beginObject() { open(true); }
    void endObject() { close('}'); }
    void beginArray() { open(false); }
    void endArray() { close(']'); }
    /// The next member's name, inside an object.
    void key(std::string_view name);

    void null();
    void number(std::int64_t n);
    void string(std::string_view text);
    void value(const JsonValue& v);

    void member(std::string_view name, const JsonValue& v) {
        key(name);
        value(v);
    }
    void strings(const std::vector<std::string>& items);
    void grid(const GridText& grid);
    /// Ends the document with its line break.
    void finish() { m_out += '\n'; }

private:
    struct Level {
        bool object = false;
        bool oneLine = false;  // an array of scalars
        std::size_t count = 0;
    };

    void open(bool object);
    void close(char bracket);
    /// The separator before an item of an array; a container item never goes on one line.
    void item(bool container);
    void indent(std::size_t depth);

    TextOutput& m_out;
    std::vector<Level> m_levels;
};

}  // namespace tallyrig
