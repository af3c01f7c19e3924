#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tallyrig {

/// The WPX prefix of a callsign, in any letter case: "N8BJQ" gives "N8", "W1ABC/4" "W4",
/// "N8BJQ/KH9" "KH9", "PA/N8BJQ" "PA0", "XEFTJW" "XE0". Portable and mobile endings
/// (/P, /M, /MM, /AM, /A, /E, /J, /QRP, /R) are dropped first. None for a call that
/// gives no prefix, and for one whose prefix would be longer than kMaxWpxPrefix.
std::optional<std::string> wpxPrefix(std::string_view call);

inline constexpr std::size_t kMaxWpxPrefix = 15;
using WpxPrefixText = std::array<char, kMaxWpxPrefix>;

/// wpxPrefix written into out, for a walk that reads a call on every record: the
/// prefix's length, or 0 for none.
std::size_t wpxPrefixInto(std::string_view call, WpxPrefixText& out);

/// Sixteen characters, of which a prefix takes the first.
using WpxPrefixSixteen = std::array<char, 16>;
/// wpxPrefixInto for a call inside a longer text, `within` (a record line): the same
/// prefix at the start of out, whatever follows it there. A call without "/"
/// is read at once from the sixteen characters at its start, where within holds them.
/// REQUIRES: call is empty or lies inside within.
std::size_t wpxPrefixWithin(std::string_view within, std::string_view call, WpxPrefixSixteen& out);

}  // namespace tallyrig
