#pragma once

#include <string>

#include "report/json_value.h"
#include "timeline/timeline.h"

namespace tallyrig {

/// The --timeline document of one award column: the award, the column, the QSOs without a
/// date, the year table and the first QSO of every dated value.
JsonValue timelineJson(const Timeline& timeline);

/// The same as text: a title, the no-date line where there is one, then the year table
/// and the values, each aligned.
std::string timelineText(const Timeline& timeline, const TimelineAward& award,
                         const std::string& selectedOperator);

}  // namespace tallyrig
