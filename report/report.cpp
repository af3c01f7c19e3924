/*
 * Reads one log, counts its summaries and prints them as a text report or one JSON document, or
 * answers a single question instead: the needed check, the submission list, an award column's
 * timeline or the QSOs behind a cell. runReport drives this: it checks the command line, loads the
 * country file and the log, and takes one branch by option. countReport runs the counting walks in
 * a fixed order, each starting from the walk state the one before left, and keeps the starting
 * states so that one walk can be repeated alone. The JSON and text writers only read the finished
 * Report and count nothing themselves.
 */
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
#include "report/needed_report.h"
#include "report/submission_report.h"
#include "base/file.h"
#include "base/heap.h"
#include "store/country_file.h"
#include "store/log_form.h"
#include "store/log_scanner.h"
#include "store/text_encoding.h"
#include "year/year_counter.h"

namespace tallyrig {

namespace {

// Printed as it stands for --help. kOptions is the list the parser works from, so an option added
// or renamed there needs its text changed here by hand.
constexpr const char* kUsage =
    "Usage: tallyrig-report [--operator NAME] [--year YYYY] [--json] [--progress]\n"
    "                       [--more-awards] [--convert] [--cty FILE] [--qsos CELL]\n"
    "                       LOGFILE|-\n"
    "       tallyrig-report --needed CALL [--band BAND] [--mode CW|PHONE|DIGITAL|SAT] [--json]\n"
    "                       [--operator NAME] [--cty FILE] LOGFILE|-\n"
    "       tallyrig-report --needed-file FILE [--operator NAME] [--cty FILE] LOGFILE|-\n"
    "       tallyrig-report --submission [--scope mixed|cw|phone|digital|sat|bands|5band]\n"
    "                       [--json] [--operator NAME] [--cty FILE] LOGFILE|-\n"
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
    "                   ~/.local/share/tallyrig/cty.csv where there is one, else\n"
    "                   /usr/share/hamradio-files/cty.csv\n"
    "  --qsos CELL      print the QSOs behind one number instead of the report; CELL is\n"
    "                   SECTION:ROW:COLUMN as the JSON report heads the grid (bandMode:20m:CW,\n"
    "                   awards.0:Confirmed:CW, progress.3:14:MIXED, qslRequested:lotwRcvd)\n"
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

// For the sections made of one caption and one grid. bandMode has its unknownLine as well and is
// written out in writeReportJson.
void writeCaptionAndGrid(JsonWriter& json, const std::string& caption, const GridText& grid) {
    json.beginObject();
    json.key("caption");
    json.string(caption);
    json.key("grid");
    json.grid(grid);
    json.endObject();
}

void writeGrids(JsonWriter& json, const std::vector<GridText>& grids) {
    json.beginArray();
    for (const GridText& g : grids) json.grid(g);
    json.endArray();
}

/// Opens the row's object with its value and name.
void beginValueAndName(JsonWriter& json, const ProgressRow& row) {
    // The object stays open after the return. The caller adds its status array, or nothing for a
    // value not worked, and then has to call endObject.
    json.beginObject();
    json.key("value");
    json.string(row.value);
    json.key("name");
    json.string(row.name);
}

/// One object per award, in the progress window's order, written row by row: on a log of
/// many distinct values the rows are most of the report.
void writeProgressSection(JsonWriter& json, const std::vector<AwardProgress>& awards) {
    json.beginArray();
    for (const AwardProgress& award : awards) {
        json.beginObject();
        json.key("award");
        json.string(award.title);
        json.key("columns");
        json.strings(award.columns);
        json.key("rows");
        json.beginArray();
        // Rows from loggedRows on do not appear under "rows". filteredRows gives indexes into the
        // whole of award.rows, so they can still be written under "notWorked".
        for (std::size_t r = 0; r < award.loggedRows; ++r) {
            const ProgressRow& row = award.rows[r];
            beginValueAndName(json, row);
            json.key("status");
            json.beginArray();
            for (std::size_t c = 0; c < award.columns.size(); ++c) {
                // status is indexed by column without a check, so a row needs an entry for each of
                // award.columns.
                json.string(statusLetters(row.status[c]));
            }
            json.endArray();
            json.endObject();
        }
        json.endArray();
        json.key("notWorked");
        // The two outcomes mean different things to a reader: an object whose arrays are empty
        // says nothing is left to work, while null says there is no list to compare the log with.
        if (award.hasNeeds) {
            json.beginObject();
            for (std::size_t c = 0; c < award.columns.size(); ++c) {
                json.key(award.columns[c]);
                json.beginArray();
                for (std::size_t r : filteredRows(award, c, ProgressFilter::NotWorked)) {
                    beginValueAndName(json, award.rows[r]);
                    json.endObject();
                }
                json.endArray();
            }
            json.endObject();
        } else {
            json.null();  // nothing lists what the award can be made of
        }
        json.endObject();
    }
    json.endArray();
}

void writeNumbers(JsonWriter& json, const std::vector<std::int64_t>& numbers) {
    json.beginArray();
    for (std::int64_t n : numbers) json.number(n);
    json.endArray();
}

/// One object per award of the More awards window, counts as numbers.
void writeMoreAwardsSection(JsonWriter& json, const MoreAwardsTally& tally) {
    json.beginArray();
    for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
        const auto award = static_cast<MoreAward>(a);
        const MoreAwardCount& count = tally[award];
        const std::vector<std::string>& columns = moreAwardColumns(award);
        json.beginObject();
        json.key("award");
        json.string(moreAwardName(award));
        json.key("columns");
        json.strings(columns);
        // Pass s asks for the bit 1 << s: 0 gives 1 for worked, 1 gives 2 for confirmed and 2
        // gives 4 for granted.
        for (std::size_t s = 0; s < 3; ++s) {
            std::vector<std::int64_t> counts;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                // The tally may hold fewer columns than the award has headings. The rest are
                // written as 0, so each array is as long as "columns".
                counts.push_back(
                    c < count.columns ? count.count(c, static_cast<std::uint8_t>(1u << s)) : 0);
            }
            json.key(s == 0 ? "worked" : s == 1 ? "confirmed" : "granted");
            writeNumbers(json, counts);
        }
        json.key("lines");
        json.beginObject();
        // An award without a line name leaves "lines" as an empty object, so the key itself is
        // there for each award.
        if (const std::string_view line = moreAwardLineName(award); !line.empty()) {
            json.key(line);
            json.number(count.lineQsos);
        }
        json.endObject();
        json.key("toGo");
        if (award == MoreAward::Vucc) {
            writeNumbers(json, vuccToGo(count));
        } else {
            json.null();  // no minimum to reach
        }
        json.endObject();
    }
    json.endArray();
}

