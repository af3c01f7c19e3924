#include "report/report.h"

#include <algorithm>
#include <new>

#include "awards/award_progress.h"
#include "awards/award_summary.h"
#include "awards/more_awards.h"
#include "band_mode/band_mode_counter.h"
#include "base/command_line.h"
#include "base/message_text.h"
#include "callsigns/unique_callsigns.h"
#include "continents/continent_counter.h"
#include "convert/convert_log.h"
#include "qsl/qsl_requested.h"
#include "qsl/qsl_summary.h"
#include "report/needed_report.h"
#include "report/submission_report.h"
#include "base/file.h"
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
    "       tallyrig-report --needed CALL [--band BAND] [--mode CW|PHONE|DIGITAL|SAT] [--json]\n"
    "                       [--operator NAME] [--cty FILE] LOGFILE|-\n"
    "       tallyrig-report --needed-file FILE [--operator NAME] [--cty FILE] LOGFILE|-\n"
    "       tallyrig-report --submission [--scope mixed|cw|phone|digital|sat|bands|5band]\n"
    "                       [--json] [--operator NAME] [--cty FILE] LOGFILE|-\n"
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
    "  --json           one JSON document instead of the text report\n"
    "  --convert        read the log through tallyrig-convert's converter first, in memory,\n"
    "                   as tallyrig-convert does: repairing, entities filled\n"
    "  --cty FILE       the country file (cty.csv form) that names the DXCC entities for\n"
    "                   --progress and fills them for --convert; default\n"
    "                   ~/.local/share/tallyrig/cty.csv where there is one, else\n"
    "                   /usr/share/hamradio-files/cty.csv\n"
    "  --needed CALL    what a QSO with CALL would bring to every award the log counts:\n"
    "                   new one, new band, new mode, new band and mode, worked, not\n"
    "                   confirmed, or confirmed, the most valuable first\n"
    "  --band BAND      the QSO's band for --needed (20m, 6m, ...)\n"
    "  --mode GROUP     the QSO's mode group for --needed: CW, PHONE, DIGITAL or SAT\n"
    "  --needed-file FILE  --needed for every line of FILE (a callsign, optionally a band or\n"
    "                   frequency and a mode): one JSON line per callsign, in order; a bad\n"
    "                   line is named with its number, the others are answered (exit 1)\n"
    "  --submission     the DXCC submission list: the all-time slots confirmed and not\n"
    "                   granted, each ready or submitted (CREDIT_SUBMITTED), with its best\n"
    "                   QSO; --scope picks the columns (default mixed)\n"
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

