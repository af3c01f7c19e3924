#include "convert/line_log.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "base/ascii.h"
#include "convert/adif_bands.h"
#include "convert/adif_modes.h"
#include "store/country_file.h"

namespace tallyrig {

namespace {

constexpr std::string_view kHeaderText = "ADIF for Tallyrig ";
constexpr std::string_view kProgramId = "tallyrig-convert";
constexpr std::string_view kAdifVersion = "3.1.4";

using ascii::sameNoCase;
using ascii::toLower;
using ascii::toUpper;

std::string_view trimmed(std::string_view v) {
    return ascii::trimBlankOrLineEnd(v);
}

// The fields the writer treats apart. Names compare without case.
enum Kind : std::uint8_t {
    kOther,
    kUpperValue,  // PROP_MODE and the LoTW and eQSL flags: enumerations written upper-case
    kCall,
    kDxcc,
    kCont,
    kCqz,
    kItuz,
    kMode,
    kSubmode,
    kBand,
    kQsoDate,
    kQslSent,
    kQslRcvd,
    kQslSDate,
    kQslRDate,
    kLotwSent,
    kLotwRcvd,
    kLotwSDate,
    kLotwRDate,
    kEqslSent,
    kEqslRcvd,
    kEqslSDate,
    kEqslRDate,
    kKinds
};

// The names as written in the converted log; the literal tests spell the two eQSL flags
// with a lower-case e.
constexpr std::string_view kNames[kKinds] = {
    "",          "",           "CALL",          "DXCC",          "CONT",
    "CQZ",       "ITUZ",       "MODE",          "SUBMODE",       "BAND",
    "QSO_DATE",  "QSL_SENT",   "QSL_RCVD",      "QSLSDATE",      "QSLRDATE",
    "LOTW_QSL_SENT", "LOTW_QSL_RCVD", "LOTW_QSLSDATE", "LOTW_QSLRDATE", "eQSL_QSL_SENT",
    "eQSL_QSL_RCVD", "EQSL_QSLSDATE", "EQSL_QSLRDATE",
};

// A name of up to 16 bytes as two words with the case bit of every byte cleared. For the
// names below (letters and '_') equal words mean equal names in any case: a byte that is
// no letter cannot clear to a letter, and '_' has no case bit (field names hold no DEL).
struct NameWords {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    bool operator==(const NameWords&) const = default;
};

constexpr NameWords wordsOf(std::string_view name) {
    NameWords w;
    for (std::size_t i = 0; i < name.size() && i < 16; ++i) {
        const std::uint64_t byte = static_cast<unsigned char>(name[i]) & 0xDFu;
        if (i < 8) {
            w.lo |= byte << (8 * i);
        } else {
            w.hi |= byte << (8 * (i - 8));
        }
    }
    return w;
}

struct KindWords {
    NameWords words[kKinds + 1] = {};
    constexpr KindWords() {
        for (int k = kCall; k < kKinds; ++k) words[k] = wordsOf(kNames[k]);
        words[kKinds] = wordsOf("PROP_MODE");
    }
};
constexpr KindWords kKindWords;

// wordsOf for a name met at run time: two loads instead of a loop.
NameWords wordsOfName(std::string_view name) {
    if constexpr (std::endian::native != std::endian::little) return wordsOf(name);
    char bytes[16] = {};
    std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), 16));
    NameWords w;
    std::memcpy(&w.lo, bytes, 8);
    std::memcpy(&w.hi, bytes + 8, 8);
    w.lo &= 0xDFDFDFDFDFDFDFDFull;
    w.hi &= 0xDFDFDFDFDFDFDFDFull;
    return w;
}

Kind kindOf(std::string_view name) {
    if (name.size() < 3 || name.size() > 13) return kOther;
    const NameWords w = wordsOfName(name);
    for (int k = kCall; k < kKinds; ++k)
        if (kNames[k].size() == name.size() && kKindWords.words[k] == w) return static_cast<Kind>(k);
    if (name.size() == 9 && kKindWords.words[kKinds] == w) return kUpperValue;
    return kOther;
}

