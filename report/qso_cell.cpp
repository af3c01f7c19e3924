/*
 * Turns a SECTION:ROW:COLUMN text into the list of log records behind that number and prints the
 * list as JSON or as a text table. parseQsoCell splits the text without looking at a report,
 * placeQsoCell searches the counted report for the named row and column, and listReportCell walks
 * the store again with a collector for the tallies at that place. The calls build on each other in
 * that order: a QsoCellPlace has a meaning only for the report it was found in, and the second
 * walk starts from the states kept in report.walks. Refusals travel as text in error beside a
 * false or null result. Both printers take their record texts from rowTexts, so the two forms show
 * the same values.
 */
#include "report/qso_cell.h"

#include <algorithm>
#include <array>

#include "awards/award_cells.h"
#include "band_mode/band_mode_cells.h"
#include "continents/continent_cells.h"
#include "qsl/qsl_cells.h"
#include "report/report.h"
#include "store/log_store.h"
#include "store/qso_fields.h"
#include "store/qso_list.h"
#include "year/year_cells.h"

namespace tallyrig {

namespace {

// Serves the refusal of an unknown section only. parseQsoCell tests the names by itself, so a new
// section has to be added there as well as here.
constexpr std::string_view kSections =
    "bandMode, continents, qsl, qslRequested, awards.N, year.N or progress.N";

/// The requested sheet's figures that count records; the others are shares or, for
/// oqrs, the difference of two counts, which no set of records makes.
constexpr std::array<std::pair<std::string_view, std::string QslRequestedSheet::*>, 5>
    kRequestedCounts = {{{"totalQso", &QslRequestedSheet::totalQso},
                         {"requested", &QslRequestedSheet::requested},
                         {"sase", &QslRequestedSheet::sase},
                         {"lotwSent", &QslRequestedSheet::lotwSent},
                         {"lotwRcvd", &QslRequestedSheet::lotwRcvd}}};

// Puts quotes around s and escapes nothing inside it, which suits a message. The JSON output goes
// through jsonQuote instead.
std::string quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out.append(s);
    out += '"';
    return out;
}

// The comma depends on out being empty still. That works for empty names too, because quoted adds
// at least its two quotes for each.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + quoted(n);
    return out;
}

/// A count as grids write it: digits, after the blank some labels lead with.
bool countText(std::string_view text, std::int64_t& n) {
    const std::size_t start = text.find_first_not_of(' ');
    // An empty text or one of blanks alone has no first character and is refused. At most 18
    // digits are taken: the largest such number, 10^18 - 1, fits std::int64_t, so the loop below
    // needs no overflow check.
    if (start == std::string_view::npos || text.size() - start > 18) return false;
    // n is written before the whole text has been checked: "12%" leaves 12 in it and returns
    // false, while " 42" skips the blank and gives 42.
    n = 0;
    for (char c : text.substr(start)) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return true;
}

