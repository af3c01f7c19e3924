#include "main_window/first_log.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "store/settings.h"

namespace tallyrig {

SeedResult seedSettings(const std::string& settingsPath, const std::string& firstLog) {
    struct stat info {};
    // Any entry of that name counts: a settings file we cannot read is still the user's.
    if (::lstat(settingsPath.c_str(), &info) == 0) return {SeedStatus::SettingsExist, {}};
    if (firstLog.empty() || ::stat(firstLog.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {SeedStatus::NoFirstLog, {}};
    }
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(firstLog, ec);
    if (ec) full = firstLog;
    full = full.lexically_normal();
    const Status written =
        writeSettings(settingsPath, LogChoice{full.string(), full.filename().string()});
    if (!written.ok()) return {SeedStatus::WriteFailed, written.message()};
    return {SeedStatus::Seeded, {}};
}

}  // namespace tallyrig