bool upperCaseValue(std::uint8_t kind) {
    switch (kind) {
        case kUpperValue:
        case kMode:
        case kSubmode:
        case kCont:
        case kQslSent:
        case kQslRcvd:
        case kLotwSent:
        case kLotwRcvd:
        case kEqslSent:
        case kEqslRcvd:
            return true;
        default:
            return false;
    }
}

// 20m, 1.25m, 70cm, 2.5mm, submm in any case. Anything else (SAT) stays as written.
bool isBandValue(std::string_view v) {
    if (sameNoCase(v, "submm")) return true;
    std::size_t i = 0;
    while (i < v.size() && ((v[i] >= '0' && v[i] <= '9') || v[i] == '.')) ++i;
    if (i == 0) return false;
    const std::string_view unit = v.substr(i);
    return sameNoCase(unit, "m") || sameNoCase(unit, "cm") || sameNoCase(unit, "mm");
}

// A zone as a plain integer: "05" and " 5" become "5". Other text stays as written.
std::string_view plainNumber(std::string_view v) {
    std::string_view t = trimmed(v);
    if (t.empty()) return v;
    for (char c : t)
        if (c < '0' || c > '9') return v;
    while (t.size() > 1 && t.front() == '0') t.remove_prefix(1);
    return t;
}

bool readCode(std::string_view v, int& code) {
    v = trimmed(v);
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), code);
    return ec == std::errc() && end == v.data() + v.size() && !v.empty();
}

// A field in the converted form. The value must have no line breaks.
void appendField(std::string& out, std::string_view name, std::string_view value,
                 std::string_view type = {}) {
    char tag[64];
    if (name.size() + type.size() + 24 > sizeof tag) {
        out += '<';
        out.append(name);
        out += ':';
        out += std::to_string(value.size());
        if (!type.empty()) {
            out += ':';
            out.append(type);
        }
        out += '>';
    } else {
        char* p = tag;
        *p++ = '<';
        p = std::copy(name.begin(), name.end(), p);
        *p++ = ':';
        p = std::to_chars(p, tag + sizeof tag, value.size()).ptr;
        if (!type.empty()) {
            *p++ = ':';
            p = std::copy(type.begin(), type.end(), p);
        }
        *p++ = '>';
        out.append(tag, static_cast<std::size_t>(p - tag));
    }
    out.append(value);
}

