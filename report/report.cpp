#include "report/report.h"

#include <algorithm>
#include <new>

#include "awards/award_progress.h"
#include "awards/award_summary.h"
#include "awards/more_awards.h"
#include "base/ascii.h"
#include "band_mode/band_mode_counter.h"
#include "base/command_line.h"
#include "base/message_text.h"
#include "callsigns/unique_callsigns.h"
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

/// The operator selector's choice handling: the band/mode count for the chosen entry.
JsonValue pickOperator(LogStore& store, const std::string& op, BandModeTally& tally) {
    store.selectedOperator = op;
    countBandMode(store, tally);
    JsonValue section = JsonValue::object();
    section.set("caption", JsonValue::string(bandModeCaption(store.selectedOperator)));
    section.set("unknownLine", JsonValue::string(unknownDxccLine(store.unknownQsoCount)));
    section.set("grid", JsonValue::grid(bandModeGrid(tally)));
    return section;
}

/// The selectors as set at the end of the scan, then the operator's pick: the main grid's
/// section as the last of these counts left it.
JsonValue startUp(LogStore& store, const ReportOptions& options, BandModeTally& tally) {
    JsonValue bandMode = pickOperator(store, "All", tally);
    store.selectedYear = "Year";
    if (options.op != "All") bandMode = pickOperator(store, options.op, tally);
    return bandMode;
}

/// "a, b, c": what a refused name could have been.
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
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
            std::vector<std::string> status;
            for (std::size_t c = 0; c < award.columns.size(); ++c) {
                status.push_back(statusLetters(row.status[c]));
            }
            rows.push(valueAndName(row).set("status", JsonValue::strings(status)));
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


/// Per award a table of value, name and the status letters of every column, then what
/// each column has not worked yet.
void renderProgress(std::string& out, const JsonValue& section) {
    out += "progress\n";
    for (const JsonValue& award : section.items()) {
        const auto& m = award.members();  // award, columns, rows, notWorked
        out += "  " + m[0].second.asString() + "\n";
        JsonValue table = JsonValue::array();
        JsonValue head = JsonValue::strings({"value", "name"});
        for (const JsonValue& column : m[1].second.items()) head.push(column);
        table.push(std::move(head));
        for (const JsonValue& row : m[2].second.items()) {
            JsonValue line = JsonValue::array();
            line.push(row.members()[0].second).push(row.members()[1].second);
            for (const JsonValue& status : row.members()[2].second.items()) line.push(status);
            table.push(std::move(line));
        }
        renderGrid(out, table, "    ");
        for (const auto& [column, values] : m[3].second.members()) {
            std::string line = "    not worked on " + column + " (" +
                               std::to_string(values.items().size()) + "):";
            for (const JsonValue& v : values.items()) line += " " + v.members()[0].second.asString();
            out += line + "\n";
        }
        out += "\n";
    }
}

/// Per award its grid in the award table's form, VUCC's "to go" row, and its line.
void renderMoreAwards(std::string& out, const JsonValue& section) {
    out += "moreAwards\n";
    for (const JsonValue& award : section.items()) {
        const auto& m = award.members();  // award, columns, worked, confirmed, granted, lines, toGo
        out += "  " + m[0].second.asString() + "\n";
        JsonValue table = JsonValue::array();
        JsonValue head = JsonValue::strings({"(" + m[0].second.asString() + ")"});
        for (const JsonValue& column : m[1].second.items()) head.push(column);
        table.push(std::move(head));
        auto row = [&](const char* name, const JsonValue& counts) {
            JsonValue line = JsonValue::strings({name});
            for (const JsonValue& n : counts.items()) {
                line.push(JsonValue::string(std::to_string(n.asNumber())));
            }
            table.push(std::move(line));
        };
        row("Worked", m[2].second);
        row("Confirmed", m[3].second);
        row("Granted", m[4].second);
        if (m[6].second.kind() == JsonValue::Kind::Array) row("To go", m[6].second);
        renderGrid(out, table, "    ");
        for (const auto& [name, n] : m[5].second.members()) {
            out += "    " + name + ": " + std::to_string(n.asNumber()) + "\n";
        }
        out += "\n";
    }
}

