#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/atomic_file.h"

namespace tallyrig {

inline constexpr const char* kSettingsFileName = "Tallyrig.ini";

/// The folder of the running executable.
std::string executableFolder();

/// The file an install puts into its share folder (../share/tallyrig/installed from the
/// bin folder by default): it tells an installed program from one run in its build folder
/// or in a folder it was unpacked to.
std::string installMarkerPath(const std::string& executableDir);

/// Where the program keeps its files: the executable's folder when it can be written and
/// the program was not installed (a build or an unpacked folder), else the per-user data
/// folder, created when missing. Empty when neither can be had.
std::string applicationFolder(const std::string& executableDir);
/// The per-user data folder, $XDG_DATA_HOME/tallyrig or ~/.local/share/tallyrig, whether
/// it exists or not; empty without a home.
std::string userDataFolder();
/// Creates folder and the missing folders above it; true when it is a folder then.
bool makeFolder(const std::string& folder);
/// applicationFolder(executableFolder()).
std::string applicationFolder();

struct LogChoice {
    std::string fileName = "0";   // full path of the log
    std::string fileTitle = "0";  // its file name without folder
};

/// The preset settings file beside the program, read when the per-user application folder
/// holds none: executableDir's Tallyrig.ini when appFolder is another folder without one.
/// Empty when there is none to read.
std::string presetSettingsPath(const std::string& appFolder, const std::string& executableDir);

/// Reads keys FileName and FileTitle of section User; "0" for whatever is missing.
/// A missing, unreadable or garbage file gives the defaults. A UTF-8 byte-order mark is
/// skipped; UTF-16 text is read as such.
LogChoice readSettings(const std::string& settingsPath);
/// The same, from the file's text.
LogChoice parseSettings(std::string_view text);

/// Writes both keys into section User, keeping every other section, key and line of the
/// file (its byte-order mark and, for UTF-16, its encoding too); creates the file or the
/// section when missing, from the text of presetPath when that is given. The old file
/// stays intact on failure; a file in an encoding we cannot write is never changed.
Status writeSettings(const std::string& settingsPath, const LogChoice& choice,
                          const std::string& presetPath = {});
/// The new text of the file: old text with both keys set. A value holding a line break
/// is written escaped, so that every value reads back as it was written.
std::string updatedSettingsText(std::string_view oldText, const LogChoice& choice);

/// A file as it was at a moment: its path, size and time of last change. Empty path and
/// -1s for none.
struct FileStamp {
    std::string path;
    std::int64_t size = -1;
    std::int64_t changedNs = -1;
    bool operator==(const FileStamp&) const = default;
};

/// The regular file at path as it is now; none when it is not one.
FileStamp fileStamp(const std::string& path);

/// The log the user chose to open as it is rather than convert, as it was then: until the
/// file changes, no conversion is offered for it at a start. Kept in section User under the
/// key OpenAsItIs, which readers of FileName and FileTitle pass over. None when missing or
/// not in its form.
FileStamp readOpenAsItIs(const std::string& settingsPath);
FileStamp parseOpenAsItIs(std::string_view text);
/// Sets the key, keeping everything else of the file as writeSettings does; an empty path
/// clears the choice.
Status writeOpenAsItIs(const std::string& settingsPath, const FileStamp& kept,
                            const std::string& presetPath = {});

}  // namespace tallyrig
