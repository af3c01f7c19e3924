#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "report/json_value.h"
#include "store/log_form.h"
#include "store/log_store.h"

namespace tallyrig {

struct ReportOptions {
    std::string logFile;
    std::string op = "All";
    std::optional<std::string> year;
    bool json = false;
    /// Read the log through the converter first.
    bool convert = false;
    /// Adds the award progress, value by value.
    bool progress = false;
    /// Adds the counts of the More awards window.
    bool moreAwards = false;
    /// Prints the timeline of one award column in place of the report.
    bool timeline = false;
    /// The award and column of the timeline, as the progress names them.
    std::string award = "DXCC all-time";
    std::string column = "MIXED";
    /// The country file named with --cty; without it the default one, when it can be read.
    std::optional<std::string> countryFile;
};

class CountryFile;

/// Runs every count in the order the app would on the loaded store, and gathers what
/// each window shows right after its own step. countryFile (may be null) names the DXCC
/// entities of the progress section and lists the current ones.
JsonValue buildReport(LogStore& store, const ReportOptions& options,
                      const CountryFile* countryFile = nullptr);

/// The timeline of options.award and options.column, counted as the report's award table
/// is (after the start-up band/mode count and the operator's); out gets it as JSON or text.
/// Refuses an award or column the count does not have.
Status buildTimelineReport(LogStore& store, const ReportOptions& options,
                           const CountryFile* countryFile, std::string& out);

/// Appends grid (an array of rows of strings) to out, its columns aligned, each line
/// after indent.
void renderGrid(std::string& out, const JsonValue& grid, const std::string& indent);

/// A readable text form of the same document: titles, captions and aligned tables.
std::string reportText(const JsonValue& report);

/// The note on standard error for a log not in the form: the reason, and the
/// tallyrig-convert command that fixes it.
std::string formNote(const std::string& path, const LogForm& form);

/// The whole command: arguments without the program name. Fills out (standard output) and
/// err (standard error) and returns the exit status: 0, or 2 for any error.
int runReport(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace tallyrig
