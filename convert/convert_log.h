#pragma once

#include <string>
#include <string_view>

#include "convert/convert_command.h"
#include "store/progress.h"

namespace tallyrig {

class CountryFile;

/// Converts the text of a log as tallyrig-convert does, entity filling included: the
/// entities come from the country file at countryFilePath(), and without one the log is
/// converted without filling. progress is told how many bytes have been read, on the
/// thread that calls this.
ConvertResult convertLogText(std::string_view in, std::string& out, const Progress& progress = {});

/// The same with the entities filled from countries; nothing is filled when it is null.
ConvertResult convertLogText(std::string_view in, std::string& out, const CountryFile* countries,
                             const Progress& progress = {});

/// One line for a failed conversion of the log at path: the line and the problem.
std::string convertFailureText(const std::string& path, const ConvertResult& result);

/// Where a conversion of the log at path goes: NAME.tallyrig.adi in the log's folder, NAME
/// being the log's file name without its extension. In folder instead when that is given.
std::string convertedLogPath(const std::string& path, const std::string& folder = {});

}  // namespace tallyrig
