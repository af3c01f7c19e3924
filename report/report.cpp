#include "report/report.h"

#include <algorithm>
#include <array>
#include <new>
#include <tuple>
#include <utility>

#include "awards/award_progress.h"
#include "awards/award_summary.h"
#include "awards/more_awards.h"
#include "band_mode/band_mode_counter.h"
#include "base/command_line.h"
#include "base/message_text.h"
#include "callsigns/unique_callsigns.h"
#include "base/ascii.h"
#include "continents/continent_counter.h"
#include "main_window/award_timeline.h"
#include "report/timeline_report.h"
#include "convert/convert_log.h"
#include "qsl/qsl_requested.h"
#include "qsl/qsl_summary.h"
#include "store/country_file.h"
#include "store/log_form.h"
#include "store/log_scanner.h"
#include "store/text_encoding.h"
#include "year/year_counter.h"

namespace tallyrig {

namespace {

constexpr const char* kUsage =
    "Usage: tallyrig-report [--operator NAME] [--year YYYY] [--json] [--progress]\n"
    "                       [--more-awards] [--convert] [--cty FILE] LOGFILE|-\n"
    "       tallyrig-report --timeline [--award NAME] [--column COLUMN] [--operator NAME]\n"
    "                       [--json] [--convert] [--cty FILE] LOGFILE|-\n"
    "       tallyrig-report --help | --version\n"
    "\n"
    "Prints every summary Tallyrig shows for one ADIF log (one QSO record per line);\n"
    "LOGFILE - reads the log from standard input.\n"
    "  --operator NAME  count the per-operator summaries for NAME (exact, case-sensitive);\n"
    "                   default, and the value All: all operators\n"
    "  --year YYYY      also count the year summary for that year\n"
    "  --progress       add the award progress: every entity, continent, zone, island and\n"
    "                   county of the award count, its status by mode and band, and what\n"
    "                   is not worked yet; with WAS, VUCC, WPX, WITUZ and the 5-band\n"
    "                   awards after the award table's six\n"
    "  --more-awards    add WAS, VUCC, WPX, WITUZ, 5BDXCC, 5BWAZ and 5BWAS, counted over\n"
    "                   the records the award table counts\n"
    "  --timeline       print the timeline of one award column instead: per year the\n"
    "                   values new in it and the totals, and each value's first QSO\n"
    "  --award NAME     with --timeline: the award, as --progress names it (default\n"
    "                   \"DXCC all-time\")\n"
    "  --column COLUMN  with --timeline: its column, as the award table heads it\n"
    "                   (default MIXED)\n"
    "  --json           one JSON document instead of the text report\n"
    "  --convert        read the log through tallyrig-convert's converter first, in memory,\n"
    "                   as tallyrig-convert does: repairing, entities filled\n"
    "  --cty FILE       the country file (cty.csv form) that names the DXCC entities for\n"
    "                   --progress and fills them for --convert; default\n"
    "                   /usr/share/hamradio-files/cty.csv\n"
    "A log not written one record per line gets a note on standard error.\n"
    "Errors print one line on standard error and exit with status 2.\n";

// The requested sheet's values in the document's order.
constexpr std::array<std::pair<const char*, std::string QslRequestedSheet::*>, 10> kSheetValues = {{
    {"totalQso", &QslRequestedSheet::totalQso},
    {"requested", &QslRequestedSheet::requested},
    {"requestedShare", &QslRequestedSheet::requestedShare},
    {"sase", &QslRequestedSheet::sase},
    {"saseShare", &QslRequestedSheet::saseShare},
    {"oqrs", &QslRequestedSheet::oqrs},
    {"oqrsShare", &QslRequestedSheet::oqrsShare},
    {"lotwSent", &QslRequestedSheet::lotwSent},
    {"lotwRcvd", &QslRequestedSheet::lotwRcvd},
    {"lotwRcvdShare", &QslRequestedSheet::lotwRcvdShare},
}};

std::vector<std::string> statusOf(const AwardProgress& award, const ProgressRow& row) {
    std::vector<std::string> status;
    for (std::size_t c = 0; c < award.columns.size(); ++c) {
        status.push_back(statusLetters(row.status[c]));
    }
    return status;
}

JsonValue gridsJson(const std::vector<GridText>& grids) {
    JsonValue v = JsonValue::array();
    for (const GridText& g : grids) v.push(JsonValue::grid(g));
    return v;
}

JsonValue captionAndGrid(const std::string& caption, const GridText& grid) {
    return JsonValue::object()
        .set("caption", JsonValue::string(caption))
        .set("grid", JsonValue::grid(grid));
}

JsonValue valueAndName(const ProgressRow& row) {
    return JsonValue::object()
        .set("value", JsonValue::string(row.value))
        .set("name", JsonValue::string(row.name));
}

/// One object per award, in the progress window's order.
JsonValue progressSection(const std::vector<AwardProgress>& awards) {
    JsonValue section = JsonValue::array();
    for (const AwardProgress& award : awards) {
        JsonValue rows = JsonValue::array();
        for (std::size_t r = 0; r < award.loggedRows; ++r) {
            const ProgressRow& row = award.rows[r];
            rows.push(valueAndName(row).set("status", JsonValue::strings(statusOf(award, row))));
        }
        JsonValue notWorked;  // null: nothing lists what the award can be made of
        if (award.hasNeeds) {
            notWorked = JsonValue::object();
            for (std::size_t c = 0; c < award.columns.size(); ++c) {
                JsonValue values = JsonValue::array();
                for (std::size_t r : filteredRows(award, c, ProgressFilter::NotWorked)) {
                    values.push(valueAndName(award.rows[r]));
                }
                notWorked.set(award.columns[c], std::move(values));
            }
        }
        section.push(JsonValue::object()
                         .set("award", JsonValue::string(award.title))
                         .set("columns", JsonValue::strings(award.columns))
                         .set("rows", std::move(rows))
                         .set("notWorked", std::move(notWorked)));
    }
    return section;
}

/// One object per award of the More awards window, counts as numbers.
JsonValue moreAwardsSection(const MoreAwardsTally& tally) {
    JsonValue section = JsonValue::array();
    for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
        const auto award = static_cast<MoreAward>(a);
        const MoreAwardCount& count = tally[award];
        const std::vector<std::string>& columns = moreAwardColumns(award);
        JsonValue object = JsonValue::object()
                               .set("award", JsonValue::string(std::string(moreAwardName(award))))
                               .set("columns", JsonValue::strings(columns));
        for (std::size_t s = 0; s < 3; ++s) {
            JsonValue counts = JsonValue::array();
            for (std::size_t c = 0; c < columns.size(); ++c) {
                counts.push(JsonValue::number(
                    c < count.columns ? count.count(c, static_cast<std::uint8_t>(1u << s)) : 0));
            }
            object.set(s == 0 ? "worked" : s == 1 ? "confirmed" : "granted", std::move(counts));
        }
        JsonValue lines = JsonValue::object();
        if (const std::string_view line = moreAwardLineName(award); !line.empty()) {
            lines.set(std::string(line), JsonValue::number(count.lineQsos));
        }
        object.set("lines", std::move(lines));
        JsonValue toGo;  // null: no minimum to reach
        if (award == MoreAward::Vucc) {
            toGo = JsonValue::array();
            for (std::int64_t n : vuccToGo(count)) toGo.push(JsonValue::number(n));
        }
        object.set("toGo", std::move(toGo));
        section.push(std::move(object));
    }
    return section;
}

std::string pad(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// The text report's pieces. Names are the document's keys, so both forms read alike.
class TextWriter {
public:
    explicit TextWriter(std::string& out) : m_out(out) {}

    void value(const std::string& indent, const std::string& name, const std::string& text) {
        m_out += indent + name + ": " + text + "\n";
    }
    void number(const std::string& indent, const std::string& name, std::int64_t n) {
        value(indent, name, std::to_string(n));
    }
    void list(const std::string& indent, const std::string& name,
              const std::vector<std::string>& items) {
        std::string line = indent + name + ":";
        for (const std::string& item : items) line += " " + item;
        m_out += line + "\n";
    }
    /// A titled table; a grid named "grid" goes without its title.
    void grid(const std::string& indent, const std::string& name, const GridText& grid) {
        if (grid.empty()) {
            list(indent, name, {});
            return;
        }
        if (name != "grid") m_out += indent + name + ":\n";
        table(grid, indent + "  ");
        m_out += "\n";
    }
    /// Grids numbered from 1.
    void grids(const std::string& indent, const std::string& name,
               const std::vector<GridText>& grids) {
        const bool allEmpty = std::all_of(grids.begin(), grids.end(),
                                          [](const GridText& g) { return g.empty(); });
        if (grids.empty() || allEmpty) {
            // Rows without cells: one empty line each.
            GridText rows(grids.size());
            grid(indent, name, rows);
            return;
        }
        for (std::size_t i = 0; i < grids.size(); ++i) {
            m_out += indent + name + " " + std::to_string(i + 1) + ":\n";
            table(grids[i], indent + "  ");
            m_out += "\n";
        }
    }
    void title(const std::string& indent, const std::string& name) { m_out += indent + name + "\n"; }
    void end() { m_out += "\n"; }
    void line(const std::string& text) { m_out += text + "\n"; }

    /// Columns as wide as their widest cell and two blanks, the line's end trimmed.
    void table(const GridText& grid, const std::string& indent) {
        std::vector<std::size_t> widths;
        for (const auto& row : grid) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (widths.size() <= c) widths.push_back(0);
                widths[c] = std::max(widths[c], row[c].size());
            }
        }
        for (const auto& row : grid) {
            std::string line = indent;
            for (std::size_t c = 0; c < row.size(); ++c) line += pad(row[c], widths[c] + 2);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            m_out += line + "\n";
        }
    }

private:
    std::string& m_out;
};

