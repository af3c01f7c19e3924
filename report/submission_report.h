#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "awards/dxcc_submission.h"

namespace tallyrig {

/// The 1-based line of the log a record of LogStore::allQso was read from; without one the
/// lines go unnamed.
using RecordLine = std::function<std::int64_t(std::uint32_t record)>;

/// {"scope", "columns": [{"column", "granted", "submitted", "ready", "slots": [{"value",
/// "name", "status", "qso": {"line", "call", "date", "band", "mode", "lotw", "paper"}},
/// ...]}, ...]}, one line.
std::string submissionJson(const SubmissionList& list, const RecordLine& lineOf);

/// Per column a head with its counts and a table of its slots, then the total line.
std::string submissionText(const SubmissionList& list, const RecordLine& lineOf);

}  // namespace tallyrig
