#include "report/report.h"

#include "report/qso_cell.h"
#include "store/qso_list.h"

#include <algorithm>
#include <array>
#include <new>
#include <tuple>
#include <utility>

#include "awards/award_progress.h"
#include "awards/award_summary.h"
#include "continents/continent_counter.h"
#include "convert/convert_log.h"
#include "band_mode/band_mode_counter.h"
#include "qsl/qsl_requested.h"
#include "qsl/qsl_summary.h"
#include "store/country_file.h"
#include "store/log_form.h"
#include "store/log_scanner.h"
#include "store/message_text.h"
#include "store/text_encoding.h"
#include "callsigns/unique_callsigns.h"
#include "year/year_counter.h"

namespace tallyrig {

namespace {

constexpr const char* kUsage =
    "Usage: tallyrig-report [--operator NAME] [--year YYYY] [--json] [--progress] [--convert]\n"
    "                       [--cty FILE] [--qsos CELL] LOGFILE|-\n"
    "       tallyrig-report --help | --version\n"
    "\n"
    "Prints every summary Tallyrig shows for one ADIF log (one QSO record per line);\n"
    "LOGFILE - reads the log from standard input.\n"
    "  --operator NAME  count the per-operator summaries for NAME (exact, case-sensitive);\n"
    "                   default, and the value All: all operators\n"
    "  --year YYYY      also count the year summary for that year\n"
    "  --progress       add the award progress: every entity, continent, zone, island and\n"
    "                   county of the award count, its status by mode and band, and what\n"
    "                   is not worked yet\n"
    "  --json           one JSON document instead of the text report\n"
    "  --convert        read the log through tallyrig-convert's converter first, in memory,\n"
    "                   as tallyrig-convert does: repairing, entities filled\n"
    "  --cty FILE       the country file (cty.csv form) that names the DXCC entities for\n"
    "                   --progress and fills them for --convert; default\n"
    "                   /usr/share/hamradio-files/cty.csv\n"
    "  --qsos CELL      print the QSOs behind one number instead of the report; CELL is\n"
    "                   SECTION:ROW:COLUMN as the JSON report heads the grid (bandMode:20m:CW,\n"
    "                   awards.0:Confirmed:CW, progress.3:14:MIXED, qslRequested:lotwRcvd)\n"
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
    ReportWalks& walks = report.walks;
    walks.chosen = chosen;
    walks.bandMode = store.loadedWalkState();
    Walked<BandModeSummary> bandMode = bandModeSummary(store, all, walks.bandMode);
    if (!chosen.allOperators()) {
        walks.bandMode = bandMode.after;
        bandMode = bandModeSummary(store, chosen, walks.bandMode);
    }
    report.bandMode = std::move(bandMode.tally);
    WalkState walk = std::move(bandMode.after);

    walks.awards = walk;
    Walked<AwardSummary> awards = awardSummary(store, chosen, walk);
    report.awards = std::move(awards.tally);
    walk = std::move(awards.after);
    // Read from the award count's own tallies, not from a walk of its own.
    if (options.progress) report.progress = awardProgress(report.awards.tally, countryFile);

