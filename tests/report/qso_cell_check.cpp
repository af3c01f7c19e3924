/*
 * Walks the JSON form of a report, rebuilds the name of each cell from the heads around it, and
 * holds the list of QSOs behind the cell against the number shown. checkEveryCell counts the
 * report, reads its JSON back, and passes whole grids to checkGrid and single cells to checkCell.
 * Each name is parsed, placed in the report and listed, and the result goes into one shared
 * Checked. A mismatch is recorded and the walk goes on.
 */
#include "tests/report/qso_cell_check.h"

#include <algorithm>

#include "report/qso_cell.h"
#include "store/qso_list.h"
#include "tests/support/json_read.h"

namespace tallyrig {

namespace {

// A name that does not parse is a mismatch, but one that cannot be placed is passed over and
// counted nowhere. A caller that wants to know that no cell was lost has to compare the tallies.
void checkCell(const LogStore& store, const Report& report, const std::string& text,
               Checked& checked) {
    QsoCell cell;
    std::string error;
    if (!parseQsoCell(text, cell, error)) {
        checked.mismatches.push_back(text + ": " + error);
        return;
    }
    QsoCellPlace place;
    if (!placeQsoCell(report, cell, place, error)) return;  // a share or a text
    const QsoList list = listReportCell(store, report, cell, place);
    const bool sorted = std::is_sorted(list.records.begin(), list.records.end());
    // A list of distinct values needs one valueOf entry for each row, while a plain list of QSOs
    // needs none.
    const bool values = list.kind == QsoListKind::Qsos || list.valueOf.size() == list.rows();
    if (static_cast<std::int64_t>(list.count()) != place.count || !sorted || !values) {
        checked.mismatches.push_back(text + ": shows " + std::to_string(place.count) + ", lists " +
                                     std::to_string(list.count()));
    }
    checked.rows += list.rows();
    if (list.kind == QsoListKind::Distinct) {
        ++(cell.section == "progress" ? checked.progressCells : checked.distinctCells);
    } else {
        ++checked.qsoCells;
    }
}

/// Every cell of a grid as the JSON report writes it: row heads by column heads.
void checkGrid(const LogStore& store, const Report& report, const std::string& section,
               const nlohmann::json& grid, Checked& checked) {
    if (!grid.is_array() || grid.empty()) return;
    // Row 0 and column 0 hold the heads, so cells start at 1. The cell at r, c of "bandMode" is
    // named from grid[r][0] and grid[0][c], as in "bandMode:20m:CW".
    for (std::size_t r = 1; r < grid.size(); ++r) {
        for (std::size_t c = 1; c < grid[0].size(); ++c) {
            checkCell(store, report,
                      section + ":" + grid[r][0].get<std::string>() + ":" +
                          grid[0][c].get<std::string>(),
                      checked);
        }
    }
}

}  // namespace

Checked checkEveryCell(const LogStore& store, ReportOptions options, std::size_t progressRows) {
    // The walk below reads doc["progress"], so progress is turned on whatever the caller chose.
    // options is a copy, and the caller's own stays as it was.
    options.progress = true;
    const Report report = countReport(store, options);
    // The cells are named from the JSON report, as a user names them.
    std::string error;
    const nlohmann::json doc = readJsonStrict(reportJson(report), error);
    Checked checked;
    if (!doc.is_object()) {
        checked.mismatches.push_back("the report is no JSON object: " + error);
        return checked;
    }
    for (const char* section : {"bandMode", "continents", "qsl"})
        checkGrid(store, report, section, doc[section]["grid"], checked);
    for (const char* key : {"totalQso", "requested", "sase", "lotwSent", "lotwRcvd"})
        checkCell(store, report, std::string("qslRequested:") + key, checked);
    for (const char* section : {"awards", "year"}) {
        // Without a year in the options there is no year object to walk.
        if (!doc[section].is_object()) continue;
        const nlohmann::json& grids = doc[section]["grids"];
        // The index of the grid becomes the number in the section name: grid 2 of "year" is
        // "year.2".
        for (std::size_t g = 0; g < grids.size(); ++g) {
            checkGrid(store, report, section + ("." + std::to_string(g)), grids[g], checked);
        }
    }
    // Values of every award: each column, worked there or not, and the whole row.
    const nlohmann::json& awards = doc["progress"];
    for (std::size_t a = 0; a < awards.size(); ++a) {
        const nlohmann::json& rows = awards[a]["rows"];
        const std::size_t shown =
            progressRows == 0 ? rows.size() : std::min(rows.size(), progressRows);
        for (std::size_t r = 0; r < shown; ++r) {
            const std::string head = "progress." + std::to_string(a) + ":" +
                                     rows[r]["value"].get<std::string>() + ":";
            for (const nlohmann::json& column : awards[a]["columns"])
                checkCell(store, report, head + column.get<std::string>(), checked);
            // The column "*" asks for the whole row, beyond the columns that the report names.
            checkCell(store, report, head + "*", checked);
        }
    }
    return checked;
}

}  // namespace tallyrig
