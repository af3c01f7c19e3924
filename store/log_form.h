#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyrig {

/// Why a log is not in the form the counters read: one record per line, with the tags
/// written exactly as the record tests spell them.
enum class FormStatus {
    InForm,
    Utf16,                  ///< text in UTF-16, not single bytes
    Utf32,                  ///< text in UTF-32
    SeveralRecordsOnALine,  ///< a line holds more than one <EOR>-ended record
    RecordOverLines,        ///< a record's fields and its <EOR> are on different lines
    NamesNotUpperCase,      ///< a field the counters test, named in another case (<call:)
    NoCallField,            ///< ADIF records, but none with a <CALL: tag
    DatesWithoutType,       ///< <QSO_DATE:8> where the counters read <QSO_DATE:8:D>
    BandsInCapitals,        ///< <BAND:3>20M where the counters read <BAND:3>20m
};

struct LogForm {
    FormStatus status = FormStatus::InForm;
    /// For a log not in the form: what is wrong, as one phrase ("its records are spread
    /// over several lines (line 9)").
    std::string reason;
    /// The line (from 1) where it was seen; 0 when it concerns the whole text.
    std::size_t line = 0;
    bool ok() const { return status == FormStatus::InForm; }
};

/// How much of a log the form test looks at: the start decides, so that a big log costs
/// no more than a small one.
inline constexpr std::size_t kFormBytes = std::size_t{4} << 20;
inline constexpr std::size_t kFormRecords = 1000;

/// Tells whether text, the bytes of a log file, holds its records one per line as the
/// counters read them. Looks at the first kFormRecords records or kFormBytes bytes only.
/// Lines end as the scanner ends them (CR LF, a lone CR, a lone LF).
LogForm checkLogForm(std::string_view text);

}  // namespace tallyrig
