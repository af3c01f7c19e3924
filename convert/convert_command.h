#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"
#include "base/status.h"
#include "base/text_buffer.h"
#include "convert/adi_parser.h"
#include "convert/line_log.h"
#include "store/atomic_file.h"
#include "store/country_file.h"
#include "store/progress.h"

namespace tallyrig {

/// A conversion: its reading (the fault, or what was repaired and dropped), and what the
/// writer changed and filled.
struct ConvertResult : AdiRead {
    LineLogStats stats;
    /// How many parts the text was read in, each on a thread of its own (1: in one piece).
    std::size_t parts = 1;
};

/// How a conversion reads its input and what it adds.
struct ConvertOptions {
    /// Refuse a value whose stated length is off instead of repairing it.
    bool strict = false;
    /// Fill missing entity fields from the callsign through countryFile (none when null).
    bool fill = true;
    const CountryFile* countryFile = nullptr;
    /// Told how many bytes of the input have been read.
    Progress progress;
    /// A text of this many bytes or more is read in parts on several threads; tests and
    /// fuzzing make it small to reach that code with small inputs.
    std::size_t partsFrom = std::size_t{4} << 20;
};

/// Parses an ADI text and writes it in the one-record-per-line form into out.
/// On failure out is left empty. May throw std::bad_alloc.
ConvertResult convertAdiText(std::string_view in, std::string& out,
                             const ConvertOptions& options = {});

/// The same, putting the output into out as it is made (parts of a big log as soon as they
/// and those before them are done), for writing it while the rest is converted. On failure
/// what was put is not the log. A failed put ends the conversion early (the writer knows).
ConvertResult convertAdiText(std::string_view in, FileBytes& out,
                             const ConvertOptions& options = {});

/// Reads the file at path whole, as it is when the reading starts (readFileText). On
/// failure the message names the file and the reason.
Status readConvertInput(const std::string& path, FileText& in);

/// The whole command: arguments without the program name. Fills out (standard output) and
/// err (standard error) and returns the exit status. countryFile names the country file
/// used when the arguments give none.
int runConvert(const std::vector<std::string>& args, std::string& out, std::string& err,
               std::string_view countryFile = kDefaultCountryFile);

}  // namespace tallyrig
