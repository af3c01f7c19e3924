#include "store/qso_fields.h"

#include <string>

#include "base/ascii.h"
#include "store/country_file.h"

namespace tallyrig {

namespace {

constexpr std::array<std::string_view, kQsoColumnCount> kFieldNames = {
    "CALL",          "QSO_DATE",      "TIME_ON",       "BAND",     "MODE",     "SUBMODE",
    "DXCC",          "CONT",          "CQZ",           "QSL_SENT", "QSL_RCVD", "LOTW_QSL_SENT",
    "LOTW_QSL_RCVD", "EQSL_QSL_SENT", "EQSL_QSL_RCVD", "OPERATOR",
};

/// Calls visit(name, value) for every well-formed "<NAME:LEN[:TYPE]>value" of line, in
/// order; visit returns false to stop. The value's bytes are skipped, so a '<' inside a
/// value never starts a field. A malformed tag is read past one byte at a time.
template <typename Visit>
void forEachField(std::string_view line, Visit visit) {
    std::size_t i = 0;
    while ((i = line.find('<', i)) != std::string_view::npos) {
        const std::size_t nameStart = i + 1;
        std::size_t j = nameStart;
        while (j < line.size() && line[j] != ':' && line[j] != '>' && line[j] != '<') ++j;
        if (j >= line.size() || line[j] != ':' || j == nameStart) {
            i = nameStart;
            continue;
        }
        const std::string_view name = line.substr(nameStart, j - nameStart);
        std::size_t k = j + 1;
        std::size_t length = 0;
        bool digits = false;
        // More digits than a line can hold are refused rather than wrapped around.
        while (k < line.size() && ascii::isDigit(line[k]) && k - j < 12) {
            length = length * 10 + static_cast<std::size_t>(line[k] - '0');
            digits = true;
            ++k;
        }
        if (k < line.size() && line[k] == ':') {
            while (k < line.size() && line[k] != '>' && line[k] != '<') ++k;
        }
        if (!digits || k >= line.size() || line[k] != '>') {
            i = nameStart;
            continue;
        }
        const std::size_t valueStart = k + 1;
        const std::string_view value = line.substr(valueStart, length);
        if (!visit(name, value)) return;
        i = valueStart + value.size();
    }
}

}  // namespace

std::string_view qsoFieldName(QsoColumn column) {
    return kFieldNames[static_cast<std::size_t>(column)];
}

namespace {

QsoFields readWanted(std::string_view line, const std::array<bool, kQsoColumnCount>& wanted,
                     std::size_t count) {
    QsoFields fields;
    std::size_t found = 0;
    forEachField(line, [&](std::string_view name, std::string_view value) {
        for (std::size_t c = 0; c < kQsoColumnCount; ++c) {
            if (wanted[c] && !fields.values[c] && ascii::sameNoCase(name, kFieldNames[c])) {
                fields.values[c] = value;
                ++found;
                break;
            }
        }
        return found < count;
    });
    return fields;
}

}  // namespace

QsoFields readQsoFields(std::string_view line) {
    std::array<bool, kQsoColumnCount> all;
    all.fill(true);
    return readWanted(line, all, kQsoColumnCount);
}

QsoFields readQsoFields(std::string_view line, std::initializer_list<QsoColumn> columns) {
    std::array<bool, kQsoColumnCount> wanted{};
    std::size_t count = 0;
    for (QsoColumn c : columns) {
        if (!wanted[static_cast<std::size_t>(c)]) ++count;
        wanted[static_cast<std::size_t>(c)] = true;
    }
    return readWanted(line, wanted, count);
}

std::string_view entityName(std::string_view dxccCode, const CountryFile* countryFile) {
    if (countryFile == nullptr || dxccCode.empty() || dxccCode.size() > 4) return {};
    int code = 0;
    for (char c : dxccCode) {
        if (!ascii::isDigit(c)) return {};
        code = code * 10 + (c - '0');
    }
    const CountryEntity* entity = countryFile->entity(code);
    return entity != nullptr ? std::string_view(entity->name) : std::string_view();
}

std::string modeText(const QsoFields& fields) {
    std::string text(fields[QsoColumn::Mode].value_or(std::string_view()));
    if (const auto& sub = fields[QsoColumn::Submode]; sub && !sub->empty()) {
        if (!text.empty()) text += ' ';
        text += *sub;
    }
    return text;
}

std::optional<std::string_view> adifField(std::string_view line, std::string_view name) {
    std::optional<std::string_view> found;
    forEachField(line, [&](std::string_view n, std::string_view value) {
        if (!ascii::sameNoCase(n, name)) return true;
        found = value;
        return false;
    });
    return found;
}

}  // namespace tallyrig
