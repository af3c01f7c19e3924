#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>


namespace tallyrig {

class CountryFile;
class LogStore;
struct QsoList;

/// A cell named on the command line: SECTION:ROW:COLUMN (qslRequested:KEY for the
/// requested sheet, whose figures stand alone).
struct QsoCell {
    std::string text;
    /// bandMode, continents, qsl, qslRequested, awards, year or progress.
    std::string section;
    /// N of awards.N, year.N and progress.N.
    std::size_t index = 0;
    std::string row;
    /// "*" for every record of a progress row.
    std::string column;
};

/// Reads CELL. ROW is everything between the first and the last colon, so a row text
/// (a county, say) may hold colons of its own.
bool parseQsoCell(std::string_view text, QsoCell& cell, std::string& error);

/// Where a cell stands in its grid of the report document, and the number it shows.
struct QsoCellPlace {
    /// The grid's row and column, header row and column 0 counted; for progress the row of
    /// the rows array and the column's index, kEveryColumn for "*"; for qslRequested 0, 0.
    std::size_t row = 0;
    std::size_t column = 0;
    static constexpr std::size_t kEveryColumn = static_cast<std::size_t>(-1);
    /// The row "notConfirmed" of progress: every value worked and not confirmed in the column.
    static constexpr std::size_t kNotConfirmedRow = static_cast<std::size_t>(-2);
    /// The cell's number as the grid shows it (for progress: 1 when the value is worked
    /// there, else 0).
    std::int64_t count = 0;
};

struct Report;

/// Finds cell in report, as its grids and progress rows are written in the JSON report. An
/// error says which part is wrong and lists the valid sections, rows or columns; a cell
/// that shows a share, a text or nothing counts no records and is refused too.
bool placeQsoCell(const Report& report, const QsoCell& cell, QsoCellPlace& place,
                  std::string& error);

/// The QSOs behind cell, found at place in the JSON form of report: the counter of the
/// cell's section walked again on store from the walk state its walk in the report started
/// from, with the same selection, telling a collector of the cell's tallies. The progress
/// needs report.progress.
QsoList listReportCell(const LogStore& store, const Report& report, const QsoCell& cell,
                       const QsoCellPlace& place);

/// The list as the report prints it with --json: cell, kind, count (the cell's number)
/// and one object per record. countryFile (may be null) names the entities.
std::string qsoListJson(std::string_view cell, std::int64_t count, const LogStore& store,
                        const QsoList& list, const CountryFile* countryFile);
/// The same as a text table.
std::string qsoListText(std::string_view cell, std::int64_t count, const LogStore& store,
                        const QsoList& list, const CountryFile* countryFile);

}  // namespace tallyrig