// The text report's pieces. Names are the document's keys, so both forms read alike.
class TextWriter {
public:
    // Keeps a reference, so out has to outlive the writer.
    explicit TextWriter(TextOutput& out) : m_out(out) {}

    void value(const std::string& indent, const std::string& name, const std::string& text) {
        line(indent + name + ": " + text);
    }
    void number(const std::string& indent, const std::string& name, std::int64_t n) {
        value(indent, name, std::to_string(n));
    }
    void list(const std::string& indent, const std::string& name,
              const std::vector<std::string>& items) {
        std::string line = indent + name + ":";
        for (const std::string& item : items) line += " " + item;
        // The local string hides the method of the same name, so the call needs this->.
        this->line(line);
    }
    /// A titled table; a grid named "grid" goes without its title.
    void grid(const std::string& indent, const std::string& name, const GridText& grid) {
        // A grid without rows prints just its name and a colon, and here the name "grid" is shown
        // too. No blank line follows it, unlike a grid with rows.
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
        // Grids that are all empty are printed as one grid with that many empty rows: three of
        // them give the name, three empty lines and the closing blank line. No grids at all become
        // a grid without rows, which prints the name alone.
        const bool allEmpty = std::all_of(grids.begin(), grids.end(),
                                          [](const GridText& g) { return g.empty(); });
        if (grids.empty() || allEmpty) {
            // Rows without cells: one empty line each.
            GridText rows(grids.size());
            grid(indent, name, rows);
            return;
        }
        for (std::size_t i = 0; i < grids.size(); ++i) {
            // These numbers are one higher than the N that --qsos takes: "grids 1" under awards is
            // the section awards.0.
            m_out += indent + name + " " + std::to_string(i + 1) + ":\n";
            table(grids[i], indent + "  ");
            m_out += "\n";
        }
    }
    void title(const std::string& indent, const std::string& name) { m_out += indent + name + "\n"; }
    void end() { m_out += "\n"; }
    void line(std::string_view text) {
        m_out += text;
        m_out += '\n';
    }

