#include "store/log_form.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "store/text_encoding.h"

namespace tallyrig {

namespace {

constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

/// The field names the record tests look for, spelled as they look for them.
constexpr std::array<std::string_view, 19> kTestedNames = {
    "CALL",          "DXCC",          "QSO_DATE",      "OPERATOR",
    "BAND",          "PROP_MODE",     "MODE",          "CONT",
    "CQZ",           "IOTA",          "CNTY",          "CREDIT_GRANTED",
    "APP_LOGGER32_CREDIT_GRANTED",    "QSL_SENT",      "QSL_RCVD",
    "LOTW_QSL_SENT", "LOTW_QSL_RCVD", "eQSL_QSL_SENT", "eQSL_QSL_RCVD",
};

/// The tested spelling of name when name is a tested field written with lower-case
/// letters the tests do not have. EQSL_QSL_RCVD, all capitals, is left alone: logs in the
/// form carry it too, and the counters pass it over on purpose.
std::optional<std::string_view> testedSpelling(std::string_view name) {
    for (std::string_view tested : kTestedNames) {
        if (name.size() != tested.size() || !equalsNoCase(name, tested) || name == tested) continue;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (name[i] >= 'a' && name[i] <= 'z' && name[i] != tested[i]) return tested;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

struct Tag {
    std::string_view text;  // "<NAME:LEN:TYPE>"
    std::string_view name;
    std::string_view type;
    std::size_t length = 0;
    bool mark = false;  // <EOH> or <EOR>, no length
};

/// Reads the tag at t[p] == '<'; nothing when it is not one (text such as an e-mail
/// address in a header, or a tag without a length).
std::optional<Tag> readTag(std::string_view t, std::size_t p) {
    std::size_t i = p + 1;
    const std::size_t nameStart = i;
    while (i < t.size() && i - nameStart <= 64) {
        const char c = t[i];
        if (c == ':' || c == '>') break;
        if (static_cast<unsigned char>(c) <= ' ' || c == '<') return std::nullopt;
        ++i;
    }
    if (i >= t.size() || i == nameStart) return std::nullopt;
    Tag tag;
    tag.name = t.substr(nameStart, i - nameStart);
    if (t[i] == '>') {
        if (!equalsNoCase(tag.name, "EOR") && !equalsNoCase(tag.name, "EOH")) return std::nullopt;
        tag.mark = true;
        tag.text = t.substr(p, i + 1 - p);
        return tag;
    }
    ++i;
    const std::size_t digits = i;
    std::uint64_t length = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - digits < 12) {
        length = length * 10 + static_cast<std::uint64_t>(t[i] - '0');
        ++i;
    }
    if (i == digits || i >= t.size()) return std::nullopt;
    if (t[i] == ':') {
        const std::size_t typeStart = ++i;
        while (i < t.size() && t[i] != '>' && i - typeStart < 4) {
            if (static_cast<unsigned char>(t[i]) <= ' ' || t[i] == '<') return std::nullopt;
            ++i;
        }
        if (i >= t.size() || t[i] != '>') return std::nullopt;
        tag.type = t.substr(typeStart, i - typeStart);
    }
    if (t[i] != '>') return std::nullopt;
    tag.length = static_cast<std::size_t>(length);
    tag.text = t.substr(p, i + 1 - p);
    return tag;
}

bool isBandInCapitals(std::string_view value) {
    // "20M", "70CM", "2M": a number, then a unit the tests spell in lower case.
    for (char c : value) {
        if (c == 'M' || c == 'C') return true;
    }
    return false;
}

/// Text of the log for the one-line reason: control bytes become blanks.
std::string shown(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = ' ';
    }
    return out;
}

std::string lineText(std::size_t line) {
    return " (line " + std::to_string(line) + ")";
}

/// What the walk over the start of the text found: the first sight of each fault.
class Findings {
public:
    void note(FormStatus s, std::size_t line, std::string detail = {}) {
        Slot& slot = m_slots[static_cast<std::size_t>(s)];
        if (slot.line != kNoLine) return;
        slot.line = line;
        slot.detail = shown(detail);
    }
    bool has(FormStatus s) const { return m_slots[static_cast<std::size_t>(s)].line != kNoLine; }
    void clear() { m_slots = {}; }