std::string_view numberText(char (&buffer)[12], int n) {
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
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

LineLogWriter::LineLogWriter(std::string& out, LineLogStats& stats, const CountryFile* countryFile,
                             bool headerLine)
    : m_out(out), m_stats(stats), m_countryFile(countryFile) {
    if (headerLine) m_out += lineLogHeader();
}

void LineLogWriter::restart() {
    m_out.clear();
    m_out += lineLogHeader();
    m_stats = LineLogStats{};
}

void LineLogWriter::header(const std::vector<AdiField>& fields) {
    for (const AdiField& f : fields) {
        if (!sameNoCase(f.name, "PROGRAMID")) continue;
        const std::string_view id = trimmed(f.value);
        if (sameNoCase(id, "LoTW")) m_stats.service = QslService::Lotw;
        if (ascii::startsWithNoCase(id, "eQSL.cc")) m_stats.service = QslService::Eqsl;
    }
}

void LineLogWriter::record(const std::vector<AdiField>& fields) {
    const std::size_t n = fields.size();
    m_kinds.resize(n);
    m_values.assign(n, std::string_view());
    m_names.assign(n, std::string_view());
    m_extras.clear();
    int mode = -1;
    int submode = -1;
    bool has[kKinds] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const Kind k = kindOf(fields[i].name);
        m_kinds[i] = k;
        if (k == kMode && mode < 0) mode = static_cast<int>(i);
        if (k == kSubmode && submode < 0) submode = static_cast<int>(i);
        if (k != kOther && !trimmed(fields[i].value).empty()) has[k] = true;
    }

    // MODE as ADIF 3.1 writes it: a submode or import-only mode goes to SUBMODE.
    std::string_view newSubmode;
    if (mode >= 0) {
        const std::string_view written = trimmed(fields[mode].value);
        m_mode.assign(written);
        for (char& c : m_mode) c = toUpper(c);
        const std::string_view to = adifModeOf(m_mode);
        if (!to.empty() && to != m_mode) {
            m_values[mode] = to;
            ++m_stats.modesMoved;
            if (!has[kSubmode]) {
                newSubmode = m_mode;
                if (submode >= 0) {
                    m_values[submode] = m_mode;
                    newSubmode = {};
                }
            }
        }
    }

    // A LoTW report or eQSL download: its QSL fields are the service's confirmations.
    if (m_stats.service != QslService::None) {
        const bool lotw = m_stats.service == QslService::Lotw;
        const Kind to[4] = {lotw ? kLotwSent : kEqslSent, lotw ? kLotwRcvd : kEqslRcvd,
                            lotw ? kLotwSDate : kEqslSDate, lotw ? kLotwRDate : kEqslRDate};
        bool moved = false;
        for (std::size_t i = 0; i < n; ++i) {
            const int from = m_kinds[i] - kQslSent;
            if (from < 0 || from > 3 || has[to[from]]) continue;
            m_names[i] = kNames[to[from]];
            m_kinds[i] = static_cast<std::uint8_t>(to[from]);
            moved = moved || m_kinds[i] == to[1];
        }
        bool sent = has[to[0]];
        for (std::size_t i = 0; i < n && !sent; ++i)
            sent = m_kinds[i] == to[0] && !trimmed(fields[i].value).empty();
        if (!sent) m_extras.push_back({kNames[to[0]], "Y"});
        if (moved) ++m_stats.serviceQsls;
    }

    // A logger that writes only FREQ (xlog does): the band the counters test, from it.
    if (!has[kBand]) {
        int band = -1;
        std::string_view fromFreq;
        for (std::size_t i = 0; i < n; ++i) {
            if (m_kinds[i] == kBand && band < 0) band = static_cast<int>(i);
            if (fromFreq.empty() && m_kinds[i] == kOther && sameNoCase(fields[i].name, "FREQ"))
                fromFreq = adifBandOf(fields[i].value);
        }
        if (!fromFreq.empty()) {
            if (band >= 0) {
                m_values[band] = fromFreq;
            } else {
                m_extras.push_back({kNames[kBand], fromFreq});
            }
            ++m_stats.bandsFilled;
        }
    }

    if (!(m_countryFile ? fill(fields) : hasEntity(fields))) ++m_stats.withoutEntity;

    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t k = m_kinds[i];
        const std::string_view value = m_values[i].data() ? m_values[i] : fields[i].value;
        if (!m_names[i].empty()) {
            writeField(m_names[i], value, k);
        } else if (k != kOther && k != kUpperValue) {
            writeField(kNames[k], value, k);
        } else {
            // Upper-cased in place once written.
            const std::size_t at = m_out.size() + 1;
            writeField(fields[i].name, value, k);
            for (std::size_t p = at; p < at + fields[i].name.size(); ++p) m_out[p] = toUpper(m_out[p]);
        }
        if (static_cast<int>(i) == mode && !newSubmode.empty())
            writeField(kNames[kSubmode], newSubmode, kSubmode);
    }
    for (const Extra& e : m_extras) writeField(e.name, e.value, kOther);
    m_out.append("<EOR>\r\n", 7);
    ++m_stats.records;
}

bool LineLogWriter::hasEntity(const std::vector<AdiField>& fields) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        int code = 0;
        if (m_kinds[i] == kDxcc) return readCode(fields[i].value, code) && code != 0;
    }
    return false;
}

