#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/json_value.h"
#include "store/log_form.h"
#include "store/log_store.h"
#include "store/selection.h"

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
    /// The country file named with --cty; without it the default one, when it can be read.
    std::optional<std::string> countryFile;
    /// --needed CALL, with --band and --mode: what a QSO with CALL would bring.
    std::optional<std::string> neededCall;
    std::optional<std::string> band;
    std::optional<std::string> mode;
    /// --needed-file FILE: the same for every callsign of FILE, one JSON line each.
    std::optional<std::string> neededFile;
    /// --submission [--scope SCOPE]: the DXCC slots confirmed and not granted.
    bool submission = false;
    std::optional<std::string> scope;
};

class CountryFile;

/// Runs every count in the order the app would on the loaded store, and gathers what
/// each window shows right after its own step. countryFile (may be null) names the DXCC
/// entities of the progress section and lists the current ones.
JsonValue buildReport(LogStore& store, const ReportOptions& options,
                      const CountryFile* countryFile = nullptr);

/// The operator selector's steps before the report's award table: the band/mode counts
/// for "All" and then for op, which move the operator slot as the app's selector does.
/// Returns the walk state the award count then starts from.
WalkState reportAwardStart(LogStore& store, const std::string& op);

/// A readable text form of the same document: titles, captions and aligned tables.
std::string reportText(const JsonValue& report);

/// The note on standard error for a log not in the form: the reason, and the
/// tallyrig-convert command that fixes it.
std::string formNote(const std::string& path, const LogForm& form);

/// The whole command: arguments without the program name. Fills out (standard output) and
/// err (standard error) and returns the exit status: 0, or 2 for any error.
int runReport(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace tallyrig
