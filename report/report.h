#pragma once

#include <optional>
#include <string>
#include <vector>

#include "awards/award_progress.h"
#include "awards/award_summary.h"
#include "awards/more_awards.h"
#include "band_mode/band_mode_counter.h"
#include "continents/continent_counter.h"
#include "qsl/qsl_requested.h"
#include "qsl/qsl_summary.h"
#include "base/status.h"
#include "report/json_value.h"
#include "report/text_output.h"
#include "store/log_form.h"
#include "store/log_store.h"
#include "store/selection.h"
#include "year/year_counter.h"

namespace tallyrig {

struct ReportOptions {
    std::string logFile;
    /// The operator selector's item the per-operator summaries count: "All" or one operator.
    std::string operatorName = "All";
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
    /// --needed CALL, with --band and --mode: what a QSO with CALL would bring.
    std::optional<std::string> neededCall;
    std::optional<std::string> band;
    std::optional<std::string> mode;
    /// --needed-file FILE: the same for every callsign of FILE, one JSON line each.
    std::optional<std::string> neededFile;
    /// --submission [--scope SCOPE]: the DXCC slots confirmed and not granted.
    bool submission = false;
    std::optional<std::string> scope;
    /// --qsos: the cell whose QSOs are printed instead of the report.
    std::optional<std::string> qsos;
};

class CountryFile;

/// The walk state each summary's walk of a report started from, and what it counted: a
/// cell's list walks the same counter again from there.
struct ReportWalks {
    Selection chosen;
    Selection ofYear;
    WalkState bandMode;
    WalkState awards;
    WalkState continents;
    WalkState qsl;
    WalkState qslRequested;
    WalkState year;
};

/// Every summary of one log, as each window shows it right after its own step.
struct Report {
    std::string file;
    std::string operatorName;
    std::int64_t allQsoCount = 0;
    std::int64_t currentQsoCount = 0;
    std::int64_t unknownQsoCount = 0;
    std::vector<std::string> operators;  // the operator selector's items
    std::vector<std::string> years;      // the year selector's items
    BandModeSummary bandMode;
    AwardSummary awards;
    /// With --progress only.
    std::optional<std::vector<AwardProgress>> progress;
    /// With --more-awards only.
    std::optional<MoreAwardsTally> moreAwards;
    ContinentSummary continents;
    QslSummary qsl;
    QslRequestedSheet qslRequested;
    std::string uniqueCallsigns;
    /// With --year only, and not for "Year" itself.
    std::optional<YearSummary> year;
    ReportWalks walks;
};

/// Runs every count in the order the app would on the loaded store. countryFile (may be
/// null) names the DXCC entities of the progress section and lists the current ones.
Report countReport(const LogStore& store, const ReportOptions& options,
                   const CountryFile* countryFile = nullptr);

/// Writes the report as one JSON document, a piece at a time: nothing of it is held but
/// out's block, however many rows the progress has.
void writeReportJson(const Report& report, TextOutput& out);
/// The JSON document as one text.
std::string reportJson(const Report& report);
/// countReport, then reportJson.
std::string buildReport(const LogStore& store, const ReportOptions& options,
                        const CountryFile* countryFile = nullptr);

/// The operator selector's steps before the report's award table: the band/mode counts
/// for all operators and then for chosen, each from the walk state the one before left.
Walked<BandModeSummary> reportSelectorSteps(const LogStore& store, const Selection& chosen);

/// Writes a readable text form of the same report, titles, captions and aligned tables, a
/// piece at a time.
void writeReportText(const Report& report, TextOutput& out);
/// The text form as one text.
std::string reportText(const Report& report);

/// The timeline of options.award and options.column, counted as the report's award table
/// is (after the start-up band/mode count and the operator's); out gets it as JSON or text.
/// Refuses an award or column the count does not have.
Status buildTimelineReport(const LogStore& store, const ReportOptions& options,
                           const CountryFile* countryFile, std::string& out);

/// grid's rows as text, each after indent, every column as wide as its widest cell and two
/// blanks.
std::string alignedTable(const GridText& grid, const std::string& indent);

/// The note on standard error for a log not in the form: the reason, and the
/// tallyrig-convert command that fixes it.
std::string formNote(const std::string& path, const LogForm& form);

/// The whole command: arguments without the program name. Writes standard output to out as
/// it is made, fills err (standard error) and returns the exit status: 0, or 2 for any
/// error. An error found before the report is made writes nothing to out; a failed write
/// to out ends with status 2 and "cannot write to standard output".
int runReport(const std::vector<std::string>& args, TextOutput& out, std::string& err);
/// The same with standard output collected whole into out.
int runReport(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace tallyrig
