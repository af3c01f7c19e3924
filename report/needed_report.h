#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/award_needed.h"
#include "awards/dxcc_submission.h"

namespace tallyrig {

/// The QSOs behind a slot worked and not confirmed.
using QsosBehind = std::function<std::vector<SubmissionQso>(const NeededItem& item)>;

/// One needed answer as one line of JSON: {"call", "entity": {...} or null, "needed":
/// [{"award", "column", "status"}, ...]}, and "problem" for a call that resolves to no entity.
/// With qsos, each slot worked and not confirmed has "qsos": [{"call", "date", "band",
/// "mode"}, ...].
std::string neededJsonLine(const NeededAnswer& answer, const QsosBehind& qsos = {});

/// The text answer: neededLines, with the QSOs behind each slot worked and not confirmed.
std::string neededText(const NeededAnswer& answer, const QsosBehind& qsos = {});

/// A line of a needed file: a callsign, then optionally a band or a frequency (in kHz as a
/// cluster writes it, from 1000 up, else in MHz) and a mode, in either order. A cluster's
/// order, the frequency before the callsign, is read too.
struct NeededRequest {
    std::string call;
    std::string band;  ///< "" when not given
    std::optional<QsoModeGroup> mode;
};

/// The request a line asks for, or the reason it asks none in problem. A blank line asks
/// nothing and is no problem: both stay empty.
std::optional<NeededRequest> readNeededLine(std::string_view line, std::string& problem);

/// Answers every line of text, one JSON line each into out, in order; each bad line adds
/// "NAME line N: problem" to err. Returns the number of bad lines.
std::size_t answerNeededLines(const NeededCheck& check, std::string_view text,
                              const std::string& name, std::string& out, std::string& err);

}  // namespace tallyrig
