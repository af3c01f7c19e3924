#include "convert/line_log.h"

#include <array>

namespace tallyrig {

namespace {

constexpr std::string_view kHeaderText = "ADIF for Tallyrig ";
constexpr std::string_view kProgramId = "tallyrig-convert";
constexpr std::string_view kAdifVersion = "3.1.4";

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void appendField(std::string& out, std::string_view name, std::string_view value,
                 std::string_view type = {}) {
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(value.size());
    if (!type.empty()) {
        out += ':';
        out += type;
    }
    out += '>';
    out += value;
}

// Enumerations ADIF compares without case; the literal tests need them upper-case.
constexpr std::array<std::string_view, 10> kUpperCaseValues = {
    "MODE",     "SUBMODE",       "PROP_MODE",     "CONT",          "QSL_SENT",
    "QSL_RCVD", "LOTW_QSL_SENT", "LOTW_QSL_RCVD", "eQSL_QSL_SENT", "eQSL_QSL_RCVD",
};

bool upperCaseValue(std::string_view convertedName) {
    for (std::string_view n : kUpperCaseValues) {
        if (convertedName == n) return true;
    }
    return false;
}

// 20m, 1.25m, 70cm, 2.5mm, submm in any case. Anything else (SAT) stays as written.
bool isBandValue(std::string_view v) {
    std::string s(v);
    for (char& c : s) c = lower(c);
    if (s == "submm") return true;
    std::size_t i = 0;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) ++i;
    if (i == 0) return false;
    const std::string_view unit = std::string_view(s).substr(i);
    return unit == "m" || unit == "cm" || unit == "mm";
}

}  // namespace

std::string lineLogHeader() {
    std::string out(kHeaderText);
    appendField(out, "ADIF_VER", kAdifVersion);
    appendField(out, "PROGRAMID", kProgramId);
    appendField(out, "PROGRAMVERSION", TALLYRIG_VERSION);
    out += "<EOH>\r\n";
    return out;
}

std::string lineLogName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = upper(c);
    // The literal tests spell these two flags with a lower-case e.
    if (out == "EQSL_QSL_SENT") return "eQSL_QSL_SENT";
    if (out == "EQSL_QSL_RCVD") return "eQSL_QSL_RCVD";
    return out;
}

std::string lineLogValue(std::string_view convertedName, std::string_view value,
                         std::int64_t& lineBreaks) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
            out += ' ';
            ++lineBreaks;
        } else {
            out += c;
        }
    }
    if (convertedName == "BAND") {
        if (isBandValue(out)) {
            for (char& c : out) c = lower(c);
        }
    } else if (upperCaseValue(convertedName)) {
        for (char& c : out) c = upper(c);
    }
    return out;
}

std::string lineLogText(const std::vector<AdiRecord>& records, LineLogStats* stats) {
    LineLogStats local;
    LineLogStats& s = stats ? *stats : local;
    std::string out = lineLogHeader();
    std::size_t bytes = 0;
    for (const AdiRecord& r : records) {
        for (const AdiField& f : r.fields) bytes += f.name.size() + f.value.size() + 16;
        bytes += 7;
    }
    out.reserve(out.size() + bytes);
    for (const AdiRecord& r : records) {
        for (const AdiField& f : r.fields) {
            const std::string name = lineLogName(f.name);
            const std::string value = lineLogValue(name, f.value, s.lineBreaks);
            appendField(out, name, value, name == "QSO_DATE" ? "D" : "");
        }
        out += "<EOR>\r\n";
        ++s.records;
    }
    return out;
}

}  // namespace tallyrig
