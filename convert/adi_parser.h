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
    std::size_t line = 0;    ///< line of the tag, from 1; 0 when the reading was asked not to count
    std::size_t offset = 0;  ///< of the tag's "<" in the text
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
    NotAdiText,          ///< UTF-16 or UTF-32 text, ADX (XML), binary data, or no field at all
    OutOfMemory,         ///< the memory for the records or their output could not be had
};

/// What a field length counts. ADI counts bytes, but some loggers count the characters of
/// UTF-8 text.
enum class AdiLengths { Bytes, Utf8Characters, Detect };

/// The kinds of value a forgiving reading repairs, each counted with its first place.
enum class AdiRepair {
    CharacterLength,  ///< the length counts UTF-8 characters, not bytes
    ValueLonger,      ///< the value goes on past its stated length up to the next field
    ValueShorter,     ///< the next field starts inside the stated length
};
inline constexpr std::size_t kAdiRepairKinds = 3;

struct AdiRepairCount {
    std::int64_t count = 0;
    std::size_t firstLine = 0;
    std::string firstTag;  ///< the tag of the first repaired value, "<ADDRESS:34>"
};

struct AdiReadOptions {
    AdiLengths lengths = AdiLengths::Detect;
    /// Read a value whose stated length does not fit up to where the next field starts,
    /// when that is close, instead of refusing the file. Reads lengths as bytes.
    bool repair = false;
    /// Fill AdiField::line for every field (else only messages name lines).
    bool countLines = true;
    /// Read a part of the text: from begin, which must start a tag between two records
    /// after the header (0: the whole file, header and all), up to the first tag at or
    /// after stopAt that starts a record.
    std::size_t begin = 0;
    std::size_t stopAt = std::string_view::npos;
};

/// Receives a file's parts as they are read. The views point into the parsed text.
class AdiSink {
public:
    virtual ~AdiSink() = default;
    /// The fields before <EOH>.
    virtual void header(const std::vector<AdiField>& fields) { (void)fields; }
    virtual void record(const std::vector<AdiField>& fields) = 0;
    /// The reading starts again from the start of the text (to read lengths as characters).
    virtual void restart() {}
    /// Told every MiB or so how many bytes of the text have been read.
    virtual void progress(std::size_t bytesRead) { (void)bytesRead; }
};

/// What a reading of an ADI text came to: success with the counts it kept, or the fault
/// with its line and what it is (and no counts).
struct AdiRead {
    AdiStatus status = AdiStatus::Ok;
    /// For a failure: the line (from 1) where the fault is, and what it is.
    std::size_t line = 0;
    std::string problem;
    /// <EOR> marks with no field before them; they carry nothing and are handed on as none.
    std::int64_t emptyRecords = 0;
    /// The lengths were read as counts of UTF-8 characters.
    bool lengthsInCharacters = false;
    /// The values a forgiving reading repaired, by kind (AdiRepair).
    AdiRepairCount repairs[kAdiRepairKinds];
    /// Where a reading with stopAt stopped: the tag that starts the next record, or the end.
    std::size_t stoppedAt = 0;
    bool ok() const { return status == AdiStatus::Ok; }

    /// Adds the counts of the reading of a later part of the same text; each kind of
    /// repair keeps the first place where it was seen.
    void merge(const AdiRead& later);
};

/// Reads a whole ADI file as parseAdi does, handing each record to sink as soon as its
/// <EOR> is read. On failure the sink may have seen records of the part before the fault.
AdiRead readAdi(std::string_view text, const AdiReadOptions& options, AdiSink& sink);

/// A reading whose records were kept.
struct AdiParse : AdiRead {
    /// Records in file order; filled only when the whole file parsed.
    std::vector<AdiRecord> records;
};

/// Parses a whole ADI file: an optional header up to <EOH>, then fields read by their
/// stated length, each record ended by <EOR>. Names and marks match in any case.
/// Text between fields is skipped, as ADI allows, unless it is glued to a value.
/// Detect reads bytes, and only when that leaves text glued to a value in a file with
/// non-ASCII bytes, tries UTF-8 characters and keeps that reading if the whole file parses.
/// The result's views point into text, which must outlive it.
AdiParse parseAdi(std::string_view text, AdiLengths lengths = AdiLengths::Detect);
AdiParse parseAdi(std::string_view text, const AdiReadOptions& options);

}  // namespace tallyrig
