#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/adi_parser.h"

namespace tallyrig {

/// The first line of every converted log: a short text and the header fields, then <EOH>.
std::string lineLogHeader();

struct LineLogStats {
    std::int64_t records = 0;
    /// Line breaks inside values that became blanks.
    std::int64_t lineBreaks = 0;
};

/// The log in the form Tallyrig reads: the header line, then one line per record ending in
/// <EOR>, every line ended by CR LF. Field names are upper-case (the eQSL flags keep their
/// lower-case e), QSO_DATE carries :D and no other field a type indicator, and the values
/// whose case ADIF leaves free are written in the case the literal tests expect.
std::string lineLogText(const std::vector<AdiRecord>& records, LineLogStats* stats = nullptr);

/// The field name as written in the converted log.
std::string lineLogName(std::string_view name);

/// The value as written in the converted log under the converted name; line breaks
/// (CR LF, CR or LF) each become one blank and are counted in lineBreaks.
std::string lineLogValue(std::string_view convertedName, std::string_view value,
                         std::int64_t& lineBreaks);

}  // namespace tallyrig