// Takes one to six digits and nothing else, so neither a sign nor a blank passes and the value is
// at most 999999. Leading zeros are accepted: "007" gives 7.
bool parseIndex(std::string_view text, std::size_t& n) {
    if (text.empty() || text.size() > 6) return false;
    n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

/// The grid a section names, or null with error set.
const GridText* sectionGrid(const Report& report, const QsoCell& cell, std::string& error) {
    // These three sections have a single grid, so cell.index plays no part for them.
    if (cell.section == "bandMode") return &report.bandMode.grid;
    if (cell.section == "continents") return &report.continents.grid;
    if (cell.section == "qsl") return &report.qsl.grid;
    const std::string name = cell.section + "." + std::to_string(cell.index);
    // report.year is empty when no year was counted, and the lines below dereference it, so this
    // test has to come before them.
    if (cell.section == "year" && !report.year) {
        error = "section " + quoted(name) + " needs --year";
        return nullptr;
    }
    // A copy that serves the size test and the message alone. The pointer returned at the end is
    // taken from the report itself, because this vector is gone when the function returns.
    const std::vector<GridText> grids =
        cell.section == "year"
            ? std::vector<GridText>(report.year->grids.begin(), report.year->grids.end())
            : report.awards.grids;
    if (cell.index >= grids.size()) {
        // With no grids at all, size() - 1 would wrap to the largest std::size_t, so the message
        // falls back to 0.
        error = "no grid " + quoted(name) + ": " + cell.section + ".N takes N from 0 to " +
                std::to_string(grids.empty() ? 0 : grids.size() - 1);
        return nullptr;
    }
    return cell.section == "year" ? &report.year->grids[cell.index]
                                  : &report.awards.grids[cell.index];
}

// Finds the row by the text of its first cell and the column by the header row, both by exact
// comparison, then reads the number where they meet. Of two equal names the first one is taken. A
// refusal lists the names that would have matched.
bool placeInGrid(const GridText& rows, const QsoCell& cell, QsoCellPlace& place,
                 std::string& error) {
    std::vector<std::string> rowNames, columnNames;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (!rows[r].empty()) rowNames.push_back(rows[r][0]);
    }
    if (!rows.empty()) {
        for (std::size_t c = 1; c < rows[0].size(); ++c) columnNames.push_back(rows[0][c]);
    }
    const auto row = std::find(rowNames.begin(), rowNames.end(), cell.row);
    if (row == rowNames.end()) {
        error = "no row " + quoted(cell.row) + " in cell " + quoted(cell.text) + "; the rows are " +
                joined(rowNames);
        return false;
    }
    const auto column = std::find(columnNames.begin(), columnNames.end(), cell.column);
    if (column == columnNames.end()) {
        error = "no column " + quoted(cell.column) + " in cell " + quoted(cell.text) +
                "; the columns are " + joined(columnNames);
        return false;
    }
    // Both name lists leave out index 0 of the grid, so 1 is added back: the first column name is
    // at position 0 of its list and at column 1 of the grid.
    place.row = static_cast<std::size_t>(row - rowNames.begin()) + 1;
    place.column = static_cast<std::size_t>(column - columnNames.begin()) + 1;
    const auto& cells = rows[place.row];
    // A row can be shorter than the header. Its lacking cell reads as "", which countText refuses,
    // so it is reported as no count and not read past the end of the row.
    const std::string text = place.column < cells.size() ? cells[place.column] : "";
    if (!countText(text, place.count)) {
        error = "cell " + quoted(cell.text) + " shows " + quoted(text) +
                ", not a count: it lists no QSOs";
        return false;
    }
    return true;
}

bool placeInProgress(const Report& report, const QsoCell& cell, QsoCellPlace& place,
                     std::string& error) {
    // A report without progress counts as size 0. Every index is then refused here, and the
    // dereference of report.progress below is not reached.
    const std::size_t size = report.progress ? report.progress->size() : 0;
    if (cell.index >= size) {
        error = "no award " + quoted("progress." + std::to_string(cell.index)) +
                ": progress.N takes N from 0 to " + std::to_string(size == 0 ? 0 : size - 1);
        return false;
    }
    const AwardProgress& award = (*report.progress)[cell.index];
    std::vector<std::string> values;
    // The search covers the first loggedRows rows only. A value standing after them in award.rows
    // is refused like one that does not exist.
    for (std::size_t r = 0; r < award.loggedRows; ++r) values.push_back(award.rows[r].value);
    const std::vector<std::string>& columns = award.columns;
    // The QSLs to chase: what the "not confirmed" filter keeps in one column.
    if (cell.row == "notConfirmed") {
        // There is no "*" in this branch: the column is looked up among the award's own headings,
        // without a header offset, and place.column becomes an index into award.columns.
        const auto column = std::find(columns.begin(), columns.end(), cell.column);
        if (column == columns.end()) {
            error = "no column " + quoted(cell.column) + " in cell " + quoted(cell.text) +
                    "; notConfirmed takes one of " + joined(columns);
            return false;
        }
        // A marker and no index into award.rows, so listReportCell has to test for it before it
        // uses the row.
        place.row = QsoCellPlace::kNotConfirmedRow;
        place.column = static_cast<std::size_t>(column - columns.begin());
        place.count = static_cast<std::int64_t>(
            filteredRows(award, place.column, ProgressFilter::NotConfirmed).size());
        return true;
    }
    const auto row = std::find(values.begin(), values.end(), cell.row);
    if (row == values.end()) {
        error = "no value " + quoted(cell.row) + " in cell " + quoted(cell.text) +
                "; the values worked are " + joined(values);
        return false;
    }
    place.row = static_cast<std::size_t>(row - values.begin());
    // The value was found among the logged rows, so the whole row counts as 1 without a look at
    // its statuses. The column becomes a marker as well.
    if (cell.column == "*") {
        place.column = QsoCellPlace::kEveryColumn;
        place.count = 1;
        return true;
    }
    const auto column = std::find(columns.begin(), columns.end(), cell.column);
    if (column == columns.end()) {
        error = "no column " + quoted(cell.column) + " in cell " + quoted(cell.text) +
                "; the columns are " + joined(columns) + ", or * for the whole row";
        return false;
    }
    place.column = static_cast<std::size_t>(column - columns.begin());
    // No status letters means the value is not worked in this column. Such a cell is accepted with
    // the count 0 and not refused.
    place.count = statusLetters(award.rows[place.row].status[place.column]).empty() ? 0 : 1;
    return true;
}

