#include "store/qso_fields.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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

/// The first '<' of [at, end), or end.
const char* findOpen(const char* at, const char* end) {
    // Fields are most often next to each other or a blank apart: a look at a few bytes
    // before memchr. (Branches on bytes beat reading 8 at a time here: the lines are alike,
    // so the branches are foreseen and the processor runs ahead.)
    const char* const near = end - at > 4 ? at + 4 : end;
    while (at < near && *at != '<') ++at;
    if (at < near || at == end) return at;
    const void* open = std::memchr(at, '<', static_cast<std::size_t>(end - at));
    return open != nullptr ? static_cast<const char*>(open) : end;
}

/// Calls visit(name, value) for every well-formed "<NAME:LEN[:TYPE]>value" of line, in
/// order; visit returns false to stop. NAME is not empty and holds no ':', '<' or '>'; LEN
/// is 1 to 11 digits; TYPE holds no '<' or '>'. The value is LEN bytes, cut at the end of
/// the line, and its bytes are skipped, so a '<' inside a value never starts a field. A
/// malformed tag is read past one byte at a time.
template <typename Visit>
void forEachField(std::string_view line, Visit visit) {
    const char* const end = line.data() + line.size();
    const char* at = line.data();
    while (at < end) {
        const char* const open = findOpen(at, end);
        if (open == end) return;
        const char* const name = open + 1;
        at = name;  // where a malformed tag is read on from
        const char* colon = name;
        while (colon < end && *colon != ':' && *colon != '>' && *colon != '<') ++colon;
        if (colon == end || *colon != ':' || colon == name) continue;
        // More digits than a line can hold are refused rather than wrapped around.
        const char* const digitsEnd = end - colon > 12 ? colon + 12 : end;
        const char* k = colon + 1;
        std::size_t length = 0;
        while (k < digitsEnd && ascii::isDigit(*k)) {
            length = length * 10 + static_cast<std::size_t>(*k - '0');
            ++k;
        }
        if (k == colon + 1) continue;
        if (k < end && *k == ':') {
            while (k < end && *k != '>' && *k != '<') ++k;
        }
        if (k == end || *k != '>') continue;
        const char* const value = k + 1;
        const std::size_t left = static_cast<std::size_t>(end - value);
        const std::size_t size = length < left ? length : left;
        if (!visit(std::string_view(name, static_cast<std::size_t>(colon - name)),
                   std::string_view(value, size))) {
            return;
        }
        at = value + size;
    }
}

/// An 8-byte name (or a 7-byte one with the ':' after it) as one number, and the bits that
/// fold the case of its letters: any case of the name, and nothing else, matches.
struct FoldedName {
    std::uint64_t lower = 0;
    std::uint64_t caseBits = 0;

    explicit consteval FoldedName(std::string_view name) {
        std::array<char, 8> lowerBytes{};
        std::array<char, 8> caseBytes{};
        for (std::size_t i = 0; i < 8; ++i) {
            lowerBytes[i] = ascii::toLower(name[i]);
            caseBytes[i] = ascii::isLetter(name[i]) ? char{0x20} : char{0};
        }
        lower = std::bit_cast<std::uint64_t>(lowerBytes);
        caseBits = std::bit_cast<std::uint64_t>(caseBytes);
    }
    /// REQUIRES: 8 bytes readable at text.
    bool matches(const char* text) const {
        std::uint64_t word = 0;
        std::memcpy(&word, text, sizeof word);
        return (word | caseBits) == lower;
    }
};

constexpr FoldedName kQsoDateName("QSO_DATE");
constexpr FoldedName kTimeOnName("TIME_ON:");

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

DateAndTimeFields readDateAndTimeFields(std::string_view line) {
    DateAndTimeFields fields;
    // The two names told apart from every other by their length and one 8-byte compare.
    forEachField(line, [&](std::string_view name, std::string_view value) {
        if (name.size() == 8) {
            if (!fields.date && kQsoDateName.matches(name.data())) fields.date = value;
        } else if (name.size() == 7) {
            // A 7-byte name is followed by its ':', so 8 bytes can be read.
            if (!fields.time && kTimeOnName.matches(name.data())) fields.time = value;
        }
        return !fields.date || !fields.time;
    });
    return fields;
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