/// Per award a table of value, name and the status letters of every column, then what
/// each column has not worked yet.
void writeProgress(TextWriter& text, const std::vector<AwardProgress>& awards) {
    text.line("progress");
    for (const AwardProgress& award : awards) {
        text.line("  " + award.title);
        GridText table;
        std::vector<std::string> head = {"value", "name"};
        head.insert(head.end(), award.columns.begin(), award.columns.end());
        table.push_back(std::move(head));
        for (std::size_t r = 0; r < award.loggedRows; ++r) {
            const ProgressRow& row = award.rows[r];
            std::vector<std::string> line = {row.value, row.name};
            for (std::string& status : statusOf(award, row)) line.push_back(std::move(status));
            table.push_back(std::move(line));
        }
        text.table(table, "    ");
        if (award.hasNeeds) {
            for (std::size_t c = 0; c < award.columns.size(); ++c) {
                const std::vector<std::size_t> rows =
                    filteredRows(award, c, ProgressFilter::NotWorked);
                std::string line = "    not worked on " + award.columns[c] + " (" +
                                   std::to_string(rows.size()) + "):";
                for (std::size_t r : rows) line += " " + award.rows[r].value;
                text.line(line);
            }
        }
        text.end();
    }
}

/// Per award its grid in the award table's form, VUCC's "to go" row, and its line.
void writeMoreAwards(TextWriter& text, const MoreAwardsTally& tally) {
    text.line("moreAwards");
    for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
        const auto award = static_cast<MoreAward>(a);
        const MoreAwardCount& count = tally[award];
        const std::vector<std::string>& columns = moreAwardColumns(award);
        const std::string name(moreAwardName(award));
        text.line("  " + name);
        GridText table;
        std::vector<std::string> head = {"(" + name + ")"};
        head.insert(head.end(), columns.begin(), columns.end());
        table.push_back(std::move(head));
        for (std::size_t s = 0; s < 3; ++s) {
            std::vector<std::string> row = {s == 0 ? "Worked" : s == 1 ? "Confirmed" : "Granted"};
            for (std::size_t c = 0; c < columns.size(); ++c) {
                row.push_back(std::to_string(
                    c < count.columns ? count.count(c, static_cast<std::uint8_t>(1u << s)) : 0));
            }
            table.push_back(std::move(row));
        }
        if (award == MoreAward::Vucc) {
            std::vector<std::string> row = {"To go"};
            for (std::int64_t n : vuccToGo(count)) row.push_back(std::to_string(n));
            table.push_back(std::move(row));
        }
        text.table(table, "    ");
        if (const std::string_view line = moreAwardLineName(award); !line.empty()) {
            text.line("    " + std::string(line) + ": " + std::to_string(count.lineQsos));
        }
        text.end();
    }
}