    /// Columns as wide as their widest cell and two blanks, the line's end trimmed.
    void table(const GridText& grid, const std::string& indent) {
        table(grid.size(), [&](std::size_t r, std::vector<std::string>& cells) { cells = grid[r]; },
              indent);
    }
    /// The same for rowCount rows made one at a time by cells(r, cells), twice: for the
    /// widths, then for the lines. No row is held beyond its line.
    template <typename Cells>
    void table(std::size_t rowCount, const Cells& cells, const std::string& indent) {
        // cells must give the same texts for a row both times. The second pass pads to the widths
        // found in the first, and a text more than two characters longer than its width would make
        // the number of blanks below wrap around to a huge value.
        std::vector<std::size_t> widths;
        // One vector serves all rows, so the callback finds the previous row in it and has to
        // replace or clear it.
        std::vector<std::string> row;
        for (std::size_t r = 0; r < rowCount; ++r) {
            cells(r, row);
            for (std::size_t c = 0; c < row.size(); ++c) {
                // Rows may differ in length. A column first met in a later row starts at width 0,
                // and one push_back is enough because c rises by one at a time.
                if (widths.size() <= c) widths.push_back(0);
                widths[c] = std::max(widths[c], row[c].size());
            }
        }
        std::string line;
        for (std::size_t r = 0; r < rowCount; ++r) {
            cells(r, row);
            line = indent;
            for (std::size_t c = 0; c < row.size(); ++c) {
                line += row[c];
                // A column 5 wide with the text "20m" gets 5 + 2 - 3 = 4 blanks. The last cell is
                // padded too, and the trim below removes that again.
                line.append(widths[c] + 2 - row[c].size(), ' ');
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            this->line(line);
        }
    }

private:
    TextOutput& m_out;
};

/// Per award a table of value, name and the status letters of every column, then what
/// each column has not worked yet.
void writeProgress(TextWriter& text, const std::vector<AwardProgress>& awards) {
    text.line("progress");
    for (const AwardProgress& award : awards) {
        text.line("  " + award.title);
        // The header, then a line per logged row, made as it is written.
        const auto cells = [&](std::size_t r, std::vector<std::string>& line) {
            // table hands in the same vector for each row, so the cells of the row before are
            // still in it.
            line.clear();
            if (r == 0) {
                line = {"value", "name"};
                line.insert(line.end(), award.columns.begin(), award.columns.end());
                return;
            }
            // Table row 0 is the header, so logged row r - 1 is written as table row r. That is
            // why the table is asked for loggedRows + 1 rows.
            const ProgressRow& row = award.rows[r - 1];
            line.push_back(row.value);
            line.push_back(row.name);
            for (std::size_t c = 0; c < award.columns.size(); ++c) {
                line.push_back(statusLetters(row.status[c]));
            }
        };
        text.table(award.loggedRows + 1, cells, "    ");
        // An award without such lists prints nothing here, where the JSON form writes null.
        // Otherwise each column gets its line even with no value left, which then ends in "(0):".
        if (award.hasNeeds) {
            for (std::size_t c = 0; c < award.columns.size(); ++c) {
                // The indexes point into the whole of award.rows and are used directly, without
                // the header offset of the table above.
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
        // The same bits as in the JSON form: s = 0, 1 and 2 ask for 1, 2 and 4, the worked,
        // confirmed and granted counts. A column the tally does not hold shows 0.
        for (std::size_t s = 0; s < 3; ++s) {
            std::vector<std::string> row = {s == 0 ? "Worked" : s == 1 ? "Confirmed" : "Granted"};
            for (std::size_t c = 0; c < columns.size(); ++c) {
                row.push_back(std::to_string(
                    c < count.columns ? count.count(c, static_cast<std::uint8_t>(1u << s)) : 0));
            }
            table.push_back(std::move(row));
        }
        // The row joins the table before the table is printed, so its numbers take part in the
        // column widths. The JSON form writes null here for the other awards.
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
    // An empty path does not count as plain: written without quotes it would vanish from the
    // command and leave it one argument short.
    const bool plain = !s.empty() && s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                         "abcdefghijklmnopqrstuvwxyz"
                                                         "0123456789._/+-=,:@") == std::string::npos;
    if (plain && s[0] != '-') return s;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so each one closes the string, adds an
    // escaped quote and opens the string again: it's becomes 'it'\''s'.
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

// Joins the reason from form with advice that depends on the name. A file whose name fits on one
// line gets a complete tallyrig-convert command, while standard input or a name that oneLine would
// change gets --convert alone. The path is shown through quotedName but enters the command through
// shellWord, since a message and a shell quote by different rules.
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

// Counts by band and mode for all operators and, when one is chosen, again for that one from the
// state the first count left. The needed check, the submission list and the timeline use only its
// after, which is the state the award walk in countReport starts from too. countReport makes the
// same two steps itself, because it also records where the last of them started, so a change to
// the steps belongs in both places.
Walked<BandModeSummary> reportSelectorSteps(const LogStore& store, const Selection& chosen) {
    Walked<BandModeSummary> bandMode = bandModeSummary(store, Selection{}, store.loadedWalkState());
    if (!chosen.allOperators()) bandMode = bandModeSummary(store, chosen, bandMode.after);
    return bandMode;
}

// walk holds the state the last finished walk left, and each entry of report.walks is set just
// before its own walk runs. The order of the walks is therefore part of the result: a walk moved,
// added or left out changes where the later ones start, and listReportCell would no longer repeat
// what was counted.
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
    // For one operator the first count matters only for the state it leaves. Its tally is
    // replaced, and walks.bandMode moves on to the start of the second count, the one whose grid
    // is shown.
    if (!chosen.allOperators()) {
        walks.bandMode = bandMode.after;
        bandMode = bandModeSummary(store, chosen, walks.bandMode);
    }
    report.bandMode = std::move(bandMode.tally);
    WalkState walk = std::move(bandMode.after);

    walks.awards = walk;
    Walked<AwardSummary> awards = awardSummary(store, chosen, walk);
    report.awards = std::move(awards.tally);
    // Given back after each walk on threads, so that the report peaks at the largest walk,
    // not at their sum.
    releaseFreeHeap();
    // The awards beyond the table count the records it counted, from the same walk state.
    std::optional<MoreAwardsTally> more;
    // Either option needs this tally: --progress turns it into further awards of its list, and
    // --more-awards shows the counts themselves.
    if (options.progress || options.moreAwards) {
        more = moreAwardsBeside(store, chosen, walk, report.awards.tally);
        releaseFreeHeap();
    }
    // The state moves on only now, because moreAwardsBeside above has to start where the award
    // count started and not where it ended.
    walk = std::move(awards.after);
    // Read from the award count's own tallies, not from a walk of its own.
    if (options.progress) {
        // The order here fixes the N of progress.N: the awards read from the award table come
        // first and those of the second tally follow. more holds a value whenever options.progress
        // is set, so it can be dereferenced below.
        report.progress = awardProgress(report.awards.tally, countryFile);
        for (AwardProgress& p : moreAwardProgress(*more, countryFile)) {
            report.progress->push_back(std::move(p));
        }
    }
    // Moved out only after the progress has read it. With --progress alone the tally is dropped
    // and report.moreAwards stays empty, so neither writer prints that section.
    if (options.moreAwards) report.moreAwards = std::move(more);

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

    // Gets the store alone, so neither the chosen operator nor the walk state reaches this
    // message.
    report.uniqueCallsigns = uniqueCallsignMessage(store);
    releaseFreeHeap();

    // Picking "Year" itself opens nothing.
    if (options.year && *options.year != "Year") {
        // Picking a year first sets the operator selector back to "All", which counts again.
        walk = countBandMode(store, all, walk).after;
        // The selection carries the year and no operator, so --operator does not narrow the year
        // summary.
        Selection ofYear;
        ofYear.year = *options.year;
        walks.ofYear = ofYear;
        // Taken after the extra band and mode count above, so that a list of a year cell starts
        // from the same state as the summary.
        walks.year = walk;
        report.year = yearSummary(store, ofYear, walk).tally;
    }
    return report;
}

// The sections come in a fixed order. progress and moreAwards are left out when they were not
// counted, while "year" is always written and is null without a year, so a reader has to test for
// it in a different way.
void writeReportJson(const Report& report, TextOutput& out) {
    JsonWriter json(out);
    const auto text = [&](std::string_view key, const std::string& value) {
        json.key(key);
        json.string(value);
    };
    const auto number = [&](std::string_view key, std::int64_t value) {
        json.key(key);
        json.number(value);
    };
    json.beginObject();
    text("file", report.file);
    text("operator", report.operatorName);
    json.key("log");
    json.beginObject();
    number("allQsoCount", report.allQsoCount);
    number("currentQsoCount", report.currentQsoCount);
    number("unknownQsoCount", report.unknownQsoCount);
    json.key("operators");
    json.strings(report.operators);
    json.key("years");
    json.strings(report.years);
    json.endObject();
    json.key("bandMode");
    json.beginObject();
    text("caption", report.bandMode.caption);
    text("unknownLine", report.bandMode.unknownLine);
    json.key("grid");
    json.grid(report.bandMode.grid);
    json.endObject();
    json.key("awards");
    json.beginObject();
    text("caption", report.awards.caption);
    json.key("grids");
    writeGrids(json, report.awards.grids);
    json.endObject();
    if (report.progress) {
        json.key("progress");
        writeProgressSection(json, *report.progress);
    }
    if (report.moreAwards) {
        json.key("moreAwards");
        writeMoreAwardsSection(json, *report.moreAwards);
    }
    json.key("continents");
    writeCaptionAndGrid(json, report.continents.caption, report.continents.grid);
    json.key("qsl");
    writeCaptionAndGrid(json, report.qsl.caption, report.qsl.grid);
    json.key("qslRequested");
    json.beginObject();
    text("caption", report.qslRequested.caption);
    // kSheetValues supplies both the key and the member to read, so its order is the order of the
    // keys in the document.
    for (const auto& [key, value] : kSheetValues) text(key, report.qslRequested.*value);
    json.endObject();
    text("uniqueCallsigns", report.uniqueCallsigns);
    json.key("year");
    if (report.year) {
        json.beginObject();
        text("caption", report.year->caption);
        json.key("grids");
        // The braces build a temporary vector from the year's grids, because writeGrids takes a
        // std::vector<GridText>.
        writeGrids(json, {report.year->grids.begin(), report.year->grids.end()});
        json.endObject();
    } else {
        json.null();
    }
    json.endObject();
    json.finish();
}

// Collects the whole document in memory. runReport calls writeReportJson with its own output
// instead and needs no such string.
std::string reportJson(const Report& report) {
    TextOutput out;
    writeReportJson(report, out);
    return out.text();
}

std::string buildReport(const LogStore& store, const ReportOptions& options,
                        const CountryFile* countryFile) {
    return reportJson(countReport(store, options, countryFile));
}

// Makes the column layout of TextWriter available outside this file's unnamed namespace, for
// tables that have to line up in the same way.
std::string alignedTable(const GridText& grid, const std::string& indent) {
    TextOutput out;
    TextWriter(out).table(grid, indent);
    return out.text();
}

// Looks up the award and then the column by name without regard to ASCII case, and builds the
// timeline for that pair. The names can be checked only after the walk, since the awards and their
// columns come out of it. On a refusal out is left as it was and the status lists the valid names.
Status buildTimelineReport(const LogStore& store, const ReportOptions& options,
                           const CountryFile* countryFile, std::string& out) {
    // From the walk state the award table's count starts from.
    const Selection chosen = Selection::fromOperatorItem(options.operatorName);
    const WalkState before = reportSelectorSteps(store, chosen).after;
    const Walked<TimelineSource> walked = countAwardTimelines(store, chosen, before, countryFile);

    std::vector<std::string> names;
    const TimelineAward* award = nullptr;
    for (const TimelineAward& a : walked.tally.awards) {
        names.push_back(a.title);
        // There is no break, because names has to collect all the titles for the message. award
        // points into walked.tally.awards, so walked has to stay alive until the timeline is
        // printed.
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
    // listed reads names by reference, so once it is refilled here the same lambda lists the
    // column heads of the award found.
    names.clear();
    // One past the last index stands for "not found" and is tested after the loop.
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
    const Timeline timeline =
        buildTimeline(store, walked.tally.sink, *award, column);
    out = options.json ? toJson(timelineJson(timeline))
                       : timelineText(timeline, *award, chosen.operatorItem());
    return {};
}

std::string reportText(const Report& report) {
    TextOutput out;
    writeReportText(report, out);
    return out.text();
}

// Follows the order of the JSON document, so a section moved in one form should be moved in the
// other. A year not counted leaves no trace here, where the JSON form writes null.
void writeReportText(const Report& report, TextOutput& out) {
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

    // The entries hold the addresses of the captions and grids, so no grid is copied. The first
    // entry spells out std::tuple to fix the element type, which the second one in bare braces
    // then takes on.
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
}

namespace {

constexpr std::string_view kProgram = "tallyrig-report";

/// --needed-file answered every line it could, and named the others.
constexpr int kSomeLinesBad = 1;

// true marks an option that takes a value and is read with line.value; the others are flags read
// with line.has. --help and --version are not listed, since they arrive through line.ask.
constexpr OptionSpec kOptions[] = {
    {"--json"},          {"--convert"},          {"--progress"},      {"--more-awards"},
    {"--cty", true},     {"--operator", true},   {"--year", true},    {"--needed", true},
    {"--band", true},    {"--mode", true},       {"--needed-file", true}, {"--submission"},
    {"--scope", true},
    {"--qsos", true},
    {"--timeline"},      {"--award", true},      {"--column", true},
};

/// The options of a command line that asks for a report; a failure names the mistake.
Result<ReportOptions> reportOptions(const CommandLine& line) {
    // Copies the values first and then checks which options go together, so the first broken rule
    // is the one reported. Whether a band, mode, scope or callsign is valid is left to
    // readQuestion, and the form of a cell to parseQsoCell.
    ReportOptions options;
    options.json = line.has("--json");
    options.convert = line.has("--convert");
    options.progress = line.has("--progress");
    options.moreAwards = line.has("--more-awards");
    if (const std::string* cty = line.value("--cty")) options.countryFile = *cty;
    if (const std::string* op = line.value("--operator")) options.operatorName = *op;
    if (const std::string* year = line.value("--year")) options.year = *year;
    if (const std::string* cell = line.value("--qsos")) options.qsos = *cell;
    // These fields are optional and stay empty when the option is not given. The checks below rely
    // on that to tell a missing option from an empty value.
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
    // Of --band and --mode given together without --needed, the message names --band.
    if ((options.band || options.mode) && !options.neededCall) {
        return mistake(std::string(options.band ? "--band" : "--mode") + " goes with --needed CALL");
    }
    if (options.scope && !options.submission) return mistake("--scope goes with --submission");
    if (options.submission && (options.neededCall || options.neededFile)) {
        return mistake("--submission and the needed check exclude each other");
    }
    options.timeline = line.has("--timeline");
    for (const char* name : {"--award", "--column"}) {
        const std::string* value = line.value(name);
        // Without the option the field keeps the value ReportOptions starts with, so the two have
        // defaults and are no optional fields like the others.
        if (value == nullptr) continue;
        if (!options.timeline) {
            return Status(StatusCode::BadInput,
                          "option " + std::string(name) + " needs --timeline" + seeHelp(kProgram));
        }
        (name == std::string_view("--award") ? options.award : options.column) = *value;
    }
    if (options.timeline && (options.progress || options.moreAwards || options.year ||
                             options.qsos || options.neededCall || options.neededFile ||
                             options.submission)) {
        // Names the first option that clashes. The chain has to cover all that the condition above
        // tests: an option added there alone would be reported as the needed check, which the last
        // arm stands for.
        const char* other = options.progress     ? "--progress"
                            : options.moreAwards ? "--more-awards"
                            : options.year       ? "--year"
                            : options.qsos       ? "--qsos"
                            : options.submission ? "--submission"
                                                 : "the needed check";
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
    // The result has three forms: an error ends the run, an empty optional means to go on without
    // a country file, and a value is the file loaded. When no option makes use of the file it is
    // not even opened.
    const bool needed = options.neededCall || options.neededFile;
    // A list of QSOs names the entities of its records where a country file is at hand.
    if (!options.progress && !options.convert && !needed && !options.submission && !options.qsos &&
        !options.timeline)
        return std::optional<CountryFile>();
    Result<CountryFile> loaded = CountryFile::load(countryFilePath(options.countryFile));
    if (loaded.ok()) return std::optional<CountryFile>(std::move(loaded).value());
    if (options.countryFile) return loaded.status();
    // The needed check resolves every callsign through it.
    if (needed) return loaded.status().withContext("the needed check has no country file: ");
    // Only the progress loses its not-worked lists along with the names, so it comes first and has
    // its own text. --convert or --qsos alone goes on without a warning.
    if (options.progress) {
        warning = std::string(kProgram) + ": " + loaded.status().message() +
                  ": DXCC entities have no names and no not-worked lists\n";
    } else if (options.submission || options.timeline) {
        warning = std::string(kProgram) + ": " + loaded.status().message() +
                  ": DXCC entities have no names\n";
    }
    return std::optional<CountryFile>();
}

/// What the needed check and the submission list ask, checked before the log is read.
struct Question {
    // The name bandName gives for the option's text, or "" without --band.
    std::string band;
    std::optional<QsoModeGroup> mode;
    // The whole file is read before the log, so a file that cannot be read ends the run before the
    // log is loaded.
    std::string neededFileText;
    SubmissionScope scope = SubmissionScope::Mixed;
};

// Turns the option texts into the values the counting code takes. An option not given leaves the
// default in place: no band, no mode, the scope Mixed and an empty file text.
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
    // The assignment inside the test stores the group, and q.mode stays empty when the text names
    // none. It does not run without --mode, since && stops before it.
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
int answerNeeded(const LogStore& store, const ReportOptions& options, const Question& q,
                 const CountryFile& countryFile, std::string& out, std::string& err) {
    const Selection selection = Selection::fromOperatorItem(options.operatorName);
    // The needed check starts the award count from the same state as the full report does, so its
    // answers rest on the same counts.
    const WalkState before = reportSelectorSteps(store, selection).after;
    // One callsign lists the QSOs behind what is worked and not confirmed; a file of them is
    // answered from the faster count without a sink.
    NeededQsos behind;
    const AwardTally tally =
        countAwards(store, selection, before, {}, options.neededFile ? nullptr : &behind).tally;
    // Starts from before again and not from the state countAwards left, because it counts beside
    // that tally, as in countReport.
    const MoreAwardsTally more = moreAwardsBeside(store, selection, before, tally);
    // The check gets the address of more, which therefore has to stay in scope until the last
    // answer is made.
    const NeededCheck check(tally, countryFile, &more);
    if (options.neededFile) {
        // A bad line does not stop the others: their answers are in out, the problems are in err,
        // and a count above 0 turns into exit status 1.
        const std::size_t bad = answerNeededLines(check, q.neededFileText, *options.neededFile, out, err);
        return bad == 0 ? exitStatus(ExitCode::Ok) : kSomeLinesBad;
    }
    const NeededAnswer answer = check.check(*options.neededCall, q.band, q.mode);
    // Collects the records of an item only when the printer asks for them. It captures store,
    // behind and answer by reference, so it must not be kept beyond this function.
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
    // Descriptor 0 is standard input. It gets a name of its own for messages, because "-" would
    // say little there.
    if (Status read = fromInput ? readLogStream(0, "standard input", text)
                                : readLogFile(options.logFile, text);
        !read.ok()) {
        return read;
    }
    // A view into text, so it must not be used after text is emptied or moved from in the lines
    // below.
    const std::string_view bytes = text.text();
    if (options.convert) {
        std::string converted;
        const ConvertResult result = convertLogText(bytes, converted, countryFile);
        if (!result.ok()) return Status(StatusCode::BadInput, convertFailureText(options.logFile, result));
        // Gives up the original before the scan, so that it does not stay in memory beside the
        // converted text and the store. bytes is dead from here on.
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
        // The note does not stop the run. The log is scanned as it stands, and the reader learns
        // that the counts may fall short.
        note = formNote(options.logFile, form);
    }
    // The text is handed over as the last step, because the form check and the encoding test above
    // read it through bytes.
    return scanReadLog(store, std::move(text), options.logFile);
}

}  // namespace

namespace {

/// The list of cell as --qsos prints it; "" with error set for a cell that counts nothing.
std::string qsoReport(const LogStore& store, const ReportOptions& options, const QsoCell& cell,
                      const CountryFile* countries, std::string& error) {
    // A copy, so that switching the progress on for a progress cell leaves the caller's options
    // alone.
    ReportOptions counted = options;
    // The progress is read from the award count's tallies: a cell of it needs them kept.
    counted.progress = options.progress || cell.section == "progress";
    // A single cell still takes the full count, since each walk starts from the state of the one
    // before and the cell is looked up in the finished grids.
    const Report report = countReport(store, counted, countries);
    QsoCellPlace place;
    // The empty string returned is not the signal of a failure. The caller looks at error, which
    // placeQsoCell has set.
    if (!placeQsoCell(report, cell, place, error)) return {};
    const QsoList list = listReportCell(store, report, cell, place);
    return options.json ? qsoListJson(cell.text, place.count, store, list, countries)
                        : qsoListText(cell.text, place.count, store, list, countries);
}

}  // namespace

// What can be checked without the log is checked first: the options, the form of the cell, the
// country file and the question's values. Then one branch is taken, in the order needed check,
// submission, timeline, and last the cell list or the full report. Each branch puts its text into
// out and ends in finish, which flushes it.
int runReport(const std::vector<std::string>& args, TextOutput& out, std::string& err) {
    // Clears out before the message is made, so that a failed run does not leave half a report
    // beside its error.
    auto fail = [&](const std::string& message) {
        out.clear();
        return failProgram(err, kProgram, message);
    };
    // What was written is all there is on a write that fails: the rest is not made.
    auto finish = [&](int status) {
        // A failed flush overrides the status passed in, so a run whose output was lost does not
        // end as a success.
        if (!out.flush()) return failProgram(err, kProgram, "cannot write to standard output");
        return status;
    };
    const Result<CommandLine> line = parseCommandLine(args, kOptions, kProgram);
    if (!line.ok()) return fail(line.status().message());
    // Help and version are answered before reportOptions runs, so they need no LOGFILE.
    if (line->ask == CommandLine::Ask::Help) {
        out += kUsage;
        return finish(exitStatus(ExitCode::Ok));
    }
    if (line->ask == CommandLine::Ask::Version) {
        out += std::string(kProgram) + " " TALLYRIG_VERSION "\n";
        return finish(exitStatus(ExitCode::Ok));
    }
    const Result<ReportOptions> parsed = reportOptions(*line);
    if (!parsed.ok()) return fail(parsed.status().message());
    const ReportOptions& options = *parsed;
    QsoCell cell;
    // Only the form of the cell is tested here, before the log is read. Whether the report has
    // such a row and column shows after the count, in qsoReport.
    if (std::string problem; options.qsos && !parseQsoCell(*options.qsos, cell, problem))
        return fail(problem);

    std::string warning;
    const Result<std::optional<CountryFile>> countries = reportCountryFile(options, warning);
    if (!countries.ok()) return fail(countries.status().message());
    // Points into countries, which lives until the end of the function. Null stands for going on
    // without a country file.
    const CountryFile* countryFile = countries->has_value() ? &**countries : nullptr;

    const Result<Question> question = readQuestion(options);
    if (!question.ok()) return fail(question.status().message());

    std::string note;
    try {
        // Created inside the try block, so a std::bad_alloc thrown while the log is loaded ends in
        // the same handler as one thrown while counting or writing.
        LogStore store;
        if (const Status loaded = loadReportLog(options, countryFile, store, note); !loaded.ok())
            return fail(loaded.message());
        if (options.neededCall || options.neededFile) {
            std::string answers;
            // countryFile is not null here: for the needed check reportCountryFile returns an
            // error when the file cannot be loaded, and the run has ended by then.
            const int status = answerNeeded(store, options, *question, *countryFile, answers, err);
            out += answers;
            // warning is left out because it is empty in this branch, for the same reason. The
            // problems of bad lines are in err already, so the note about the log comes after
            // them.
            err += note;
            return finish(status);
        }
        if (options.submission) {
            const Selection chosen = Selection::fromOperatorItem(options.operatorName);
            // The tally of these steps is not used. They run so that the submission count starts
            // where the award count of the full report would.
            const WalkState before = reportSelectorSteps(store, chosen).after;
            const SubmissionList list =
                dxccSubmission(store, chosen, before, question->scope, countryFile).tally;
            // The list names its QSOs by record index. This turns an index into the record's line
            // in the log, and holds store by reference for as long as the list is printed.
            const RecordLine lineOf = [&](std::uint32_t record) {
                return static_cast<std::int64_t>(store.allQsoLine[record]);
            };
            out += options.json ? submissionJson(list, lineOf) : submissionText(list, lineOf);
            err += warning + note;
            return finish(exitStatus(ExitCode::Ok));
        }
        if (options.timeline) {
            std::string timeline;
            if (const Status built = buildTimelineReport(store, options, countryFile, timeline);
                !built.ok()) {
                return fail(built.message());
            }
            out += timeline;
            err += warning + note;
            return finish(exitStatus(ExitCode::Ok));
        }
        if (options.qsos) {
            std::string problem;
            const std::string list = qsoReport(store, options, cell, countryFile, problem);
            // An empty problem is what tells success here, since a refused cell gives an empty
            // list text.
            if (!problem.empty()) return fail(problem);
            out += list;
        } else {
            const Report report = countReport(store, options, countryFile);
            // Both writers put the report straight into out, so the text is not built as a second
            // string first.
            if (options.json) {
                writeReportJson(report, out);
            } else {
                writeReportText(report, out);
            }
        }
    } catch (const std::bad_alloc&) {
        // A log that loads can still hold more distinct values than its report has room for.
        return fail("cannot report on " + quotedName(options.logFile) +
                    ": the report is too large for the memory available");
    }
    // The warning and the note are held back until the output has been made. A run that ends in
    // fail returns earlier and shows its error without them.
    err += warning + note;
    return finish(exitStatus(ExitCode::Ok));
}

// Runs the same program with its output collected in memory. out is replaced and not added to, on
// a failure as well, while err is passed through and extended.
int runReport(const std::vector<std::string>& args, std::string& out, std::string& err) {
    TextOutput collected;
    const int status = runReport(args, collected, err);
    out = collected.text();
    return status;
}

}  // namespace tallyrig
