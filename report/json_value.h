#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/grid_text.h"

namespace tallyrig {

/// A small ordered JSON value: what the report builds before it writes JSON or text.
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

}  // namespace tallyrig