/// A word of the shell for a path: as it is when that is safe, else in single quotes.
std::string shellWord(const std::string& s) {
    const bool plain = !s.empty() && s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                         "abcdefghijklmnopqrstuvwxyz"
                                                         "0123456789._/+-=,:@") == std::string::npos;
    if (plain && s[0] != '-') return s;
    std::string quoted = "'";
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string formNote(const std::string& path, const LogForm& form) {
    const bool standardInput = path == "-";
    const std::string start = "tallyrig-report: note: " +
                              (standardInput ? std::string("standard input") : quotedName(path)) +
                              " is not one record per line as Tallyrig reads it: " + form.reason +
                              "; the counts may miss its records. ";
    // Standard input has no name to convert beside, and a name holding control characters
    // makes no command that fits on the note's one line: only --convert helps there.
    if (standardInput || oneLine(path) != path) return start + "Run again with --convert\n";
    return start + "Convert it with: tallyrig-convert " + shellWord(path) + " " +
           shellWord(convertedLogPath(path)) + " (or run with --convert)\n";
}

Report countReport(const LogStore& store, const ReportOptions& options,
                   const CountryFile* countryFile) {
    Report report;
    report.file = options.logFile;
    report.operatorName = options.operatorName;
    report.allQsoCount = store.allQsoCount();
    report.currentQsoCount = store.currentQsoCount();
    report.unknownQsoCount = store.unknownQsoCount;
    report.operators = operatorItems(store);
    report.years = yearItems(store);

    // The walks in the order the app runs them, each starting where the one before left
    // the walk state: the selectors set to their first items at the end of the scan, then
    // the operator chosen, then every summary window opened in menu order.
    const Selection all;
    const Selection chosen = Selection::fromOperatorItem(options.operatorName);
    Walked<BandModeSummary> bandMode = bandModeSummary(store, all, store.loadedWalkState());
    if (!chosen.allOperators()) bandMode = bandModeSummary(store, chosen, bandMode.after);
    report.bandMode = std::move(bandMode.tally);
    WalkState walk = std::move(bandMode.after);

    Walked<AwardSummary> awards = awardSummary(store, chosen, walk);
    report.awards = std::move(awards.tally);
    // The awards beyond the table count the records it counted, from the same walk state.
    std::optional<MoreAwardsTally> more;
    if (options.progress || options.moreAwards) {
        more = moreAwardsBeside(store, chosen, walk, report.awards.tally);
    }
    walk = std::move(awards.after);
    // Read from the award count's own tallies, not from a walk of its own.
    if (options.progress) {
        report.progress = awardProgress(report.awards.tally, countryFile);
        for (AwardProgress& p : moreAwardProgress(*more, countryFile)) {
            report.progress->push_back(std::move(p));
        }
    }
    if (options.moreAwards) report.moreAwards = std::move(more);

    Walked<ContinentSummary> continents = continentSummary(store, chosen, walk);
    report.continents = std::move(continents.tally);
    Walked<QslSummary> qsl = qslSummary(store, chosen, continents.after);
    report.qsl = std::move(qsl.tally);
    Walked<QslRequestedSummary> requested = qslRequestedSummary(store, chosen, qsl.after);
    report.qslRequested = std::move(requested.tally.sheet);
    walk = std::move(requested.after);

    report.uniqueCallsigns = uniqueCallsignMessage(store);

    // Picking "Year" itself opens nothing.
    if (options.year && *options.year != "Year") {
        // Picking a year first sets the operator selector back to "All", which counts again.
        walk = countBandMode(store, all, walk).after;
        Selection ofYear;
        ofYear.year = *options.year;
        report.year = yearSummary(store, ofYear, walk).tally;
    }
    return report;
}

