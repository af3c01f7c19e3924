/*
 * Turns a finished timeline into a JSON value or into text. Both forms only lay out what the
 * timeline holds: the text takes its tables as grids from the timeline helpers and aligns them
 * with the report's alignedTable, while the JSON is built member by member, years and first values
 * being filled before they are moved into the document.
 */
#include "report/timeline_report.h"

#include "report/report.h"

namespace tallyrig {

namespace {

// Date and time are two renderings of the one stamp.
JsonValue qsoJson(const FirstQso& qso) {
    return JsonValue::object()
        .set("date", JsonValue::string(dateText(qso.stamp)))
        .set("time", JsonValue::string(timeText(qso.stamp)))
        .set("call", JsonValue::string(qso.call))
        .set("band", JsonValue::string(qso.band))
        .set("mode", JsonValue::string(qso.mode))
        .set("line", JsonValue::number(qso.line));
}

}  // namespace

JsonValue timelineJson(const Timeline& timeline) {
    JsonValue years = JsonValue::array();
    for (const TimelineYear& y : timeline.years) {
        years.push(JsonValue::object()
                       .set("year", JsonValue::number(y.year))
                       .set("newWorked", JsonValue::number(y.newWorked))
                       .set("newConfirmed", JsonValue::number(y.newConfirmed))
                       .set("worked", JsonValue::number(y.worked))
                       .set("confirmed", JsonValue::number(y.confirmed)));
    }
    JsonValue first = JsonValue::array();
    // A value worked but not yet confirmed keeps its "confirmed" key, holding a default JsonValue;
    // the optional is dereferenced only when it is set.
    for (const TimelineValue& v : timeline.first) {
        first.push(JsonValue::object()
                       .set("value", JsonValue::string(v.value))
                       .set("name", JsonValue::string(v.name))
                       .set("worked", qsoJson(v.worked))
                       .set("confirmed", v.confirmed ? qsoJson(*v.confirmed) : JsonValue()));
    }
    return JsonValue::object()
        .set("award", JsonValue::string(timeline.award))
        .set("column", JsonValue::string(timeline.column))
        .set("noDate", JsonValue::number(timeline.noDate))
        // What the award table counts beyond the years: values met only on undated QSOs.
        .set("noDateWorked", JsonValue::number(timeline.undatedWorked))
        .set("noDateConfirmed", JsonValue::number(timeline.undatedConfirmed))
        .set("years", std::move(years))
        .set("first", std::move(first));
}

// The heading names the award from timeline, while award itself goes to the no-date line and the
// value grid, so the two arguments must belong to the same award.
std::string timelineText(const Timeline& timeline, const TimelineAward& award,
                         const std::string& selectedOperator) {
    std::string out = timelineCaption(selectedOperator) + "\naward: " + timeline.award +
                      ", column: " + timeline.column + "\n";
    // An empty text means there is nothing to tell, and then no blank line is left in its place.
    if (const std::string noDate = noDateText(timeline, award); !noDate.empty()) {
        out += noDate + "\n";
    }
    out += "worked " + std::to_string(timeline.workedTotal()) + ", confirmed " +
           std::to_string(timeline.confirmedTotal()) + "\n\n";
    // Each table is aligned on its own, so the column widths of the years do not affect those of
    // the values.
    out += alignedTable(timelineYearGrid(timeline), "  ");
    out += "\n";
    out += alignedTable(timelineValueGrid(timeline, award), "  ");
    return out;
}

}  // namespace tallyrig
