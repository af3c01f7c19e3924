#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/json_value.h"

namespace tallyrig {

/// Writes JSON on one line as it goes, the commas put in where they belong: for outputs
/// of many small documents, such as one per callsign, where a JsonValue tree would cost
/// more than the answer.
class JsonLine {
public:
    JsonLine& open(char bracket) { return put(std::string_view(&bracket, 1), true); }
    JsonLine& open(std::string_view key, char bracket) {
        return name(key).put(std::string_view(&bracket, 1), true);
    }
    JsonLine& close(char bracket) {
        m_out += bracket;
        m_first = false;
        return *this;
    }
    JsonLine& field(std::string_view key, std::string_view text) {
        name(key);
        quoted(text);
        m_first = false;
        return *this;
    }
    JsonLine& field(std::string_view key, const char* text) {
        return field(key, std::string_view(text));
    }
    JsonLine& field(std::string_view key, std::int64_t n) {
        return name(key).put(std::to_string(n));
    }
    JsonLine& field(std::string_view key, bool b) { return name(key).put(b ? "true" : "false"); }
    JsonLine& null(std::string_view key) { return name(key).put("null"); }
    /// The text, ended by a line break.
    std::string line() && { return std::move(m_out) + "\n"; }

private:
    // Most texts need no escape: they go in as they are, without a string of their own.
    void quoted(std::string_view text) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
                m_out += jsonQuote(text);
                return;
            }
        }
        m_out += '"';
        m_out += text;
        m_out += '"';
    }
    JsonLine& name(std::string_view key) {
        if (!m_first) m_out += ',';
        quoted(key);
        m_out += ':';
        m_first = true;  // the value follows without a comma
        return *this;
    }
    JsonLine& put(std::string_view text, bool opens = false) {
        if (!m_first) m_out += ',';
        m_out += text;
        m_first = opens;
        return *this;
    }

    std::string m_out;
    bool m_first = true;  // nothing before the next item of the open object or array
};

}  // namespace tallyrig
