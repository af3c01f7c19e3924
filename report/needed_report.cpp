/*
 * Reads requests of a callsign with an optional band and mode, and writes answers about what is
 * still needed as JSON lines or plain text. answerNeededLines drives the batch route: it cuts the
 * input into lines, has readNeededLine parse each, passes the request to the check and appends the
 * answer from neededJsonLine. Lines that cannot be read become messages in err while the rest are
 * still answered. neededText gives the same kind of answer for reading by eye, with the QSOs
 * behind an item indented under it.
 */
#include "report/needed_report.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/message_text.h"
#include "convert/adif_bands.h"
#include "report/json_line.h"

namespace tallyrig {

namespace {

/// The band of a frequency in kHz (from 1000 up) or in MHz; "" for text that is none.
std::string bandOfFrequency(std::string_view text) {
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The whole text must be used up, so a number with other characters behind it gives no band.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return {};
    char mhz[32];
    // 14074 counts as kHz and becomes "14.074000", while 14.074 is below 1000 and gives the same
    // text. A value too long for the buffer gives no band.
    const auto written = std::to_chars(mhz, mhz + sizeof mhz, value >= 1000 ? value / 1000 : value,
                                       std::chars_format::fixed, 6);
    if (written.ec != std::errc()) return {};
    return std::string(
        adifBandOf(std::string_view(mhz, static_cast<std::size_t>(written.ptr - mhz))));
}

// A frequency: digits with at most one point. Callsigns may start with a digit (3Y0K).
bool isNumber(std::string_view text) {
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // An empty text or a lone point has no digit and is no number.
    return digit;
}

}  // namespace

std::string neededJsonLine(const NeededAnswer& answer, const QsosBehind& qsos) {
    JsonLine json;
    json.open('{').field("call", answer.call);
    if (answer.resolution == CallResolution::Found) {
        const NeededEntity& e = answer.entity;
        // The braces pick the int64_t overload of field: a plain int would be ambiguous between
        // that one and bool.
        json.open("entity", '{')
            .field("dxcc", std::int64_t{e.dxcc})
            .field("name", e.name)
            .field("cont", e.continent)
            .field("cqz", std::int64_t{e.cqZone})
            .field("ituz", std::int64_t{e.ituZone})
            .close('}');
    } else {
        // The key is written in either case, so a reader finds "entity" on each line, as an object
        // or as null.
        json.null("entity");
    }
    json.open("needed", '[');
    for (const NeededItem& item : answer.needed) {
        json.open('{')
            .field("award", item.award)
            .field("column", item.column)
            .field("status", neededStatusText(item.status));
        // QSOs are looked up only when the caller supplied qsos, and only for items worked but not
        // confirmed whose beside is unset. neededText applies the same condition, so a change here
        // belongs there too.
        if (qsos && item.status == NeededStatus::WorkedNotConfirmed && !item.beside) {
            json.open("qsos", '[');
            for (const SubmissionQso& q : qsos(item)) {
                json.open('{')
                    .field("call", q.call)
                    .field("date", q.date)
                    .field("band", q.band)
                    .field("mode", q.mode)
                    .close('}');
            }
            json.close(']');
        }
        json.close('}');
    }
    json.close(']');
    if (answer.resolution == CallResolution::MobileAtSea) {
        json.field("problem", "maritime or aeronautical mobile, no DXCC entity");
    } else if (answer.resolution == CallResolution::Unknown) {
        json.field("problem", "no entity of the country file fits this callsign");
    }
    // line() can only be called on an rvalue and moves the text out, so json is spent afterwards.
    return std::move(json.close('}')).line();
}

std::string neededText(const NeededAnswer& answer, const QsosBehind& qsos) {
    const std::vector<std::string> lines = neededLines(answer);
    // The first line is the heading and line i + 1 belongs to item i, so neededLines must return
    // one line more than there are items.
    std::string out = lines.front() + "\n";
    for (std::size_t i = 0; i < answer.needed.size(); ++i) {
        out += lines[i + 1] + "\n";
        const NeededItem& item = answer.needed[i];
        if (!qsos || item.status != NeededStatus::WorkedNotConfirmed || item.beside) continue;
        for (const SubmissionQso& q : qsos(item)) {
            std::string line = "      ";
            // Pads to columns of 12, 10 and 6: a call of 4 characters gets 8 blanks. A text wider
            // than its column gets none, as max stops the count from going negative.
            for (const auto& [text, width] : {std::pair{&q.call, 12}, {&q.date, 10}, {&q.band, 6}})
                line +=
                    *text + std::string(std::max(0, width - static_cast<int>(text->size())), ' ');
            out += line + q.mode + "\n";
        }
    }
    return out;
}

// No request with an empty problem means a blank line; no request with a problem means a line that
// was refused. Callers need both to tell the cases apart.
std::optional<NeededRequest> readNeededLine(std::string_view line, std::string& problem) {
    problem.clear();
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    if (words.empty()) return std::nullopt;
    // A cluster spot names the frequency first.
    std::size_t callAt = words.size() > 1 && isNumber(words[0]) && !isNumber(words[1]) ? 1 : 0;
    NeededRequest request;
    // In "14074 3Y0K CW" the first word is a number and the second is not, so the call is word 1;
    // in "3Y0K 14074 CW" it is word 0.
    request.call = std::string(words[callAt]);
    if (problem = callsignProblem(request.call); !problem.empty()) return std::nullopt;
    bool haveBand = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == callAt) continue;
        const std::string_view word = words[i];
        // Band names are tried before frequencies. Once a band is set by either, a further band or
        // frequency can only match as a mode, and otherwise ends in the error below; a second mode
        // ends there too.
        if (const std::optional<std::string> band = bandName(word); band && !haveBand) {
            request.band = *band;
            haveBand = true;
        } else if (isNumber(word) && !haveBand) {
            request.band = bandOfFrequency(word);
            if (request.band.empty()) {
                problem =
                    "\"" + oneLine(std::string(word)) + "\" is no frequency of an amateur band";
                return std::nullopt;
            }
            haveBand = true;
        } else if (const std::optional<QsoModeGroup> mode = modeGroupOf(word);
                   mode && !request.mode) {
            request.mode = mode;
        } else {
            problem = "\"" + oneLine(std::string(word)) +
                      "\" is neither a band, a frequency nor a mode (CW, PHONE, DIGITAL, SAT)";
            return std::nullopt;
        }
    }
    return request;
}

std::size_t answerNeededLines(const NeededCheck& check, std::string_view text,
                              const std::string& name, std::string& out, std::string& err) {
    std::size_t bad = 0;
    std::size_t number = 0;
    std::string problem;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a line break is still handled, and a break at the very end adds no
        // empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines count as well, so the number in a message matches the line in the input.
        ++number;
        const std::optional<NeededRequest> request = readNeededLine(line, problem);
        if (request) {
            out += neededJsonLine(check.check(request->call, request->band, request->mode));
        } else if (!problem.empty()) {
            ++bad;
            err += "tallyrig-report: " + quotedName(name) + " line " + std::to_string(number) +
                   ": " + problem + "\n";
        }
    }
    return bad;
}

}  // namespace tallyrig