JsonValue reportJson(const Report& report) {
    JsonValue doc = JsonValue::object();
    doc.set("file", JsonValue::string(report.file));
    doc.set("operator", JsonValue::string(report.operatorName));
    doc.set("log", JsonValue::object()
                       .set("allQsoCount", JsonValue::number(report.allQsoCount))
                       .set("currentQsoCount", JsonValue::number(report.currentQsoCount))
                       .set("unknownQsoCount", JsonValue::number(report.unknownQsoCount))
                       .set("operators", JsonValue::strings(report.operators))
                       .set("years", JsonValue::strings(report.years)));
    doc.set("bandMode", JsonValue::object()
                            .set("caption", JsonValue::string(report.bandMode.caption))
                            .set("unknownLine", JsonValue::string(report.bandMode.unknownLine))
                            .set("grid", JsonValue::grid(report.bandMode.grid)));
    doc.set("awards", JsonValue::object()
                          .set("caption", JsonValue::string(report.awards.caption))
                          .set("grids", gridsJson(report.awards.grids)));
    if (report.progress) doc.set("progress", progressSection(*report.progress));
    if (report.moreAwards) doc.set("moreAwards", moreAwardsSection(*report.moreAwards));
    doc.set("continents", captionAndGrid(report.continents.caption, report.continents.grid));
    doc.set("qsl", captionAndGrid(report.qsl.caption, report.qsl.grid));
    JsonValue requested = JsonValue::object();
    requested.set("caption", JsonValue::string(report.qslRequested.caption));
    for (const auto& [key, text] : kSheetValues) {
        requested.set(key, JsonValue::string(report.qslRequested.*text));
    }
    doc.set("qslRequested", std::move(requested));
    doc.set("uniqueCallsigns", JsonValue::string(report.uniqueCallsigns));
    JsonValue year;  // null without a year
    if (report.year) {
        year = JsonValue::object()
                   .set("caption", JsonValue::string(report.year->caption))
                   .set("grids", gridsJson({report.year->grids.begin(), report.year->grids.end()}));
    }
    doc.set("year", std::move(year));
    return doc;
}

