#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tallyrig {

/// Reads text as exactly one JSON document, strictly: nlohmann's reader refuses whatever
/// RFC 8259 refuses (trailing commas, comments, leading zeros, raw control characters,
/// invalid UTF-8, unpaired surrogate escapes), and a key given twice in one object is
/// refused too. On failure returns a discarded value and sets error to the reason.
nlohmann::json readJsonStrict(std::string_view text, std::string& error);

/// The UTF-8 a JSON reader gets back for a text written as single-byte characters: valid
/// UTF-8 sequences stand for themselves, every other byte b for the character U+00b.
std::string singleByteReading(std::string_view bytes);

}  // namespace tallyrig