    walks.continents = walk;
    Walked<ContinentSummary> continents = continentSummary(store, chosen, walk);
    report.continents = std::move(continents.tally);
    walks.qsl = continents.after;
    Walked<QslSummary> qsl = qslSummary(store, chosen, continents.after);
    report.qsl = std::move(qsl.tally);
    walks.qslRequested = qsl.after;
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
        walks.ofYear = ofYear;
        walks.year = walk;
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

std::string loadReportLog(const ReportOptions& options, const CountryFile* countryFile,
                          LogStore& store, std::string& note) {
    // "-" is standard input, as for other command-line tools.
    LogText text;
    const bool fromInput = options.logFile == "-";
    if (const ReadResult read = fromInput ? readLogStream(0, "standard input", text)
                                          : readLogFile(options.logFile, text);
        !read.ok()) {
        return read.message;
    }
    const std::string_view bytes(text.data.data(), text.size);
    if (options.convert) {
        std::string converted;
        const ConvertResult result = convertLogText(bytes, converted, countryFile);
        if (!result.ok()) return convertFailureText(options.logFile, result);
        text = LogText{};
        scanLogText(store, converted);
        return {};
    }
    // Text in UTF-16 or UTF-32 holds no tag the counters can find, and the converter
    // cannot read it either: named as such, then counted as it is.
    const LogForm form = checkLogForm(bytes);
    if (form.status == FormStatus::Utf16 || form.status == FormStatus::Utf32) {
        note = "tallyrig-report: note: " +
               foreignEncodingNote(fromInput ? "standard input" : options.logFile,
                                   recogniseEncoding(bytes)) +
               "\n";
    } else if (!form.ok()) {
        note = formNote(options.logFile, form);
    }
    const ReadResult scanned = scanReadLog(store, std::move(text), options.logFile);
    return scanned.ok() ? std::string() : scanned.message;
}

namespace {

/// The list of cell as --qsos prints it; "" with error set for a cell that counts nothing.
std::string qsoReport(const LogStore& store, const ReportOptions& options, const QsoCell& cell,
                      const CountryFile* countries, std::string& error) {
    ReportOptions counted = options;
    // The progress is read from the award count's tallies: a cell of it needs them kept.
    counted.progress = options.progress || cell.section == "progress";
    const Report report = countReport(store, counted, countries);
    QsoCellPlace place;
    if (!placeQsoCell(reportJson(report), cell, place, error)) return {};
    const QsoList list = listReportCell(store, report, cell, place);
    return options.json ? qsoListJson(cell.text, place.count, store, list, countries)
                        : qsoListText(cell.text, place.count, store, list, countries);
}

}  // namespace

int runReport(const std::vector<std::string>& args, std::string& out, std::string& err) {
    ReportOptions options;
    bool haveFile = false;
    bool optionsDone = false;
    auto fail = [&](const std::string& message) {
        out.clear();
        // A file name or an option may hold a line break: the message stays one line.
        err = "tallyrig-report: " + oneLine(message) + "\n";
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsDone && (a == "--help" || a == "-h")) {
            out = kUsage;
            return 0;
        }
        if (!optionsDone && a == "--version") {
            out = std::string("tallyrig-report ") + TALLYRIG_VERSION + "\n";
            return 0;
        }
        if (!optionsDone && a == "--") {
            optionsDone = true;
        } else if (!optionsDone && a == "--json") {
            options.json = true;
        } else if (!optionsDone && a == "--convert") {
            options.convert = true;
        } else if (!optionsDone && a == "--progress") {
            options.progress = true;
        } else if (!optionsDone && a == "--cty") {
            if (i + 1 >= args.size()) return fail("option " + a + " needs a value");
            options.countryFile = args[++i];
        } else if (!optionsDone && a.rfind("--cty=", 0) == 0) {
            options.countryFile = a.substr(6);
        } else if (!optionsDone && a == "--qsos") {
            if (i + 1 >= args.size()) return fail("option " + a + " needs a value");
            options.qsos = args[++i];
        } else if (!optionsDone && a.rfind("--qsos=", 0) == 0) {
            options.qsos = a.substr(7);
        } else if (!optionsDone && (a == "--operator" || a == "--year")) {
            if (i + 1 >= args.size()) return fail("option " + a + " needs a value");
            (a == "--operator" ? options.operatorName : options.year.emplace()) = args[++i];
        } else if (!optionsDone && a.rfind("--operator=", 0) == 0) {
            options.operatorName = a.substr(11);
        } else if (!optionsDone && a.rfind("--year=", 0) == 0) {
            options.year = a.substr(7);
        } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
            return fail("unknown option " + a);
        } else if (haveFile) {
            return fail("more than one LOGFILE given: " + options.logFile + " and " + a);
        } else {
            options.logFile = a;
            haveFile = true;
        }
    }
    if (!haveFile) return fail("missing LOGFILE (see --help)");
    QsoCell cell;
    if (std::string problem; options.qsos && !parseQsoCell(*options.qsos, cell, problem))
        return fail(problem);

    // The progress names entities from the country file and --convert fills them from it,
    // as tallyrig-convert does. A file named on the command line must be read; without one
    // the default one is used where it can be, else the progress names it in a warning and
    // the conversion fills nothing.
    std::optional<CountryFile> countryFile;
    std::string warning;
    // A list of QSOs names the entities of its records where a country file is at hand.
    if (options.progress || options.convert || options.qsos) {
        const std::string path = options.countryFile.value_or(std::string(kDefaultCountryFile));
        std::string problem;
        countryFile = CountryFile::load(path, problem);
        if (!countryFile && options.countryFile) {
            return fail("country file " + path + " " + problem);
        }
        if (!countryFile && options.progress) {
            warning = "tallyrig-report: country file " + path + " " + problem +
                      ": DXCC entities have no names and no not-worked lists\n";
        }
    }
    const CountryFile* countries = countryFile ? &*countryFile : nullptr;

    LogStore store;
    std::string note;
    try {
        if (std::string failure = loadReportLog(options, countries, store, note);
            !failure.empty()) {
            return fail(failure);
        }
        if (options.qsos) {
            std::string problem;
            out = qsoReport(store, options, cell, countries, problem);
            if (!problem.empty()) return fail(problem);
        } else {
            const Report report = countReport(store, options, countries);
            out = options.json ? toJson(reportJson(report)) : reportText(report);
        }
    } catch (const std::bad_alloc&) {
        // A log that loads can still hold more distinct values than its report has room for.
        return fail("cannot report on " + quotedName(options.logFile) +
                    ": the report is too large for the memory available");
    }
    err += warning + note;
    return 0;
}

}  // namespace tallyrig
