#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/log_store.h"
#include "store/progress.h"
#include "store/record_sink.h"

namespace tallyrig {

struct UniqueCallsigns {
    /// Distinct callsigns, whole and case-sensitive ("QA1A" and "QA1A/P" are two).
    std::int64_t uniqueCount = 0;
    /// Records whose CALL length reads as negative, so that no callsign can be taken.
    std::int64_t unreadableCount = 0;
};

/// The sink's tallies: each record with a callsign, with it (the distinct values make
/// uniqueCount), and each record whose callsign cannot be read.
inline constexpr std::size_t kUniqueCallsignTally = 0;
inline constexpr std::size_t kUnreadableCallTally = 1;

/// Counts the distinct callsigns of allQso, every operator alike: there is no selection, and
/// no field the walks carry on is read, so the walk state goes on as it is. Tells progress
/// (0, total) first, then every kProgressStep records, and last (total, total); the caller
/// sets it back to 0 once the result has been shown. sink, when given, hears the records of
/// the two tallies above.
UniqueCallsigns countUniqueCallsigns(const LogStore& store, const Progress& progress = {},
                                     RecordSink* sink = nullptr);

/// The message text: the count with a leading blank when not negative, then
/// " unique callsign".
std::string uniqueCallsignText(std::int64_t uniqueCount);

/// countUniqueCallsigns, then its message text.
std::string uniqueCallsignMessage(const LogStore& store);

}  // namespace tallyrig