JsonValue buildReport(const LogStore& store, const ReportOptions& options,
                      const CountryFile* countryFile) {
    return reportJson(countReport(store, options, countryFile));
}

std::string alignedTable(const GridText& grid, const std::string& indent) {
    std::string out;
    TextWriter(out).table(grid, indent);
    return out;
}

Status buildTimelineReport(const LogStore& store, const ReportOptions& options,
                           const CountryFile* countryFile, std::string& out) {
    // The walks before the award table's, as countReport runs them.
    const Selection chosen = Selection::fromOperatorItem(options.operatorName);
    Walked<BandModeSummary> bandMode = bandModeSummary(store, Selection{}, store.loadedWalkState());
    if (!chosen.allOperators()) bandMode = bandModeSummary(store, chosen, bandMode.after);
    const Walked<TimelineSource> walked =
        countAwardTimelines(store, chosen, bandMode.after, countryFile);

    std::vector<std::string> names;
    const TimelineAward* award = nullptr;
    for (const TimelineAward& a : walked.tally.awards) {
        names.push_back(a.title);
        if (ascii::sameNoCase(a.title, options.award)) award = &a;
    }
    // "a, b, c": what a refused name could have been.
    auto listed = [&names] {
        std::string text;
        for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
        return text;
    };
    if (award == nullptr) {
        return Status(StatusCode::BadInput, "--award " + quotedName(options.award) +
                                                " is no award of the timeline; the awards are " +
                                                listed());
    }
    names.clear();
    std::size_t column = award->columns.size();
    for (std::size_t c = 0; c < award->columns.size(); ++c) {
        names.push_back(award->columns[c].head);
        if (ascii::sameNoCase(award->columns[c].head, options.column)) column = c;
    }
    if (column == award->columns.size()) {
        return Status(StatusCode::BadInput, "--column " + quotedName(options.column) +
                                                " is no column of " + award->title +
                                                "; its columns are " + listed());
    }
    const Timeline timeline = buildTimeline(store, walked.tally.sink, *award, column);
    out = options.json ? toJson(timelineJson(timeline))
                       : timelineText(timeline, *award, chosen.operatorItem());
    return {};
}