void renderValue(std::string& out, const std::string& name, const JsonValue& v,
                 const std::string& indent) {
    switch (v.kind()) {
        case JsonValue::Kind::Null:
            return;
        case JsonValue::Kind::Number:
            out += indent + name + ": " + std::to_string(v.asNumber()) + "\n";
            return;
        case JsonValue::Kind::String:
            out += indent + name + ": " + v.asString() + "\n";
            return;
        case JsonValue::Kind::Array:
            if (v.isGrid() && !v.items().empty()) {
                if (!name.empty() && name != "grid") out += indent + name + ":\n";
                renderGrid(out, v, indent + "  ");
                out += "\n";
            } else if (!v.items().empty() && v.items().front().kind() == JsonValue::Kind::Array) {
                for (std::size_t i = 0; i < v.items().size(); ++i) {
                    out += indent + name + " " + std::to_string(i + 1) + ":\n";
                    renderGrid(out, v.items()[i], indent + "  ");
                    out += "\n";
                }
            } else {
                std::string line = indent + name + ":";
                for (const JsonValue& item : v.items()) line += " " + item.asString();
                out += line + "\n";
            }
            return;
        case JsonValue::Kind::Object:
            out += indent + name + "\n";
            for (const auto& [key, member] : v.members()) renderValue(out, key, member, indent + "  ");
            out += "\n";
            return;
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

void renderGrid(std::string& out, const JsonValue& grid, const std::string& indent) {
    std::vector<std::size_t> widths;
    for (const JsonValue& row : grid.items()) {
        for (std::size_t c = 0; c < row.items().size(); ++c) {
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], row.items()[c].asString().size());
        }
    }
    for (const JsonValue& row : grid.items()) {
        std::string line = indent;
        for (std::size_t c = 0; c < row.items().size(); ++c) {
            line += pad(row.items()[c].asString(), widths[c] + 2);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
}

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

JsonValue buildReport(LogStore& store, const ReportOptions& options,
                      const CountryFile* countryFile) {
    JsonValue doc = JsonValue::object();
    doc.set("file", JsonValue::string(options.logFile));
    doc.set("operator", JsonValue::string(options.op));

    JsonValue log = JsonValue::object();
    log.set("allQsoCount", JsonValue::number(store.allQsoCount()));
    log.set("currentQsoCount", JsonValue::number(store.currentQsoCount()));
    log.set("unknownQsoCount", JsonValue::number(store.unknownQsoCount));
    log.set("operators", JsonValue::strings(operatorItems(store)));
    log.set("years", JsonValue::strings(yearItems(store)));
    doc.set("log", std::move(log));

    BandModeTally tally;
    doc.set("bandMode", startUp(store, options, tally));

    const Selection awardSelection = Selection::fromOperatorItem(store.selectedOperator);
    const WalkState awardsBefore{store.recordOperator, store.recordYear, store.recordDxcc};
    Walked<AwardSummary> awardWalk = awardSummary(store, awardSelection, awardsBefore);
    store.recordOperator = awardWalk.after.recordOperator;
    const AwardSummary& awards = awardWalk.tally;
    JsonValue awardGrids = JsonValue::array();
    for (const GridText& g : awards.grids) awardGrids.push(JsonValue::grid(g));
    doc.set("awards", JsonValue::object()
                          .set("caption", JsonValue::string(awards.caption))
                          .set("grids", std::move(awardGrids)));
    // The awards beyond the table count the records it counted; they leave the slot alone.
    std::optional<MoreAwardsTally> more;
    if (options.progress || options.moreAwards) {
        more = moreAwardsBeside(store, awardSelection, awardsBefore, awards.tally);
    }
    // Read from the award count's own tallies: another walk would move the operator slot.
    if (options.progress) {
        std::vector<AwardProgress> progress = awardProgress(awards.tally, countryFile);
        for (AwardProgress& p : moreAwardProgress(*more, countryFile)) progress.push_back(std::move(p));
        doc.set("progress", progressSection(progress));
    }
    if (options.moreAwards) doc.set("moreAwards", moreAwardsSection(*more));

    const ContinentSummary continents = continentSummary(store);
    doc.set("continents", JsonValue::object()
                              .set("caption", JsonValue::string(continents.caption))
                              .set("grid", JsonValue::grid(continents.grid)));

    const QslSummary qsl = qslSummary(store);
    doc.set("qsl", JsonValue::object()
                       .set("caption", JsonValue::string(qsl.caption))
                       .set("grid", JsonValue::grid(qsl.grid)));

    const QslRequestedSheet sheet = qslRequestedSummary(store).sheet;
    JsonValue requested = JsonValue::object();
    requested.set("caption", JsonValue::string(sheet.caption));
    for (const auto& [key, text] : {
             std::pair{"totalQso", &sheet.totalQso}, {"requested", &sheet.requested},
             {"requestedShare", &sheet.requestedShare}, {"sase", &sheet.sase},
             {"saseShare", &sheet.saseShare}, {"oqrs", &sheet.oqrs},
             {"oqrsShare", &sheet.oqrsShare}, {"lotwSent", &sheet.lotwSent},
             {"lotwRcvd", &sheet.lotwRcvd}, {"lotwRcvdShare", &sheet.lotwRcvdShare}}) {
        requested.set(key, JsonValue::string(*text));
    }
    doc.set("qslRequested", std::move(requested));

    doc.set("uniqueCallsigns", JsonValue::string(uniqueCallsignMessage(store)));

    JsonValue year;  // null without --year
    // Picking "Year" itself opens nothing.
    if (options.year && *options.year != "Year") {
        // Picking a year first sets the operator selector back to "All".
        pickOperator(store, "All", tally);
        store.selectedYear = *options.year;
        const YearSummary summary = yearSummary(store);
        JsonValue grids = JsonValue::array();
        for (const GridText& g : summary.grids) grids.push(JsonValue::grid(g));
        year = JsonValue::object();
        year.set("caption", JsonValue::string(summary.caption)).set("grids", std::move(grids));
    }
    doc.set("year", std::move(year));
    return doc;
}

Status buildTimelineReport(LogStore& store, const ReportOptions& options,
                           const CountryFile* countryFile, std::string& out) {
    BandModeTally tally;
    startUp(store, options, tally);
    const Selection selection = Selection::fromOperatorItem(store.selectedOperator);
    const WalkState before{store.recordOperator, store.recordYear, store.recordDxcc};
    const Walked<TimelineSource> walked = countAwardTimelines(store, selection, before, countryFile);
    store.recordOperator = walked.after.recordOperator;

    std::vector<std::string> names;
    const TimelineAward* award = nullptr;
    for (const TimelineAward& a : walked.tally.awards) {
        names.push_back(a.title);
        if (ascii::sameNoCase(a.title, options.award)) award = &a;
    }
    if (award == nullptr) {
        return Status(StatusCode::BadInput, "--award " + quotedName(options.award) +
                                                " is no award of the timeline; the awards are " +
                                                listed(names));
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
                                                "; its columns are " + listed(names));
    }
    const Timeline timeline = buildTimeline(store, walked.tally.sink, *award, column);
    out = options.json ? toJson(timelineJson(timeline))
                       : timelineText(timeline, *award, selection.operatorItem());
    return {};
}

std::string reportText(const JsonValue& report) {
    std::string out;
    for (const auto& [key, value] : report.members()) {
        if (key == "progress") {
            renderProgress(out, value);
        } else if (key == "moreAwards") {
            renderMoreAwards(out, value);
        } else {
            renderValue(out, key, value, "");
        }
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
    if (const std::string* op = line.value("--operator")) options.op = *op;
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
            const JsonValue doc = buildReport(store, options, countryFile);
            out = options.json ? toJson(doc) : reportText(doc);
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
