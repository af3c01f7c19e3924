#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/chart_table.h"
#include "store/grid_text.h"
#include "timeline/first_qso.h"

namespace tallyrig {

class LogStore;

/// One column of an award (MIXED, CW, a band...): the walk's numbers of its Worked and
/// Confirmed tallies.
struct TimelineColumn {
    std::string head;
    std::size_t worked = 0;
    std::size_t confirmed = 0;
    /// A column of values that are in every one of several tallies ("on all five bands"),
    /// in place of worked and confirmed: a value comes with the latest of its firsts there.
    std::vector<std::size_t> workedInAll;
    std::vector<std::size_t> confirmedInAll;
};

/// An award as the timeline reads it from a walk's sink.
struct TimelineAward {
    /// As the progress names it: "DXCC all-time", "WAC"...
    std::string title;
    /// The head of the value column: "Entity", "Zone", "Island"...
    std::string valueHead;
    /// How a count of values reads: "1 entity", "3 entities".
    std::string one = "value";
    std::string many = "values";
    std::vector<TimelineColumn> columns;
    /// The value's name, "" where none is known; may be empty.
    std::function<std::string(std::string_view)> nameOf;
};

/// The record that first put a value in a tally.
struct FirstQso {
    std::uint32_t record = 0;
    QsoStamp stamp;
    std::string call;
    std::string band;
    std::string mode;
    /// The record's 1-based line in the log; 0 where the store does not know it.
    std::uint32_t line = 0;
    bool operator==(const FirstQso&) const = default;
};

/// The first QSOs of a sink read from their lines all at once, so that a timeline built
/// from the sink reads no line.
struct FirstQsoLines {
    /// Records a part: each part is filled on a thread of its own.
    static constexpr std::size_t kPart = 256;
    std::vector<std::uint32_t> records;  // rising
    /// Of each record, kPart a part: its call, band, mode and line.
    std::vector<std::vector<FirstQso>> parts;
    /// Bit r set for record r of records, and by word the records in the words before it:
    /// find is a count of bits rather than a search.
    std::vector<std::uint64_t> present;
    std::vector<std::uint32_t> before;

    /// The record's, or null when it was not read.
    const FirstQso* find(std::uint32_t record) const;
};

/// The records of sink's firsts, their parts not yet read.
FirstQsoLines firstQsoRecords(const FirstQsoSink& sink);
/// Reads part `part` of lines.parts.
void readFirstQsoPart(const LogStore& store, FirstQsoLines& lines, std::size_t part);

/// What one walk left for the timeline: the awards it numbers and what its sink heard.
struct TimelineSource {
    std::vector<TimelineAward> awards;
    FirstQsoSink sink{std::vector<QsoStamp>{}};
};

struct TimelineValue {
    std::string value;
    std::string name;
    FirstQso worked;
    std::optional<FirstQso> confirmed;
    bool operator==(const TimelineValue&) const = default;
};

/// One calendar year of a column: the values new in it, and the totals at its end.
struct TimelineYear {
    int year = 0;
    std::int64_t newWorked = 0;
    std::int64_t newConfirmed = 0;
    std::int64_t worked = 0;
    std::int64_t confirmed = 0;
    bool operator==(const TimelineYear&) const = default;
};

/// When each value of one award column came.
struct Timeline {
    std::string award;
    std::string column;
    /// The QSOs the column's Worked tally took that have no usable QSO_DATE.
    std::int64_t noDate = 0;
    /// Values the column holds only from such QSOs: in the award table, not in the years.
    std::int64_t undatedWorked = 0;
    std::int64_t undatedConfirmed = 0;
    /// Every year from the first dated value to the column's last dated QSO, gaps included.
    std::vector<TimelineYear> years;
    /// The dated values, by first worked (date, time, then record order).
    std::vector<TimelineValue> first;

    /// What the award table counts: the last year's totals plus the undated values.
    std::int64_t workedTotal() const;
    std::int64_t confirmedTotal() const;
    bool operator==(const Timeline&) const = default;
};

/// The timeline of column `column` of award from what sink heard in one walk of store;
/// read (may be null) has lines of the sink's first records read before.
/// REQUIRES: column < award.columns.size().
Timeline buildTimeline(const LogStore& store, const FirstQsoSink& sink, const TimelineAward& award,
                       std::size_t column, const FirstQsoLines* read = nullptr);

/// buildTimeline of every column of every award of source, shared out over threads:
/// [award][column]. The same threads read the first QSOs' lines before.
std::vector<std::vector<Timeline>> buildTimelines(const LogStore& store,
                                                  const TimelineSource& source);

/// The year table: Year, New worked, New confirmed, Worked, Confirmed.
GridText timelineYearGrid(const Timeline& timeline);
/// The values: value, name, first worked (date, time, call, band, mode), first confirmed.
GridText timelineValueGrid(const Timeline& timeline, const TimelineAward& award);
/// "No date: 3 QSOs without a usable QSO_DATE; 1 entity worked and 0 confirmed only on them",
/// or "" when every QSO of the column has a date.
std::string noDateText(const Timeline& timeline, const TimelineAward& award);

/// Orders rows 1.. of grid by column, keeping row 0 and the order of equal rows: texts of
/// digits by their number, before other texts by their characters; empty cells last.
void sortGridRows(GridText& grid, std::size_t column, bool descending);

/// "Timeline by Operator: " followed by the operator.
std::string timelineCaption(std::string_view selectedOperator);

/// The chart's two parts, a row per year: the new ones as bars, the totals as lines.
struct TimelineChart {
    ChartTable bars;   // "New worked", "New confirmed"
    ChartTable lines;  // "Worked", "Confirmed"
};
TimelineChart timelineChart(const Timeline& timeline);

}  // namespace tallyrig
