/*
 * Settles which log a start opens, from the command line or by writing a first settings file. Both
 * ways pass the log through fullPath, so a stored name does not depend on the current folder of a
 * later start.
 */
#include "main_window/first_log.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/command_line.h"
#include "base/message_text.h"
#include "store/settings.h"

namespace tallyrig {

namespace {

// In full and without "." or ".." steps, as the file dialog names a choice.
std::string fullPath(const std::string& path) {
    // With an error code absolute() reports failure without throwing; the path is then only
    // normalised and may stay relative.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) full = path;
    full = full.lexically_normal();
    std::string bytes = full.string();
    // Normalising keeps a trailing slash: "/logs/" becomes "/logs", while the root "/" stays
    // whole.
    if (bytes.size() > 1 && bytes.back() == '/') bytes.pop_back();
    return bytes;
}

}  // namespace

StartLog startLogFromArguments(int argc, const char* const* argv) {
    constexpr std::string_view kProgram = "tallyrig";
    const std::vector<std::string> args(argv + 1, argv + argc);
    static constexpr OptionSpec kOptions[] = {{"--cty", true}};
    const Result<CommandLine> line = parseCommandLine(args, kOptions, kProgram);
    if (!line.ok()) return {{}, line.status().message(), {}};
    const std::vector<std::string>& logs = line->operands;
    if (logs.size() > 1) {
        return {{}, "more than one LOG given: " + quotedName(logs[0]) + " and " +
                        quotedName(logs[1]) + seeHelp(kProgram), {}};
    }
    StartLog start{logs.empty() ? std::string() : fullPath(logs[0]), {}, {}};
    // Unlike the log, this path is kept as typed.
    if (const std::string* cty = line->value("--cty")) start.countryFile = *cty;
    return start;
}

SeedResult seedSettings(const std::string& settingsPath, const std::string& firstLog) {
    struct stat info {};
    // Any entry of that name counts: a settings file we cannot read is still the user's.
    if (::lstat(settingsPath.c_str(), &info) == 0) return {SeedStatus::SettingsExist, {}};
    // stat follows links, so a link to a regular file will do. The mode is read last, as info is
    // filled only when stat succeeds.
    if (firstLog.empty() || ::stat(firstLog.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {SeedStatus::NoFirstLog, {}};
    }
    const std::filesystem::path full = fullPath(firstLog);
    const Status written =
        writeSettings(settingsPath, LogChoice{full.string(), full.filename().string()});
    if (!written.ok()) return {SeedStatus::WriteFailed, written.message()};
    return {SeedStatus::Seeded, {}};
}

}  // namespace tallyrig
