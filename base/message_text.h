#pragma once

#include <string>
#include <string_view>

namespace tallyrig {

/// text with every control character written as an escape (\n, \r, \t, \xHH), so that a
/// message built from a file name stays one line.
std::string oneLine(std::string_view text);

/// A file name as messages show it: oneLine(path) inside double quotes.
std::string quotedName(std::string_view path);

}  // namespace tallyrig