std::string reportText(const Report& report) {
    std::string out;
    TextWriter text(out);
    text.value("", "file", report.file);
    text.value("", "operator", report.operatorName);

    text.title("", "log");
    text.number("  ", "allQsoCount", report.allQsoCount);
    text.number("  ", "currentQsoCount", report.currentQsoCount);
    text.number("  ", "unknownQsoCount", report.unknownQsoCount);
    text.list("  ", "operators", report.operators);
    text.list("  ", "years", report.years);
    text.end();

    text.title("", "bandMode");
    text.value("  ", "caption", report.bandMode.caption);
    text.value("  ", "unknownLine", report.bandMode.unknownLine);
    text.grid("  ", "grid", report.bandMode.grid);
    text.end();

    text.title("", "awards");
    text.value("  ", "caption", report.awards.caption);
    text.grids("  ", "grids", report.awards.grids);
    text.end();

    if (report.progress) writeProgress(text, *report.progress);
    if (report.moreAwards) writeMoreAwards(text, *report.moreAwards);

    for (const auto& [name, caption, grid] :
         {std::tuple{"continents", &report.continents.caption, &report.continents.grid},
          {"qsl", &report.qsl.caption, &report.qsl.grid}}) {
        text.title("", name);
        text.value("  ", "caption", *caption);
        text.grid("  ", "grid", *grid);
        text.end();
    }

    text.title("", "qslRequested");
    text.value("  ", "caption", report.qslRequested.caption);
    for (const auto& [key, value] : kSheetValues) text.value("  ", key, report.qslRequested.*value);
    text.end();

    text.value("", "uniqueCallsigns", report.uniqueCallsigns);

    if (report.year) {
        text.title("", "year");
        text.value("  ", "caption", report.year->caption);
        text.grids("  ", "grids", {report.year->grids.begin(), report.year->grids.end()});
        text.end();
    }
    return out;
}

namespace {

constexpr std::string_view kProgram = "tallyrig-report";

constexpr OptionSpec kOptions[] = {
    {"--json"},        {"--convert"},          {"--progress"},    {"--more-awards"},
    {"--cty", true},   {"--operator", true},   {"--year", true},  {"--timeline"},
    {"--award", true}, {"--column", true},
};

/// The options of a command line that asks for a report; a failure names the mistake.
Result<ReportOptions> reportOptions(const CommandLine& line) {
    ReportOptions options;
    options.json = line.has("--json");
    options.convert = line.has("--convert");
    options.progress = line.has("--progress");
    options.moreAwards = line.has("--more-awards");
    if (const std::string* cty = line.value("--cty")) options.countryFile = *cty;
    if (const std::string* op = line.value("--operator")) options.operatorName = *op;
    if (const std::string* year = line.value("--year")) options.year = *year;
    options.timeline = line.has("--timeline");
    for (const char* name : {"--award", "--column"}) {
        const std::string* value = line.value(name);
        if (value == nullptr) continue;
        if (!options.timeline) {
            return Status(StatusCode::BadInput,
                          "option " + std::string(name) + " needs --timeline" + seeHelp(kProgram));
        }
        (name == std::string_view("--award") ? options.award : options.column) = *value;
    }
    if (options.timeline && (options.progress || options.moreAwards || options.year)) {
        const char* other = options.progress     ? "--progress"
                            : options.moreAwards ? "--more-awards"
                                                 : "--year";
        return Status(StatusCode::BadInput, std::string("--timeline prints the timeline alone: ") +
                                                "leave out " + other + seeHelp(kProgram));
    }
    if (line.operands.empty()) return Status(StatusCode::BadInput, "missing LOGFILE" + seeHelp(kProgram));
    if (line.operands.size() > 1) {
        return Status(StatusCode::BadInput, "more than one LOGFILE given: " +
                                                quotedName(line.operands[0]) + " and " +
                                                quotedName(line.operands[1]) + seeHelp(kProgram));
    }
    options.logFile = line.operands[0];
    return options;
}

}  // namespace