bool LineLogWriter::fill(const std::vector<AdiField>& fields) {
    std::string_view call;
    int dxcc = -1;
    int cont = -1;
    int cqz = -1;
    int ituz = -1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int k = m_kinds[i];
        int* slot = k == kDxcc ? &dxcc : k == kCont ? &cont : k == kCqz ? &cqz : k == kItuz ? &ituz
                                                                                 : nullptr;
        // The first field with a value stands for the record; else the first empty one.
        if (slot && (*slot < 0 || (trimmed(fields[*slot].value).empty() &&
                                   !trimmed(fields[i].value).empty())))
            *slot = static_cast<int>(i);
        if (k == kCall && call.empty()) call = fields[i].value;
    }
    auto stored = [&](int i) { return i >= 0 && !trimmed(fields[i].value).empty(); };
    const bool haveDxcc = stored(dxcc);
    int code = 0;
    const bool usable = haveDxcc && readCode(fields[dxcc].value, code) && code != 0;
    if (haveDxcc && stored(cont) && stored(cqz) && stored(ituz)) return usable;

    CountryMatch match;
    const bool found = m_countryFile->lookup(call, match) == CallLookup::Found;
    if (haveDxcc) {
        // The callsign's entry when it names the stored entity, else that entity's own row.
        if (!usable) return false;
        if (!found || match.dxcc != code) {
            const CountryEntity* row = m_countryFile->entity(code);
            if (!row) return true;
            match = CountryMatch{row, row->dxcc, row->continent, row->cqZone, row->ituZone};
        }
    } else if (!found) {
        return false;
    }

    // An empty field takes the value where it stands; a missing one goes at the end.
    auto put = [&](int at, Kind kind, std::string_view value) {
        if (value.empty()) return false;
        if (at >= 0) {
            m_values[at] = value;
        } else {
            m_extras.push_back({kNames[kind], value});
        }
        return true;
    };
    if (!haveDxcc && put(dxcc, kDxcc, numberText(m_numbers[0], match.dxcc)))
        ++m_stats.entitiesFilled;
    if (!stored(cont) && put(cont, kCont, match.continent)) ++m_stats.continentsFilled;
    if (!stored(cqz) && match.cqZone > 0 && put(cqz, kCqz, numberText(m_numbers[1], match.cqZone)))
        ++m_stats.cqZonesFilled;
    if (!stored(ituz) && match.ituZone > 0 &&
        put(ituz, kItuz, numberText(m_numbers[2], match.ituZone)))
        ++m_stats.ituZonesFilled;
    return haveDxcc || match.dxcc != 0;
}

void LineLogWriter::writeField(std::string_view name, std::string_view value, std::uint8_t kind) {
    // Line breaks become blanks so that the record stays on one line.
    bool lineBreak = false;
    for (char c : value) lineBreak |= c == '\r' || c == '\n';
    if (lineBreak) {
        m_scratch.clear();
        for (std::size_t i = 0; i < value.size(); ++i) {
            const char c = value[i];
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
                m_scratch += ' ';
                ++m_stats.lineBreaks;
            } else {
                m_scratch += c;
            }
        }
        value = m_scratch;
    }
    if (kind == kCqz || kind == kItuz) value = plainNumber(value);
    appendField(m_out, name, value, kind == kQsoDate ? "D" : "");
    char* const start = m_out.data() + m_out.size() - value.size();
    if (kind == kBand) {
        if (isBandValue(value))
            for (char* p = start; p != m_out.data() + m_out.size(); ++p) *p = toLower(*p);
    } else if (upperCaseValue(kind)) {
        for (char* p = start; p != m_out.data() + m_out.size(); ++p) *p = toUpper(*p);
    }
}

std::string lineLogText(const std::vector<AdiRecord>& records, LineLogStats* stats) {
    LineLogStats local;
    std::string out;
    LineLogWriter writer(out, stats ? *stats : local);
    for (const AdiRecord& r : records) writer.record(r.fields);
    return out;
}

}  // namespace tallyrig
