#include "report/json_value.h"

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

JsonValue& JsonValue::set(std::string key, JsonValue v) {
    m_members.emplace_back(std::move(key), std::move(v));
    return *this;
}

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

void write(std::string& out, const JsonValue& v, int indent) {
    const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
    const std::string inner(static_cast<std::size_t>(indent + 1) * 2, ' ');
    switch (v.kind()) {
        case JsonValue::Kind::Null:
            out += "null";
            return;
        case JsonValue::Kind::Number:
            out += std::to_string(v.asNumber());
            return;
        case JsonValue::Kind::String:
            out += jsonQuote(v.asString());
            return;
        case JsonValue::Kind::Array: {
            if (v.items().empty()) {
                out += "[]";
                return;
            }
            const bool flat = v.items().front().kind() != JsonValue::Kind::Array &&
                              v.items().front().kind() != JsonValue::Kind::Object;
            if (flat) {
                out += '[';
                for (std::size_t i = 0; i < v.items().size(); ++i) {
                    if (i) out += ", ";
                    write(out, v.items()[i], indent + 1);
                }
                out += ']';
                return;
            }
            out += "[\n";
            for (std::size_t i = 0; i < v.items().size(); ++i) {
                out += inner;
                write(out, v.items()[i], indent + 1);
                out += i + 1 < v.items().size() ? ",\n" : "\n";
            }
            out += pad + "]";
            return;
        }
        case JsonValue::Kind::Object: {
            if (v.members().empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            for (std::size_t i = 0; i < v.members().size(); ++i) {
                out += inner + jsonQuote(v.members()[i].first) + ": ";
                write(out, v.members()[i].second, indent + 1);
                out += i + 1 < v.members().size() ? ",\n" : "\n";
            }
            out += pad + "}";
            return;
        }
    }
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
    std::string out;
    write(out, value, 0);
    out += '\n';
    return out;
}

}  // namespace tallyrig
