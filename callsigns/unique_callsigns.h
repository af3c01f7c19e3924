#pragma once

#include <cstdint>
#include <string>

#include "store/log_store.h"
#include "store/progress.h"

namespace tallyrig {

struct UniqueCallsigns {
    /// Distinct callsigns, whole and case-sensitive ("QA1A" and "QA1A/P" are two).
    std::int64_t uniqueCount = 0;
    /// Records whose CALL length reads as negative, so that no callsign can be taken.
    std::int64_t unreadableCount = 0;
};

/// Counts the distinct callsigns of allQso, every operator alike. Tells progress (0, total)
/// first, then every kProgressStep records, and last (total, total); the caller sets it
/// back to 0 once the result has been shown.
UniqueCallsigns countUniqueCallsigns(const LogStore& store, const Progress& progress = {});

/// The message text: the count with a leading blank when not negative, then
/// " unique callsign".
std::string uniqueCallsignText(std::int64_t uniqueCount);

/// countUniqueCallsigns, then its message text.
std::string uniqueCallsignMessage(const LogStore& store);

}  // namespace tallyrig
