#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/adi_parser.h"
#include "convert/line_log.h"
#include "store/progress.h"

namespace tallyrig {

enum class ConvertExit : int { Ok = 0, Failure = 2 };

struct ConvertResult {
    AdiStatus status = AdiStatus::Ok;
    /// For a failure: the line of the fault and what it is.
    std::size_t line = 0;
    std::string problem;
    LineLogStats stats;
    std::int64_t emptyRecords = 0;
    bool lengthsInCharacters = false;
    bool ok() const { return status == AdiStatus::Ok; }
};

class CountryFile;

/// How a conversion reads its input and what it adds.
struct ConvertOptions {
    /// Refuse a value whose stated length is off instead of repairing it.
    bool strict = false;
    /// Fill missing entity fields from the callsign through countryFile (none when null).
    bool fill = true;
    const CountryFile* countryFile = nullptr;
    /// Told how many bytes of the input have been read.
    Progress progress;
};

/// Parses an ADI text and writes it in the one-record-per-line form into out.
/// On failure out is left empty.
ConvertResult convertAdiText(std::string_view in, std::string& out,
                             const ConvertOptions& options = {});

/// Replaces the file at path with bytes, or leaves it as it was: the bytes go to a temporary
/// file in the same folder, which is flushed and renamed into place. On failure message
/// names the file and the reason.

/// The whole command: arguments without the program name. Fills out (standard output) and
/// err (standard error) and returns the exit status.
int runConvert(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace tallyrig