    /// The most telling fault found: those that keep the counters from seeing records at
    /// all come before those that only hide some fields.
    LogForm verdict() const {
        for (FormStatus s : {FormStatus::SeveralRecordsOnALine, FormStatus::RecordOverLines,
                             FormStatus::NamesNotUpperCase, FormStatus::NoCallField,
                             FormStatus::DatesWithoutType, FormStatus::BandsInCapitals}) {
            const Slot& slot = m_slots[static_cast<std::size_t>(s)];
            if (slot.line == kNoLine) continue;
            LogForm form{s, {}, slot.line};
            switch (s) {
                case FormStatus::SeveralRecordsOnALine:
                    form.reason = "it holds several records on a line";
                    break;
                case FormStatus::RecordOverLines:
                    form.reason = "its records are spread over several lines";
                    break;
                case FormStatus::NamesNotUpperCase:
                    form.reason = "its field names are not upper-case (" + slot.detail + ")";
                    break;
                case FormStatus::NoCallField:
                    form.reason = "none of its records has a <CALL: field";
                    break;
                case FormStatus::DatesWithoutType:
                    form.reason = "its QSO dates are written " + slot.detail +
                                  ", not <QSO_DATE:8:D>";
                    break;
                case FormStatus::BandsInCapitals:
                    form.reason = "its bands are written in capitals (" + slot.detail + ")";
                    break;
                default:
                    break;
            }
            if (form.line != 0) form.reason += lineText(form.line);
            return form;
        }
        return {};
    }

private:
    struct Slot {
        std::size_t line = kNoLine;
        std::string detail;
    };
    std::array<Slot, 9> m_slots{};
};

}  // namespace

LogForm checkLogForm(std::string_view text) {
    if (const TextEncoding enc = recogniseEncoding(text.substr(0, 64));
        enc != TextEncoding::Bytes) {
        const bool utf16 = enc == TextEncoding::Utf16Le || enc == TextEncoding::Utf16Be;
        return {utf16 ? FormStatus::Utf16 : FormStatus::Utf32,
                "it is " + std::string(encodingName(enc)) + " text, not single bytes", 0};
    }
    const std::string_view t = text.substr(0, kFormBytes);
    Findings found;
    std::size_t line = 1;
    std::size_t records = 0;
    bool anyCall = false;
    // A few odd dates or bands are the log's own; a writer that never types its dates or
    // always writes capitals is what a conversion is for.
    std::size_t typedDates = 0, untypedDates = 0, untypedDateLine = 0;
    std::size_t lowerBands = 0, capitalBands = 0, capitalBandLine = 0;
    std::string untypedDate, capitalBand;
    std::size_t recordLine = kNoLine;  // line of the first field of the open record
    std::size_t lastEndLine = kNoLine;
    // Only a record that ends in <EOR> tells where it ends: a log without the marks is read
    // one line a record, as the scanner reads it.
    auto startField = [&](std::size_t at) {
        if (recordLine == kNoLine) {
            recordLine = at;
            if (lastEndLine == at) found.note(FormStatus::SeveralRecordsOnALine, at);
        }
    };

    std::size_t p = 0;
    while (p < t.size() && records < kFormRecords) {
        const char c = t[p];
        if (c == '\r') {
            ++line;
            p += (p + 1 < t.size() && t[p + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (c == '\n') {
            ++line;
            ++p;
            continue;
        }
        if (c != '<') {
            ++p;
            continue;
        }
        const std::optional<Tag> tag = readTag(t, p);
        if (!tag) {
            ++p;
            continue;
        }
        p += tag->text.size();
        if (tag->mark) {
            if (equalsNoCase(tag->name, "EOH")) {
                // What came before was the header: its fields are no records.
                found.clear();
                records = 0;
                anyCall = false;
                typedDates = untypedDates = lowerBands = capitalBands = 0;
                recordLine = lastEndLine = kNoLine;
                continue;
            }
            if (recordLine == kNoLine) continue;  // an empty record carries nothing
            if (recordLine != line) found.note(FormStatus::RecordOverLines, line);
            ++records;
            recordLine = kNoLine;
            lastEndLine = line;
            if (found.has(FormStatus::SeveralRecordsOnALine) || found.has(FormStatus::RecordOverLines)) {
                break;  // already decided
            }
            continue;
        }

        startField(line);
        const std::size_t tagLine = line;
        if (tag->name == "CALL") anyCall = true;
        if (const auto tested = testedSpelling(tag->name)) {
            found.note(FormStatus::NamesNotUpperCase, tagLine,
                       std::string(tag->text) + " where Tallyrig reads <" + std::string(*tested) +
                           std::string(tag->text.substr(1 + tag->name.size())));
        }
        if (tag->name == "QSO_DATE" && tag->length == 8) {
            if (tag->text == "<QSO_DATE:8:D>") {
                ++typedDates;
            } else if (untypedDates++ == 0) {
                untypedDate = tag->text;
                untypedDateLine = tagLine;
            }
        }
        // The value, by its stated length; a line end inside it splits the record for the
        // scanner.
        const std::size_t valueEnd = std::min(t.size(), p + tag->length);
        const std::string_view value = t.substr(p, valueEnd - p);
        if (tag->name == "BAND" && !value.empty() && value[0] >= '0' && value[0] <= '9') {
            if (!isBandInCapitals(value)) {
                ++lowerBands;
            } else if (capitalBands++ == 0) {
                capitalBand = std::string(tag->text) + std::string(value);
                capitalBandLine = tagLine;
            }
        }
        const bool breaks = std::memchr(value.data(), '\n', value.size()) != nullptr ||
                            std::memchr(value.data(), '\r', value.size()) != nullptr;
        for (std::size_t i = 0; breaks && i < value.size(); ++i) {
            if (value[i] == '\n' || (value[i] == '\r' && (i + 1 >= value.size() || value[i + 1] != '\n'))) {
                ++line;
            }
        }
        if (line != tagLine) found.note(FormStatus::RecordOverLines, tagLine);
        p = valueEnd;
    }
    if (records > 0 && !anyCall) found.note(FormStatus::NoCallField, 0);
    if (untypedDates > typedDates) {
        found.note(FormStatus::DatesWithoutType, untypedDateLine, untypedDate);
    }
    if (capitalBands > lowerBands) found.note(FormStatus::BandsInCapitals, capitalBandLine, capitalBand);
    return found.verdict();
}

}  // namespace tallyrig
