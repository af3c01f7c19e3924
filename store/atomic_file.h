#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/status.h"

namespace tallyrig {

struct WriteOptions {
    /// Off in tests only: the named temporary file that file systems without unnamed ones get.
    bool unnamedTemporary = true;
};

/// Replaces the file at path with bytes, or leaves the old file as it was. A symbolic link
/// stays and the file it names is written; an existing file keeps its mode and, where the
/// system lets us, its owner. The bytes go to a temporary file in the target's folder,
/// unnamed where the file system offers it, which is flushed and then put in place, so a
/// write cut short by a kill leaves no cut file and, on the next write, no temporary one.
/// A file its owner made read-only is left as it was (ReadOnly); any other failure is
/// WriteFailed. The message names the file and the reason, in one line.
Status writeFileAtomically(const std::string& path, std::string_view bytes,
                           const WriteOptions& options = {});

/// The bytes of a file handed over in pieces while it is written.
class FileBytes {
public:
    /// Appends piece; false when the write failed (nothing more should be put then).
    virtual bool put(std::string_view piece) = 0;
    /// Drops everything put so far; false when that failed.
    virtual bool restart() = 0;

protected:
    ~FileBytes() = default;
};

/// writeFileAtomically for bytes made as the file is written, so that writing overlaps
/// making them. produce puts the whole file and returns false to give up: the old file then
/// stays, and the result is WriteFailed with an empty message unless a write failed. produce may
/// be called again (a second try through a named temporary file) and must then put it all
/// again.
Status writeFileAtomically(const std::string& path,
                           const std::function<bool(FileBytes&)>& produce,
                           const WriteOptions& options = {});

/// The file a write to path replaces: path itself, or for a symbolic link the end of its
/// chain (which may not exist yet). A failure says why the chain cannot be followed.
Result<std::string> writeTarget(const std::string& path);

/// True for a name our writer gives its temporary files.
bool isTemporaryFileName(std::string_view name);

}  // namespace tallyrig