// Here cell.row holds the key of a figure. It is looked up in kRequestedCounts, so a share such as
// saseShare is refused with the list of the keys that do count records.
bool placeInRequested(const Report& report, const QsoCell& cell, QsoCellPlace& place,
                      std::string& error) {
    const auto count = std::find_if(kRequestedCounts.begin(), kRequestedCounts.end(),
                                    [&](const auto& figure) { return figure.first == cell.row; });
    if (count == kRequestedCounts.end()) {
        std::vector<std::string> keys;
        for (const auto& figure : kRequestedCounts) keys.emplace_back(figure.first);
        error = "no count " + quoted(cell.row) + " in cell " + quoted(cell.text) +
                "; the sheet's counts are " + joined(keys);
        return false;
    }
    // The figure has no grid position. Row and column stay 0, and listReportCell finds the figure
    // again by cell.row.
    place = {};
    countText(report.qslRequested.*(count->second), place.count);
    return true;
}

/// The text of one column of a row: what both outputs print.
struct RowTexts {
    std::uint32_t line = 0;
    std::string_view value;
    QsoFields fields;
    std::string_view entity;
};

RowTexts rowTexts(const LogStore& store, const QsoList& list, std::size_t i,
                  const CountryFile* countryFile) {
    // RowTexts holds string views for the value and the entity, so what they point into has to
    // outlive the row. Both printers use it up before they go to the next record.
    RowTexts row;
    const std::uint32_t r = list.records[i];
    row.line = r < store.allQsoLine.size() ? store.allQsoLine[r] : 0;
    row.value = list.value(i);
    row.fields = readQsoFields(store.allQso[r].text());
    // Without a DXCC field the entity stays empty. An empty entity is how both printers know that
    // there is no name to show.
    if (const auto& dxcc = row.fields[QsoColumn::Dxcc]) row.entity = entityName(*dxcc, countryFile);
    return row;
}

/// The JSON keys of the columns, in QsoColumn order.
constexpr std::array<std::string_view, kQsoColumnCount> kJsonKeys = {
    "call", "date",    "time",    "band",     "mode",     "submode",  "dxcc",     "cont",
    "cqz",  "qslSent", "qslRcvd", "lotwSent", "lotwRcvd", "eqslSent", "eqslRcvd", "operator",
};

std::string kindName(const QsoList& list) {
    return list.kind == QsoListKind::Qsos ? "qsos" : "distinct";
}

}  // namespace

