#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyrig {

/// One data field of an ADI file, as written. The views point into the parsed text.
struct AdiField {
    std::string_view name;   ///< any case
    std::string_view type;   ///< type indicator without its colon; empty when none
    std::string_view value;  ///< exactly the stated number of bytes
    std::size_t line = 0;    ///< line of the tag, from 1
};

struct AdiRecord {
    std::vector<AdiField> fields;
};

enum class AdiStatus {
    Ok,
    TagNotClosed,        ///< a "<" without a ">" on its line
    BadName,             ///< empty field name, or one with blanks or control characters
    NoLength,            ///< a tag without a length inside a record
    BadLength,           ///< length digits missing, not digits, or too large
    PastEnd,             ///< a value running past the end of the file
    TextAfterValue,      ///< text glued to a value: its stated length cannot be right
    RecordNotEnded,      ///< fields at the end of the file without <EOR>
    HeaderNotEnded,      ///< header text but no <EOH> before the records or the end
    HeaderAfterRecords,  ///< an <EOH> after a record, or a second one
};

/// What a field length counts. ADI counts bytes, but some loggers count the characters of
/// UTF-8 text.
enum class AdiLengths { Bytes, Utf8Characters, Detect };

struct AdiParse {
    AdiStatus status = AdiStatus::Ok;
    /// For a failure: the line (from 1) where the fault is, and what it is.
    std::size_t line = 0;
    std::string problem;
    /// Records in file order; filled only when the whole file parsed.
    std::vector<AdiRecord> records;
    /// <EOR> marks with no field before them; they carry nothing and are not in records.
    std::int64_t emptyRecords = 0;
    /// The lengths were read as counts of UTF-8 characters.
    bool lengthsInCharacters = false;
    bool ok() const { return status == AdiStatus::Ok; }
};

/// Parses a whole ADI file: an optional header up to <EOH>, then fields read by their
/// stated length, each record ended by <EOR>. Names and marks match in any case.
/// Text between fields is skipped, as ADI allows, unless it is glued to a value.
/// Detect reads bytes, and only when that leaves text glued to a value in a file with
/// non-ASCII bytes, tries UTF-8 characters and keeps that reading if the whole file parses.
/// The result's views point into text, which must outlive it.
AdiParse parseAdi(std::string_view text, AdiLengths lengths = AdiLengths::Detect);

}  // namespace tallyrig