namespace {

/// The country file the report asks for. The progress names entities from it and --convert
/// fills them from it, as tallyrig-convert does. A file named on the command line must be
/// read; without one the default one is used where it can be, else the progress names it
/// in a warning and the conversion fills nothing.
Result<std::optional<CountryFile>> reportCountryFile(const ReportOptions& options,
                                                     std::string& warning) {
    if (!options.progress && !options.convert && !options.timeline) {
        return std::optional<CountryFile>();
    }
    const std::string path = options.countryFile.value_or(std::string(kDefaultCountryFile));
    Result<CountryFile> loaded = CountryFile::load(path);
    if (loaded.ok()) return std::optional<CountryFile>(std::move(loaded).value());
    if (options.countryFile) return loaded.status();
    if (options.progress) {
        warning = std::string(kProgram) + ": " + loaded.status().message() +
                  ": DXCC entities have no names and no not-worked lists\n";
    } else if (options.timeline) {
        warning = std::string(kProgram) + ": " + loaded.status().message() +
                  ": DXCC entities have no names\n";
    }
    return std::optional<CountryFile>();
}

/// Reads the log ("-" is standard input, as for other command-line tools) into store,
/// through the converter for --convert; a log not in the form leaves a note.
Status loadReportLog(const ReportOptions& options, const CountryFile* countryFile,
                     LogStore& store, std::string& note) {
    LogText text;
    const bool fromInput = options.logFile == "-";
    if (Status read = fromInput ? readLogStream(0, "standard input", text)
                                : readLogFile(options.logFile, text);
        !read.ok()) {
        return read;
    }
    const std::string_view bytes = text.text();
    if (options.convert) {
        std::string converted;
        const ConvertResult result = convertLogText(bytes, converted, countryFile);
        if (!result.ok()) return Status(StatusCode::BadInput, convertFailureText(options.logFile, result));
        text = LogText{};
        scanLogText(store, converted);
        return {};
    }
    // Text in UTF-16 or UTF-32 holds no tag the counters can find, and the converter
    // cannot read it either: named as such, then counted as it is.
    const LogForm form = checkLogForm(bytes);
    if (form.status == FormStatus::Utf16 || form.status == FormStatus::Utf32) {
        note = std::string(kProgram) + ": note: " +
               foreignEncodingNote(fromInput ? "standard input" : options.logFile,
                                   recogniseEncoding(bytes)) +
               "\n";
    } else if (!form.ok()) {
        note = formNote(options.logFile, form);
    }
    return scanReadLog(store, std::move(text), options.logFile);
}

}  // namespace

int runReport(const std::vector<std::string>& args, std::string& out, std::string& err) {
    auto fail = [&](const std::string& message) {
        out.clear();
        return failProgram(err, kProgram, message);
    };
    const Result<CommandLine> line = parseCommandLine(args, kOptions, kProgram);
    if (!line.ok()) return fail(line.status().message());
    if (line->ask == CommandLine::Ask::Help) {
        out = kUsage;
        return exitStatus(ExitCode::Ok);
    }
    if (line->ask == CommandLine::Ask::Version) {
        out = std::string(kProgram) + " " TALLYRIG_VERSION "\n";
        return exitStatus(ExitCode::Ok);
    }
    const Result<ReportOptions> parsed = reportOptions(*line);
    if (!parsed.ok()) return fail(parsed.status().message());
    const ReportOptions& options = *parsed;

    std::string warning;
    const Result<std::optional<CountryFile>> countries = reportCountryFile(options, warning);
    if (!countries.ok()) return fail(countries.status().message());
    const CountryFile* countryFile = countries->has_value() ? &**countries : nullptr;

    std::string note;
    try {
        LogStore store;
        if (const Status loaded = loadReportLog(options, countryFile, store, note); !loaded.ok())
            return fail(loaded.message());
        if (options.timeline) {
            if (const Status built = buildTimelineReport(store, options, countryFile, out);
                !built.ok()) {
                return fail(built.message());
            }
        } else {
            const Report report = countReport(store, options, countryFile);
            out = options.json ? toJson(reportJson(report)) : reportText(report);
        }
    } catch (const std::bad_alloc&) {
        // A log that loads can still hold more distinct values than its report has room for.
        return fail("cannot report on " + quotedName(options.logFile) +
                    ": the report is too large for the memory available");
    }
    err += warning + note;
    return exitStatus(ExitCode::Ok);
}

}  // namespace tallyrig
