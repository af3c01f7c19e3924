#pragma once

#include <string>
#include <string_view>

#include "store/atomic_file.h"

namespace tallyrig {

inline constexpr std::string_view kUnknownQsoFileName = "UnknowQSO.txt";
/// Shown once the file is written into the program's own folder.
inline constexpr std::string_view kUnknownQsoSavedMessage =
    "Unknown QSO data saved as UnknownQSO.txt in the application folder";

/// The message once the file is written into folder: kUnknownQsoSavedMessage when that is
/// the program's own folder, else one naming the file and the folder it went to.
std::string unknownQsoSavedMessage(const std::string& folder, const std::string& programFolder);

/// The application folder followed by the file name.
std::string unknownQsoPath(const std::string& applicationFolder);

/// Writes text as it is, replacing an earlier file whole. On failure the old file is
/// left as it was and the message names the file and the reason.
Status saveUnknownQsos(const std::string& applicationFolder, std::string_view text);

/// text with CR LF line ends: a line feed not already after a carriage return gets one.
/// For text edited in a box, which ends its lines with line feeds only.
std::string crLfLineEnds(std::string_view text);

}  // namespace tallyrig
