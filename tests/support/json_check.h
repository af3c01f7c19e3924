#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallyrig {

/// One value of a parsed JSON document. Strings are decoded to UTF-8; numbers keep their text.
struct JsonNode {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;
    /// The items of an array, or the members of an object in their order.
    std::vector<JsonNode> items;
    /// For a member of an object: its key.
    std::string key;

    /// The member named key of an object, or nullptr.
    const JsonNode* find(std::string_view key) const;
};

/// Parses text as exactly one JSON document and nothing else (RFC 8259, read strictly):
/// no trailing commas, comments, single quotes, leading zeros, raw control characters,
/// invalid UTF-8, unpaired surrogate escapes or repeated keys. On failure returns false and
/// sets error to the byte offset and the reason.
bool parseJsonStrict(std::string_view text, JsonNode& out, std::string& error);

/// The UTF-8 a JSON reader gets back for a text written as single-byte characters: valid
/// UTF-8 sequences stand for themselves, every other byte b for the character U+00b.
std::string singleByteReading(std::string_view bytes);

}  // namespace tallyrig
