#pragma once

#include <string>
#include <string_view>

#include "base/status.h"
#include "store/atomic_file.h"

namespace tallyrig {

class LogStore;
struct QsoList;

/// The header line a saved list starts with: the program and the cell, then <EOH>. The
/// caption's '<', '>' and control characters become blanks, so no reader takes a part of
/// it for a field and the header stays one line.
std::string qsoListAdifHeader(std::string_view caption);

/// The header, then every listed record's own line byte for byte, each ended by CR LF.
std::string qsoListAdif(const LogStore& store, const QsoList& list, std::string_view caption);

/// Writes qsoListAdif to path through the atomic writer: the old file stays whole when the
/// write fails, and the result names the file and the reason.
Status saveQsoListAdif(const std::string& path, const LogStore& store, const QsoList& list,
                       std::string_view caption);

}  // namespace tallyrig