// Cuts at the first colon for the section and at the last one for the column, and checks the form
// only: whether the index, row and column exist is left to placeQsoCell. "progress.3:14:MIXED"
// gives section progress, index 3, row "14" and column "MIXED".
bool parseQsoCell(std::string_view text, QsoCell& cell, std::string& error) {
    cell = {};
    cell.text = std::string(text);
    const std::size_t first = text.find(':');
    if (first == std::string_view::npos) {
        error = "cell " + quoted(text) + " is not SECTION:ROW:COLUMN";
        return false;
    }
    const std::string_view section = text.substr(0, first);
    const std::string_view rest = text.substr(first + 1);
    const std::size_t dot = section.find('.');
    // Without a dot, dot is npos and substr takes the whole section as the name.
    const std::string_view name = section.substr(0, dot);
    // This section has no column: all that follows the first colon is the key, further colons
    // included.
    if (name == "qslRequested" && dot == std::string_view::npos) {
        cell.section = name;
        cell.row = std::string(rest);
        return true;
    }
    const bool indexed = name == "awards" || name == "year" || name == "progress";
    const bool plain = name == "bandMode" || name == "continents" || name == "qsl";
    // An indexed section must have a dot and a plain one must not, so "awards:Confirmed:CW" and
    // "qsl.0:A:B" are both refused here.
    if (!(indexed && dot != std::string_view::npos) && !(plain && dot == std::string_view::npos)) {
        error = "unknown section " + quoted(section) + " in cell " + quoted(text) +
                "; the sections are " + std::string(kSections);
        return false;
    }
    // dot is a real position at this point, since the test above lets an indexed section through
    // only with one. "awards." reaches parseIndex with an empty text and is refused.
    if (indexed && !parseIndex(section.substr(dot + 1), cell.index)) {
        error = "section " + quoted(section) + " in cell " + quoted(text) +
                " needs a grid number N: " + std::string(name) + ".N";
        return false;
    }
    // rest starts after the first colon, so a text with a single colon, such as "bandMode:20m",
    // has none left to find.
    const std::size_t last = rest.rfind(':');
    if (last == std::string_view::npos) {
        error = "cell " + quoted(text) + " is not SECTION:ROW:COLUMN";
        return false;
    }
    cell.section = name;
    cell.row = std::string(rest.substr(0, last));
    cell.column = std::string(rest.substr(last + 1));
    return true;
}

// The two sections without a grid of their own are handled before sectionGrid is called, because
// that function falls back to the award grids for a name it does not test. A null grid comes with
// error set already.
bool placeQsoCell(const Report& report, const QsoCell& cell, QsoCellPlace& place,
                  std::string& error) {
    place = {};
    if (cell.section == "progress") return placeInProgress(report, cell, place, error);
    if (cell.section == "qslRequested") return placeInRequested(report, cell, place, error);
    const GridText* grid = sectionGrid(report, cell, error);
    return grid != nullptr && placeInGrid(*grid, cell, place, error);
}

// Uses place as it is given, so it has to come from a successful placeQsoCell with the same report
// and cell. Where a lookup yields no tallies, control leaves the chain and the result is an empty
// list, with no error text.
QsoList listReportCell(const LogStore& store, const Report& report, const QsoCell& cell,
                       const QsoCellPlace& place) {
    const ReportWalks& walks = report.walks;
    const std::size_t r = place.row;
    const std::size_t c = place.column;
    if (cell.section == "bandMode") {
        if (const auto t = bandModeCellTallies(r, c))
            return collectBandModeQsos(store, walks.chosen, walks.bandMode, t->collector());
    } else if (cell.section == "continents") {
        if (const auto t = continentCellTallies(r, c))
            return collectContinentQsos(store, walks.chosen, walks.continents, t->collector());
    } else if (cell.section == "qsl") {
        if (const auto t = qslCellTallies(r, c))
            return collectQslQsos(store, walks.chosen, walks.qsl, t->collector());
    } else if (cell.section == "qslRequested") {
        // The sheet's total is every record of the log, for one operator too.
        if (cell.row == "totalQso") return allRecordsList(store);
        if (const auto t = qslRequestedTallies(cell.row))
            return collectQslQsos(store, walks.chosen, walks.qslRequested, t->collector());
    } else if (cell.section == "year") {
        // The year goes with walks.ofYear and not with walks.chosen: countReport counts it with a
        // selection that holds the year and no operator.
        if (const auto t = yearCellTallies(cell.index, r, c))
            return collectYearQsos(store, walks.ofYear, walks.year, t->collector());
    } else if (cell.section == "awards") {
        if (const auto t = awardCellTallies(cell.index, r, c))
            return collectAwardQsos(store, walks.chosen, walks.awards, t->collector());
    } else if (cell.section == "progress" && report.progress &&
               cell.index < report.progress->size()) {
        const AwardProgress& award = (*report.progress)[cell.index];
        const std::optional<std::size_t> column =
            c == QsoCellPlace::kEveryColumn ? std::nullopt : std::optional<std::size_t>(c);
        // Tested before r is used as a row: kNotConfirmedRow is the second largest std::size_t
        // value and would index far outside award.rows.
        if (r == QsoCellPlace::kNotConfirmedRow)
            return collectNotConfirmedQsos(store, walks.chosen, walks.awards, award, c);
        return collectProgressQsos(store, walks.chosen, walks.awards, award, r, column);
    }
    return {};
}

