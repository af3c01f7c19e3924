#include "store/log_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/ascii.h"
#include "store/adi_tag.h"
#include "store/text_encoding.h"

namespace tallyrig {

namespace {

constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);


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
    // Most names are all capitals: nothing to look up then.
    if (std::none_of(name.begin(), name.end(), ascii::isLower)) return std::nullopt;
    for (std::string_view tested : kTestedNames) {
        if (name.size() != tested.size() || !ascii::sameNoCase(name, tested) || name == tested) continue;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (ascii::isLower(name[i]) && name[i] != tested[i]) return tested;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

/// The tag at t[p] == '<' as the converter reads it, when it is a field or a mark; text
/// such as an e-mail address in a header, or a tag without a length, is none.
struct Tag {
    std::string_view text;  // "<NAME:LEN:TYPE>"
    std::string_view name;
    std::size_t length = 0;
    bool mark = false;  // <EOH> or <EOR>

    bool read(std::string_view t, std::size_t p) {
        const AdiTag tag = readAdiTag(t, p);
        if (!tag.isFieldOrMark()) return false;
        text = t.substr(p, tag.end - p);
        name = tag.name;
        length = tag.length;
        mark = tag.kind == AdiTag::Kind::Mark ||
               (tag.length == 0 && tag.name.size() == 3 && isAdiMarkName(tag.name));
        return true;
    }
};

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

/// The walk over the start of a log: every tag in turn, with the line it is on, noting
/// into Findings what keeps the counters from reading the log as it is.
class FormWalk {
public:
    explicit FormWalk(std::string_view text) : m_text(text) {}

    LogForm run() {
        const std::string_view t = m_text;
        std::size_t p = 0;
        while (p < t.size() && m_records < kFormRecords && !m_decided) {
            // Most bytes are neither a tag nor a line end: passed over in a tight loop.
            while (p < t.size() && t[p] != '<' && t[p] != '\r' && t[p] != '\n') ++p;
            if (p >= t.size()) break;
            const char c = t[p];
            if (c == '\r') {
                ++m_line;
                p += (p + 1 < t.size() && t[p + 1] == '\n') ? 2 : 1;
            } else if (c == '\n') {
                ++m_line;
                ++p;
            } else if (Tag tag; tag.read(t, p)) {
                p += tag.text.size();
                if (tag.mark) {
                    mark(tag);
                } else {
                    p = field(tag, p);
                }
            } else {
                ++p;
            }
        }
        return verdict();
    }

private:
    void mark(const Tag& tag) {
        if (ascii::sameNoCase(tag.name, "EOH")) {
            // What came before was the header: its fields are no records.
            m_found.clear();
            m_records = 0;
            m_anyCall = false;
            m_typedDates = m_untypedDates = m_lowerBands = m_capitalBands = 0;
            m_recordLine = m_lastEndLine = kNoLine;
            return;
        }
        if (m_recordLine == kNoLine) return;  // an empty record carries nothing
        if (m_recordLine != m_line) m_found.note(FormStatus::RecordOverLines, m_line);
        ++m_records;
        m_recordLine = kNoLine;
        m_lastEndLine = m_line;
        m_decided = m_found.has(FormStatus::SeveralRecordsOnALine) ||
                    m_found.has(FormStatus::RecordOverLines);
    }

    /// Notes what the field's tag and value tell; returns where its value ends.
    std::size_t field(const Tag& tag, std::size_t valueStart) {
        // Only a record that ends in <EOR> tells where it ends: a log without the marks is
        // read one line a record, as the scanner reads it.
        if (m_recordLine == kNoLine) {
            m_recordLine = m_line;
            if (m_lastEndLine == m_line) m_found.note(FormStatus::SeveralRecordsOnALine, m_line);
        }
        const std::size_t tagLine = m_line;
        if (tag.name == "CALL") m_anyCall = true;
        if (const auto tested = testedSpelling(tag.name)) {
            m_found.note(FormStatus::NamesNotUpperCase, tagLine,
                         std::string(tag.text) + " where Tallyrig reads <" + std::string(*tested) +
                             std::string(tag.text.substr(1 + tag.name.size())));
        }
        if (tag.name == "QSO_DATE" && tag.length == 8) date(tag, tagLine);
        // The value, by its stated length; a line end inside it splits the record for the
        // scanner.
        const std::size_t valueEnd = std::min(m_text.size(), valueStart + tag.length);
        const std::string_view value = m_text.substr(valueStart, valueEnd - valueStart);
        if (tag.name == "BAND" && !value.empty() && ascii::isDigit(value[0])) band(tag, value, tagLine);
        countLineEnds(value);
        if (m_line != tagLine) m_found.note(FormStatus::RecordOverLines, tagLine);
        return valueEnd;
    }

    // A few odd dates or bands are the log's own; a writer that never types its dates or
    // always writes capitals is what a conversion is for.
    void date(const Tag& tag, std::size_t tagLine) {
        if (tag.text == "<QSO_DATE:8:D>") {
            ++m_typedDates;
        } else if (m_untypedDates++ == 0) {
            m_untypedDate = tag.text;
            m_untypedDateLine = tagLine;
        }
    }

    void band(const Tag& tag, std::string_view value, std::size_t tagLine) {
        if (!isBandInCapitals(value)) {
            ++m_lowerBands;
        } else if (m_capitalBands++ == 0) {
            m_capitalBand = std::string(tag.text) + std::string(value);
            m_capitalBandLine = tagLine;
        }
    }

    void countLineEnds(std::string_view value) {
        if (std::memchr(value.data(), '\n', value.size()) == nullptr &&
            std::memchr(value.data(), '\r', value.size()) == nullptr) {
            return;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\n' || (value[i] == '\r' && (i + 1 >= value.size() || value[i + 1] != '\n'))) {
                ++m_line;
            }
        }
    }

    LogForm verdict() {
        if (m_records > 0 && !m_anyCall) m_found.note(FormStatus::NoCallField, 0);
        if (m_untypedDates > m_typedDates) {
            m_found.note(FormStatus::DatesWithoutType, m_untypedDateLine, m_untypedDate);
        }
        if (m_capitalBands > m_lowerBands) {
            m_found.note(FormStatus::BandsInCapitals, m_capitalBandLine, m_capitalBand);
        }
        return m_found.verdict();
    }

    std::string_view m_text;
    Findings m_found;
    std::size_t m_line = 1;
    std::size_t m_records = 0;
    bool m_anyCall = false;
    bool m_decided = false;  // a record's lines already tell the verdict
    std::size_t m_typedDates = 0, m_untypedDates = 0, m_untypedDateLine = 0;
    std::size_t m_lowerBands = 0, m_capitalBands = 0, m_capitalBandLine = 0;
    std::string m_untypedDate, m_capitalBand;
    std::size_t m_recordLine = kNoLine;  // line of the first field of the open record
    std::size_t m_lastEndLine = kNoLine;
};

}  // namespace

LogForm checkLogForm(std::string_view text) {
    if (const TextEncoding enc = recogniseEncoding(text.substr(0, 64));
        enc != TextEncoding::Bytes) {
        const bool utf16 = enc == TextEncoding::Utf16Le || enc == TextEncoding::Utf16Be;
        return {utf16 ? FormStatus::Utf16 : FormStatus::Utf32,
                "it is " + std::string(encodingName(enc)) + " text, not single bytes", 0};
    }
    return FormWalk(text.substr(0, kFormBytes)).run();
}

}  // namespace tallyrig
