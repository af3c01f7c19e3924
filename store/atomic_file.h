#pragma once

#include <string>
#include <string_view>

namespace tallyrig {

struct WriteResult {
    bool written = true;
    /// For a failure: one line naming the file and the reason.
    std::string message;
    bool ok() const { return written; }
};

/// Replaces the file at path with bytes, or leaves the old file as it was: the bytes go to a
/// temporary file in the same folder, which is flushed and renamed into place.
WriteResult writeFileAtomically(const std::string& path, std::string_view bytes);

/// Reads a whole regular file; false when it is missing, not a regular file or unreadable.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace tallyrig