// count is printed as it is passed in and is not compared with the number of rows in the list.
std::string qsoListJson(std::string_view cell, std::int64_t count, const LogStore& store,
                        const QsoList& list, const CountryFile* countryFile) {
    std::string out = "{\n  \"cell\": " + jsonQuote(cell) + ",\n  \"kind\": \"" + kindName(list) +
                      "\",\n  \"count\": " + std::to_string(count) + ",\n  \"qsos\": [";
    // A field the record lacks is written as a bare null, which keeps it apart from a field that
    // is there but empty.
    auto text = [](const std::optional<std::string_view>& v) {
        return v ? jsonQuote(*v) : std::string("null");
    };
    for (std::size_t i = 0; i < list.rows(); ++i) {
        const RowTexts row = rowTexts(store, list, i, countryFile);
        out += i == 0 ? "\n    {" : ",\n    {";
        out += "\"line\": " + std::to_string(row.line) + ", \"value\": ";
        out += list.kind == QsoListKind::Qsos ? std::string("null") : jsonQuote(row.value);
        for (std::size_t c = 0; c < kQsoColumnCount; ++c) {
            out += ", \"" + std::string(kJsonKeys[c]) + "\": " + text(row.fields.values[c]);
            // The name follows directly on its number. It has no entry in kJsonKeys, so each
            // object has one key more than that table plus line and value.
            if (static_cast<QsoColumn>(c) == QsoColumn::Dxcc) {
                out += ", \"dxccName\": ";
                out += row.entity.empty() ? std::string("null") : jsonQuote(row.entity);
            }
        }
        out += "}";
    }
    // An empty list is closed on the line it was opened on, which gives "qsos": [].
    out += list.rows() == 0 ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Holds the whole table before it writes, because a column's width is known only when each of its
// cells has been seen.
std::string qsoListText(std::string_view cell, std::int64_t count, const LogStore& store,
                        const QsoList& list, const CountryFile* countryFile) {
    const bool distinct = list.kind == QsoListKind::Distinct;
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> head = {"line"};
    // The same condition adds the value cell to each line below. If the two differed, the cells
    // would stand under the wrong heads.
    if (distinct) head.emplace_back("value");
    for (std::string_view key : kJsonKeys) head.emplace_back(key);
    table.push_back(std::move(head));
    for (std::size_t i = 0; i < list.rows(); ++i) {
        const RowTexts row = rowTexts(store, list, i, countryFile);
        std::vector<std::string> line = {std::to_string(row.line)};
        if (distinct) line.emplace_back(row.value);
        for (std::size_t c = 0; c < kQsoColumnCount; ++c) {
            std::string t(row.fields.values[c].value_or(std::string_view()));
            // The name joins the number in one cell, so this form has no dxccName column.
            if (static_cast<QsoColumn>(c) == QsoColumn::Dxcc && !row.entity.empty())
                t += " " + std::string(row.entity);
            line.push_back(std::move(t));
        }
        table.push_back(std::move(line));
    }
    // The head is put in before any record, so table[0] exists for an empty list too. Each line
    // has as many cells as the head, which keeps c within widths.
    std::vector<std::size_t> widths(table[0].size(), 0);
    for (const auto& line : table) {
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], line[c].size());
    }
    const std::size_t rows = list.rows();
    // For a distinct list the line shows both numbers: 5 rows with the count 5 read "5 QSOs of 5
    // distinct values".
    std::string out = "qsos " + std::string(cell) + "\n  " + std::to_string(rows) +
                      (rows == 1 ? " QSO" : " QSOs") +
                      (distinct ? " of " + std::to_string(count) + " distinct values" : "") +
                      "\n\n";
    for (const auto& line : table) {
        std::string text = "  ";
        for (std::size_t c = 0; c < line.size(); ++c) {
            text += line[c];
            // The last cell gets no padding, yet empty cells can still leave blanks at the end of
            // the line. The loop below takes them off.
            if (c + 1 < line.size()) text += std::string(widths[c] - line[c].size() + 2, ' ');
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + "\n";
    }
    return out;
}

}  // namespace tallyrig
