#pragma once

#include <optional>
#include <string>

#include "store/atomic_file.h"

namespace tallyrig {

/// The environment variable a start script sets to name the log of a first start.
inline constexpr const char* kFirstLogVariable = "TALLYRIG_FIRST_LOG";

enum class SeedStatus { Seeded, SettingsExist, NoFirstLog, WriteFailed };

struct SeedResult {
    SeedStatus status = SeedStatus::NoFirstLog;
    /// For WriteFailed: the settings file and the reason.
    std::string message;
};

/// On a first start, when no settings file exists yet, names firstLog in a new one so
/// that the program opens it. firstLog must name a regular file; a relative path is
/// taken from the current folder and stored in full.
SeedResult seedSettings(const std::string& settingsPath, const std::string& firstLog);

/// The log given on the command line, from the arguments Qt left (argv[1] on): a path is
/// a file name's bytes, which need not be UTF-8 text, so it is taken from argv as it is
/// and never through a QString. A relative path is made full from the current folder.
struct StartLog {
    std::string path;   ///< empty when none was given
    std::string error;  ///< one line for a bad command line; empty when it is usable
    /// The country file of --cty FILE; none when not given.
    std::optional<std::string> countryFile;
};
StartLog startLogFromArguments(int argc, const char* const* argv);

}  // namespace tallyrig
