#include "convert/line_log.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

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

// The kinds by a hash of their name's words: one slot each, as the constructor checks,
// so that a name is compared with one kind's name at most.
constexpr std::size_t kindSlot(const NameWords& w) {
    return static_cast<std::size_t>(((w.lo + w.hi * 3) * 0x07ECBB9EE255C73Dull) >> 59);
}

struct KindSlots {
    std::uint8_t kinds[32] = {};  // kOther where no kind has the slot
    bool oneEach = true;
    constexpr KindSlots() {
        for (int k = kCall; k <= kKinds; ++k) {
            std::uint8_t& slot = kinds[kindSlot(kKindWords.words[k])];
            oneEach = oneEach && slot == kOther;
            slot = static_cast<std::uint8_t>(k == kKinds ? kUpperValue : k);
        }
    }
};
constexpr KindSlots kKindSlots;
static_assert(kKindSlots.oneEach, "two kinds share a slot: pick another multiplier");

std::uint64_t loadWord(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

std::uint64_t loadHalf(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// wordsOf for a name of 3 to 13 bytes met at run time: a few loads, no loop; the loads
// that overlap hold the same bytes, so or-ing them is exact.
NameWords wordsOfName(std::string_view name) {
    if constexpr (std::endian::native != std::endian::little) return wordsOf(name);
    const char* p = name.data();
    const std::size_t n = name.size();
    NameWords w;
    if (n > 8) {
        w.lo = loadWord(p);
        w.hi = loadWord(p + n - 8) >> (8 * (16 - n));
    } else if (n >= 4) {
        w.lo = loadHalf(p) | loadHalf(p + n - 4) << (8 * (n - 4));
    } else {
        for (std::size_t i = 0; i < n; ++i) w.lo |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    w.lo &= 0xDFDFDFDFDFDFDFDFull;
    w.hi &= 0xDFDFDFDFDFDFDFDFull;
    return w;
}

Kind kindOf(std::string_view name) {
    if (name.size() < 3 || name.size() > 13) return kOther;
    const NameWords w = wordsOfName(name);
    const std::uint8_t k = kKindSlots.kinds[kindSlot(w)];
    const int words = k == kUpperValue ? int{kKinds} : int{k};
    const std::size_t size = k == kUpperValue ? 9 : kNames[k].size();
    return k != kOther && size == name.size() && kKindWords.words[words] == w ? static_cast<Kind>(k)
                                                                               : kOther;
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

// The bytes of a word with their ASCII letters upper-cased. No carry crosses from one
// byte to the next, so that a name is upper-cased eight bytes at a time.
constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t upperWord(std::uint64_t w) {
    const std::uint64_t low7 = w & (0x7F * kEachByte);
    const std::uint64_t fromA = low7 + (0x80 - 'a') * kEachByte;      // high bit: at least 'a'
    const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kEachByte;  // high bit: past 'z'
    const std::uint64_t lower = fromA & ~pastZ & ~w & (0x80 * kEachByte);
    return w ^ (lower >> 2);
}
static_assert(upperWord(0x7A615A41607B40E1ull) == 0x5A415A41607B40E1ull);

// Copies name to p upper-cased; returns the end.
char* putUpper(char* p, std::string_view name) {
    const std::size_t n = name.size();
    if (n < 4) {
        for (char c : name) *p++ = toUpper(c);
        return p;
    }
    if (n < 8) {
        // The first four bytes and the last four, which overlap for fewer than eight.
        const auto head = static_cast<std::uint32_t>(upperWord(loadHalf(name.data())));
        const auto tail = static_cast<std::uint32_t>(upperWord(loadHalf(name.data() + n - 4)));
        std::memcpy(p, &head, 4);
        std::memcpy(p + n - 4, &tail, 4);
        return p + n;
    }
    std::uint64_t w = 0;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(&w, name.data() + i, 8);
        w = upperWord(w);
        std::memcpy(p + i, &w, 8);
    }
    // The last eight bytes again, which covers a tail shorter than a word.
    std::memcpy(&w, name.data() + n - 8, 8);
    w = upperWord(w);
    std::memcpy(p + n - 8, &w, 8);
    return p + n;
}

// Whether a word has a CR or LF byte: exact, as no carry crosses from one byte to the next.
constexpr bool hasLineBreak(std::uint64_t w) {
    constexpr std::uint64_t kLow7 = 0x7F * kEachByte;
    const std::uint64_t cr = w ^ ('\r' * kEachByte);
    const std::uint64_t lf = w ^ ('\n' * kEachByte);
    const std::uint64_t crZero = ~(((cr & kLow7) + kLow7) | cr);
    const std::uint64_t lfZero = ~(((lf & kLow7) + kLow7) | lf);
    return ((crZero | lfZero) & (0x80 * kEachByte)) != 0;
}
static_assert(hasLineBreak(0x4141410D41414141ull) && hasLineBreak(0x0A) &&
              !hasLineBreak(0x8D8A8D8A0B0C0E09ull));

// Whether a value holds a CR or LF, read a word at a time (values are read for every
// field); the loads that overlap read the same bytes twice.
[[gnu::always_inline]] inline bool hasLineBreak(std::string_view v) {
    const char* p = v.data();
    const std::size_t n = v.size();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            if (hasLineBreak(loadWord(p + i))) return true;
        return hasLineBreak(loadWord(p + n - 8));
    }
    if (n >= 4) return hasLineBreak(loadHalf(p) | loadHalf(p + n - 4) << 32);
    if (n == 0) return false;
    // One to three bytes: the first, the middle and the last are all of them.
    auto lineBreak = [](char c) { return c == '\r' || c == '\n'; };
    return lineBreak(p[0]) || lineBreak(p[n / 2]) || lineBreak(p[n - 1]);
}

// Copies n bytes from s to p, most of them short: a few loads and stores that never reach
// past either end (those that overlap write the same bytes twice), not a call.
[[gnu::always_inline]] inline void copyBytes(char* p, const char* s, std::size_t n) {
    if (n > 16) {
        std::memcpy(p, s, n);
    } else if (n >= 8) {
        const std::uint64_t head = loadWord(s);
        const std::uint64_t tail = loadWord(s + n - 8);
        std::memcpy(p, &head, 8);
        std::memcpy(p + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + n - 4, 4);
        std::memcpy(p, &head, 4);
        std::memcpy(p + n - 4, &tail, 4);
    } else if (n > 0) {
        p[0] = s[0];
        p[n / 2] = s[n / 2];
        p[n - 1] = s[n - 1];
    }
}

// The most a field takes beyond its name and value: "<", ":", the length, ":D", ">".
constexpr std::size_t kTagRoom = 4 + std::numeric_limits<std::size_t>::digits10 + 1 + 2;

// A field in the converted form at p, which has room for it; returns the end. The value
// must have no line breaks.
[[gnu::always_inline]] inline char* putField(char* p, std::string_view name, std::string_view value, std::string_view type,
               bool upperName) {
    *p++ = '<';
    if (upperName) {
        p = putUpper(p, name);
    } else {
        copyBytes(p, name.data(), name.size());
        p += name.size();
    }
    *p++ = ':';
    p = std::to_chars(p, p + std::numeric_limits<std::size_t>::digits10 + 1, value.size()).ptr;
    if (!type.empty()) {
        *p++ = ':';
        std::memcpy(p, type.data(), type.size());
        p += type.size();
    }
    *p++ = '>';
    copyBytes(p, value.data(), value.size());
    return p + value.size();
}

void appendField(std::string& out, std::string_view name, std::string_view value) {
    const std::size_t at = out.size();
    out.resize(at + name.size() + value.size() + kTagRoom);
    char* const end = putField(out.data() + at, name, value, {}, false);
    out.resize(static_cast<std::size_t>(end - out.data()));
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
        // A log holds a few modes over and over: the last one looked up is kept.
        if (m_mode != m_modeLookedUp) {
            m_modeLookedUp = m_mode;
            m_modeFound = adifModeOf(m_mode);
        }
        const std::string_view to = m_modeFound;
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

    // Each field's name and value as written, and room for the whole record, so that the
    // record is written at a pointer with no check of the room field by field.
    std::size_t room = sizeof "<EOR>\r\n" - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t k = m_kinds[i];
        if (!m_values[i].data()) m_values[i] = fields[i].value;
        if (m_names[i].empty()) m_names[i] = k != kOther && k != kUpperValue ? kNames[k] : fields[i].name;
        room += m_names[i].size() + m_values[i].size() + kTagRoom;
    }
    if (!newSubmode.empty()) room += kNames[kSubmode].size() + newSubmode.size() + kTagRoom;
    for (const Extra& e : m_extras) room += e.name.size() + e.value.size() + kTagRoom;

    const std::size_t at = m_out.size();
    m_out.resize(at + room);
    char* p = m_out.data() + at;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t k = m_kinds[i];
        // The names of other fields are written as given, upper-cased.
        p = writeField(p, m_names[i], m_values[i], k, m_names[i].data() == fields[i].name.data());
        if (static_cast<int>(i) == mode && !newSubmode.empty())
            p = writeField(p, kNames[kSubmode], newSubmode, kSubmode, false);
    }
    for (const Extra& e : m_extras) p = writeField(p, e.name, e.value, kOther, false);
    std::memcpy(p, "<EOR>\r\n", 7);
    p += 7;
    m_out.resize(static_cast<std::size_t>(p - m_out.data()));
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

char* LineLogWriter::writeField(char* p, std::string_view name, std::string_view value,
                                std::uint8_t kind, bool upperName) {
    // Line breaks become blanks so that the record stays on one line.
    if (hasLineBreak(value)) {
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
    char* const end = putField(p, name, value, kind == kQsoDate ? "D" : "", upperName);
    char* const start = end - value.size();
    if (kind == kBand) {
        if (isBandValue(value))
            for (char* c = start; c != end; ++c) *c = toLower(*c);
    } else if (upperCaseValue(kind)) {
        for (char* c = start; c != end; ++c) *c = toUpper(*c);
    }
    return end;
}

std::string lineLogText(const std::vector<AdiRecord>& records, LineLogStats* stats) {
    LineLogStats local;
    std::string out;
    LineLogWriter writer(out, stats ? *stats : local);
    for (const AdiRecord& r : records) writer.record(r.fields);
    return out;
}

}  // namespace tallyrig