WalkState reportAwardStart(LogStore& store, const std::string& op) {
    BandModeTally bandMode;
    pickOperator(store, "All", bandMode);
    store.selectedYear = "Year";
    if (op != "All") pickOperator(store, op, bandMode);
    return {store.recordOperator, store.recordYear, store.recordDxcc};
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

    // The selectors are set to their first items at the end of the scan.
    BandModeTally tally;
    JsonValue bandMode = pickOperator(store, "All", tally);
    store.selectedYear = "Year";
    if (options.op != "All") bandMode = pickOperator(store, options.op, tally);
    doc.set("bandMode", std::move(bandMode));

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

/// --needed-file answered every line it could, and named the others.
constexpr int kSomeLinesBad = 1;

constexpr OptionSpec kOptions[] = {
    {"--json"},          {"--convert"},          {"--progress"},      {"--more-awards"},
    {"--cty", true},     {"--operator", true},   {"--year", true},    {"--needed", true},
    {"--band", true},    {"--mode", true},       {"--needed-file", true}, {"--submission"},
    {"--scope", true},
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
    for (const auto& [name, field] : {std::pair{"--needed", &options.neededCall},
                                      {"--band", &options.band},
                                      {"--mode", &options.mode},
                                      {"--needed-file", &options.neededFile},
                                      {"--scope", &options.scope}}) {
        if (const std::string* value = line.value(name)) *field = *value;
    }
    options.submission = line.has("--submission");
    const auto mistake = [](const std::string& text) {
        return Status(StatusCode::BadInput, text + seeHelp(kProgram));
    };
    if (options.neededCall && options.neededFile) return mistake("--needed and --needed-file exclude each other");
    if ((options.band || options.mode) && !options.neededCall) {
        return mistake(std::string(options.band ? "--band" : "--mode") + " goes with --needed CALL");
    }
    if (options.scope && !options.submission) return mistake("--scope goes with --submission");
    if (options.submission && (options.neededCall || options.neededFile)) {
        return mistake("--submission and the needed check exclude each other");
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
    const bool needed = options.neededCall || options.neededFile;
    if (!options.progress && !options.convert && !needed && !options.submission)
        return std::optional<CountryFile>();
    Result<CountryFile> loaded = CountryFile::load(countryFilePath(options.countryFile));
    if (loaded.ok()) return std::optional<CountryFile>(std::move(loaded).value());
    if (options.countryFile) return loaded.status();
    // The needed check resolves every callsign through it.
    if (needed) return loaded.status().withContext("the needed check has no country file: ");
    if (options.progress) {
        warning = std::string(kProgram) + ": " + loaded.status().message() +
                  ": DXCC entities have no names and no not-worked lists\n";
    } else if (options.submission) {
        warning = std::string(kProgram) + ": " + loaded.status().message() +
                  ": DXCC entities have no names\n";
    }
    return std::optional<CountryFile>();
}

/// What the needed check and the submission list ask, checked before the log is read.
struct Question {
    std::string band;
    std::optional<QsoModeGroup> mode;
    std::string neededFileText;
    SubmissionScope scope = SubmissionScope::Mixed;
};

Result<Question> readQuestion(const ReportOptions& options) {
    Question q;
    const auto bad = [](const std::string& text) { return Status(StatusCode::BadInput, text); };
    if (options.neededCall) {
        if (const std::string problem = callsignProblem(*options.neededCall); !problem.empty())
            return bad(problem);
    }
    if (options.band) {
        const std::optional<std::string> name = bandName(*options.band);
        if (!name) return bad("--band " + *options.band + " is no band (20m, 6m, 70cm, ...)");
        q.band = *name;
    }
    if (options.mode && !(q.mode = modeGroupOf(*options.mode))) {
        return bad("--mode " + *options.mode + " is none of CW, PHONE, DIGITAL, SAT");
    }
    if (options.scope) {
        const std::optional<SubmissionScope> scope = submissionScopeOf(*options.scope);
        if (!scope) {
            return bad("--scope " + *options.scope +
                       " is none of mixed, cw, phone, digital, sat, bands, 5band");
        }
        q.scope = *scope;
    }
    if (options.neededFile) {
        if (const Status read = readWholeFile(*options.neededFile, q.neededFileText); !read.ok())
            return read.withContext("the needed file " + quotedName(*options.neededFile) +
                                    " cannot be read: ");
    }
    return q;
}

/// --needed and --needed-file: what a QSO would bring, from the award table's count.
int answerNeeded(LogStore& store, const ReportOptions& options, const Question& q,
                 const CountryFile& countryFile, std::string& out, std::string& err) {
    const WalkState before = reportAwardStart(store, options.op);
    const Selection selection = Selection::fromOperatorItem(store.selectedOperator);
    // One callsign lists the QSOs behind what is worked and not confirmed; a file of them is
    // answered from the faster count without a sink.
    NeededQsos behind;
    const AwardTally tally =
        countAwards(store, selection, before, {}, options.neededFile ? nullptr : &behind).tally;
    const MoreAwardsTally more = moreAwardsBeside(store, selection, before, tally);
    const NeededCheck check(tally, countryFile, &more);
    if (options.neededFile) {
        const std::size_t bad = answerNeededLines(check, q.neededFileText, *options.neededFile, out, err);
        return bad == 0 ? exitStatus(ExitCode::Ok) : kSomeLinesBad;
    }
    const NeededAnswer answer = check.check(*options.neededCall, q.band, q.mode);
    const QsosBehind qsos = [&](const NeededItem& item) {
        std::vector<SubmissionQso> list;
        for (std::uint32_t r : behind.records(item.tally, neededValues(answer, item)))
            list.push_back(recordQso(store, r));
        return list;
    };
    out = options.json ? neededJsonLine(answer, qsos) : neededText(answer, qsos);
    return exitStatus(ExitCode::Ok);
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

    const Result<Question> question = readQuestion(options);
    if (!question.ok()) return fail(question.status().message());

    std::string note;
    try {
        LogStore store;
        if (const Status loaded = loadReportLog(options, countryFile, store, note); !loaded.ok())
            return fail(loaded.message());
        if (options.neededCall || options.neededFile) {
            const int status = answerNeeded(store, options, *question, *countryFile, out, err);
            err += note;
            return status;
        }
        if (options.submission) {
            const WalkState before = reportAwardStart(store, options.op);
            const SubmissionList list =
                dxccSubmission(store, Selection::fromOperatorItem(store.selectedOperator), before,
                               question->scope, countryFile)
                    .tally;
            out = options.json ? submissionJson(list, {}) : submissionText(list, {});
            err += warning + note;
            return exitStatus(ExitCode::Ok);
        }
        const JsonValue doc = buildReport(store, options, countryFile);
        out = options.json ? toJson(doc) : reportText(doc);
    } catch (const std::bad_alloc&) {
        // A log that loads can still hold more distinct values than its report has room for.
        return fail("cannot report on " + quotedName(options.logFile) +
                    ": the report is too large for the memory available");
    }
    err += warning + note;
    return exitStatus(ExitCode::Ok);
}

}  // namespace tallyrig
