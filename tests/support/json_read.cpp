#include "tests/support/json_read.h"

#include <cstdint>
#include <set>
#include <vector>

#include "store/text_encoding.h"

namespace tallyrig {

namespace {

// The well-formed UTF-8 byte sequences, as the Unicode standard tabulates them: the lead
// byte fixes how many bytes follow and the range the first of them must fall in.
// Returns the length of the sequence at s[i], or 0 when it is not well formed.
std::size_t wellFormedLength(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b = at(i);
    if (b < 0x80) return 1;
    std::size_t n = 0;
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b == 0xE0) {
        n = 3, lo = 0xA0;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
        n = 3;
    } else if (b == 0xED) {
        n = 3, hi = 0x9F;
    } else if (b == 0xF0) {
        n = 4, lo = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
        n = 4;
    } else if (b == 0xF4) {
        n = 4, hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    }
    return n;
}

}  // namespace

nlohmann::json readJsonStrict(std::string_view text, std::string& error) {
    // nlohmann keeps the last of two equal keys; the report must never write one twice.
    std::vector<std::set<std::string>> keys;
    std::string repeated;
    const nlohmann::json::parser_callback_t watch = [&](int, nlohmann::json::parse_event_t event,
                                                        nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
            keys.emplace_back();
        } else if (event == Event::object_end) {
            keys.pop_back();
        } else if (event == Event::key && !keys.back().insert(parsed.get<std::string>()).second &&
                   repeated.empty()) {
            repeated = parsed.get<std::string>();
        }
        return true;
    };
    try {
        nlohmann::json doc = nlohmann::json::parse(text, watch);
        if (repeated.empty()) return doc;
        error = "the key \"" + repeated + "\" is given twice in one object";
    } catch (const nlohmann::json::parse_error& e) {
        error = e.what();
    }
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

std::string singleByteReading(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = wellFormedLength(bytes, i);
        if (n == 0) {
            appendUtf8(out, static_cast<std::uint8_t>(bytes[i]));
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace tallyrig
