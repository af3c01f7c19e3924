#include "tests/report/qso_cell_check.h"

#include <algorithm>

#include "report/qso_cell.h"
#include "store/qso_list.h"

namespace tallyrig {

namespace {

void checkCell(const LogStore& store, const Report& report, const JsonValue& doc,
               const std::string& text, Checked& checked) {
    QsoCell cell;
    std::string error;
    if (!parseQsoCell(text, cell, error)) {
        checked.mismatches.push_back(text + ": " + error);
        return;
    }
    QsoCellPlace place;
    if (!placeQsoCell(doc, cell, place, error)) return;  // a share or a text
    const QsoList list = listReportCell(store, report, cell, place);
    const bool sorted = std::is_sorted(list.records.begin(), list.records.end());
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

const JsonValue& member(const JsonValue& v, const std::string& key) {
    for (const auto& [k, m] : v.members()) {
        if (k == key) return m;
    }
    static const JsonValue none;
    return none;
}

void checkGrid(const LogStore& store, const Report& report, const JsonValue& doc,
               const std::string& section, const JsonValue& grid, Checked& checked) {
    const auto& rows = grid.items();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t c = 1; c < rows[0].items().size(); ++c) {
            checkCell(
                store, report, doc,
                section + ":" + rows[r].items()[0].asString() + ":" + rows[0].items()[c].asString(),
                checked);
        }
    }
}

}  // namespace

Checked checkEveryCell(const LogStore& store, ReportOptions options, std::size_t progressRows) {
    options.progress = true;
    const Report report = countReport(store, options);
    const JsonValue doc = reportJson(report);
    Checked checked;
    checkGrid(store, report, doc, "bandMode", member(member(doc, "bandMode"), "grid"), checked);
    checkGrid(store, report, doc, "continents", member(member(doc, "continents"), "grid"), checked);
    checkGrid(store, report, doc, "qsl", member(member(doc, "qsl"), "grid"), checked);
    for (const char* key : {"totalQso", "requested", "sase", "lotwSent", "lotwRcvd"})
        checkCell(store, report, doc, std::string("qslRequested:") + key, checked);
    for (const char* section : {"awards", "year"}) {
        const JsonValue& grids = member(member(doc, section), "grids");
        for (std::size_t g = 0; g < grids.items().size(); ++g) {
            checkGrid(store, report, doc, section + ("." + std::to_string(g)), grids.items()[g],
                      checked);
        }
    }
    // Values of every award: each column, worked there or not, and the whole row.
    const auto& awards = member(doc, "progress").items();
    for (std::size_t a = 0; a < awards.size(); ++a) {
        const auto& rows = member(awards[a], "rows").items();
        const std::size_t shown =
            progressRows == 0 ? rows.size() : std::min(rows.size(), progressRows);
        for (std::size_t r = 0; r < shown; ++r) {
            const std::string head =
                "progress." + std::to_string(a) + ":" + member(rows[r], "value").asString() + ":";
            for (const JsonValue& column : member(awards[a], "columns").items())
                checkCell(store, report, doc, head + column.asString(), checked);
            checkCell(store, report, doc, head + "*", checked);
        }
    }
    return checked;
}

}  // namespace tallyrig
