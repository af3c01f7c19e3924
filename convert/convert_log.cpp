/*
 * Runs a log's text through convertAdiText with entity filling tied to whether a country table is
 * at hand, and builds the failure message and output path for such a conversion.
 */
#include "convert/convert_log.h"

#include <filesystem>
#include <optional>

#include "store/country_file.h"

namespace tallyrig {

ConvertResult convertLogText(std::string_view in, std::string& out, const Progress& progress) {
    // Without a country file the log is still worth converting: its records stay as given.
    const Result<CountryFile> countries = CountryFile::load(countryFilePath());
    // The table is lent by pointer and lives in this frame, which lasts until the conversion
    // returns.
    return convertLogText(in, out, countries.ok() ? &*countries : nullptr, progress);
}

ConvertResult convertLogText(std::string_view in, std::string& out, const CountryFile* countries,
                             const Progress& progress) {
    // tallyrig-convert's defaults: forgiving reading, entities filled.
    ConvertOptions options;
    options.fill = countries != nullptr;
    options.countryFile = countries;
    options.progress = progress;
    return convertAdiText(in, out, options);
}

std::string convertFailureText(const std::string& path, const ConvertResult& result) {
    const std::string where = result.line == 0 ? "" : "line " + std::to_string(result.line) + ": ";
    return "cannot convert \"" + path + "\": " + where + result.problem;
}

std::string convertedLogPath(const std::string& path, const std::string& folder) {
    const std::filesystem::path log(path);
    std::filesystem::path name = log.filename();
    // Only the last extension goes: "a.b.adi" gives "a.b.tallyrig.adi".
    if (name.has_extension()) name.replace_extension();
    name += ".tallyrig.adi";
    if (!folder.empty()) return (std::filesystem::path(folder) / name).string();
    // For a bare file name the parent is empty, so the result stays relative.
    return (log.parent_path() / name).string();
}

}  // namespace tallyrig
