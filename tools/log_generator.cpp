#include "tools/log_generator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tallyrig {

std::uint64_t SplitMix64::next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t SplitMix64::below(std::uint64_t n) {
    // Multiply-shift instead of %: no bias worth the name and no division.
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
}

namespace {

constexpr std::int64_t kMaxRecords = 100'000'000;
constexpr std::int64_t kMaxCallsigns = 10'000'000;
constexpr std::int64_t kMaxLineSize = 1 << 20;

struct Entity {
    int code;
    std::string_view prefixes;  // '|'-separated
    std::string_view cont;
    int zoneLo, zoneHi;
    int ituz;
    std::string_view iota;  // '|'-separated references of its islands, or empty
    int weight;
};

// Current entities. Codes 1..9 are written with one length digit, 10..99 with two, so
// every DXCC length and every zone length turns up.
constexpr std::array kEntities = {
    Entity{291, "K|W|N|AA|KD|WB", "NA", 3, 5, 7, "", 120},
    Entity{110, "KH6|NH6|WH6", "OC", 31, 31, 61, "OC-019|OC-020", 8},
    Entity{6, "KL7|AL7|NL7", "NA", 1, 1, 1, "NA-041|NA-059", 6},
    Entity{1, "VE|VA", "NA", 1, 5, 4, "NA-027", 30},
    Entity{3, "YA", "AS", 21, 21, 40, "", 1},
    Entity{5, "OH0", "EU", 15, 15, 18, "EU-002", 3},
    Entity{7, "ZA", "EU", 15, 15, 28, "", 2},
    Entity{9, "KH8", "OC", 32, 32, 62, "OC-045", 1},
    Entity{11, "VU4", "AS", 26, 26, 49, "AS-001", 1},
    Entity{12, "VP2E", "NA", 8, 8, 11, "NA-022", 1},
    Entity{13, "KC4|CE9", "AN", 12, 13, 67, "AN-010|AN-016", 1},
    Entity{14, "EK", "AS", 21, 21, 29, "", 2},
    Entity{15, "UA9|RA9|UA0", "AS", 16, 19, 30, "", 10},
    Entity{21, "EA6", "EU", 14, 14, 37, "EU-004", 3},
    Entity{27, "EW", "EU", 16, 16, 29, "", 3},
    Entity{29, "EA8", "AF", 33, 33, 36, "AF-004", 4},
    Entity{32, "EA9", "AF", 33, 33, 37, "", 1},
    Entity{50, "XE", "NA", 6, 6, 10, "", 6},
    Entity{54, "UA|RA|RU", "EU", 16, 16, 29, "", 25},
    Entity{70, "CO|CM", "NA", 8, 8, 11, "NA-015", 3},
    Entity{100, "LU", "SA", 13, 13, 14, "", 6},
    Entity{108, "PY|PU", "SA", 11, 11, 15, "SA-008", 8},
    Entity{150, "VK", "OC", 29, 30, 59, "OC-001|OC-006", 8},
    Entity{170, "ZL", "OC", 32, 32, 60, "OC-036|OC-134", 4},
    Entity{202, "KP4|NP4", "NA", 8, 8, 11, "NA-099", 3},
    Entity{206, "OE", "EU", 15, 15, 28, "", 8},
    Entity{209, "ON", "EU", 14, 14, 27, "", 8},
    Entity{221, "OZ", "EU", 14, 14, 18, "EU-029|EU-030", 6},
    Entity{223, "G|M|2E", "EU", 14, 14, 27, "EU-005|EU-011", 25},
    Entity{224, "OH", "EU", 15, 15, 18, "", 7},
    Entity{227, "F", "EU", 14, 14, 27, "EU-064", 20},
    Entity{230, "DL|DK|DJ|DO", "EU", 14, 14, 28, "EU-042|EU-057", 35},
    Entity{236, "SV", "EU", 20, 20, 28, "EU-015", 4},
    Entity{245, "EI", "EU", 14, 14, 27, "EU-115", 5},
    Entity{248, "I|IK|IZ", "EU", 15, 15, 28, "EU-025", 20},
    Entity{263, "PA|PD", "EU", 14, 14, 27, "EU-038", 10},
    Entity{266, "LA", "EU", 14, 14, 18, "EU-036", 5},
    Entity{269, "SP|SQ", "EU", 15, 15, 28, "", 12},
    Entity{279, "GM|MM", "EU", 14, 14, 27, "EU-008|EU-010", 5},
    Entity{281, "EA|EC", "EU", 14, 14, 37, "", 18},
    Entity{284, "SM|SA", "EU", 14, 14, 18, "EU-037", 8},
    Entity{287, "HB9", "EU", 14, 14, 28, "", 6},
    Entity{288, "UR|UT", "EU", 16, 16, 29, "", 10},
    Entity{318, "BY|BG", "AS", 23, 24, 44, "", 6},
    Entity{339, "JA|JH|JR|JE", "AS", 25, 25, 45, "AS-007|AS-117", 30},
    Entity{390, "TA", "AS", 20, 20, 39, "", 3},
    Entity{462, "ZS", "AF", 38, 38, 57, "", 4},
    Entity{497, "9A", "EU", 15, 15, 28, "EU-016", 5},
    Entity{503, "OK|OL", "EU", 15, 15, 28, "", 10},
    Entity{522, "Z6", "EU", 15, 15, 28, "", 1},
};

// Deleted entities, worked before they were deleted.
constexpr std::array kDeleted = {
    Entity{81, "DL", "EU", 14, 14, 28, "", 1},
    Entity{229, "Y2|DM", "EU", 14, 14, 28, "", 3},
    Entity{488, "ZS9", "AF", 38, 38, 57, "", 1},
    Entity{493, "ZS0", "AF", 38, 38, 57, "AF-071", 1},
    Entity{154, "KR6", "AS", 25, 25, 45, "AS-017", 1},
    Entity{178, "AC3", "AS", 22, 22, 41, "", 1},
    Entity{8, "VQ9", "AF", 39, 39, 53, "AF-025", 1},
    Entity{23, "VQ9", "AF", 39, 39, 53, "", 1},
    Entity{93, "FR7", "AF", 39, 39, 53, "", 1},
};

template <std::size_t N>
const Entity& pickEntity(const std::array<Entity, N>& table, SplitMix64& rng) {
    int total = 0;
    for (const Entity& e : table) total += e.weight;
    int w = static_cast<int>(rng.below(static_cast<std::uint64_t>(total)));
    for (const Entity& e : table) {
        if (w < e.weight) return e;
        w -= e.weight;
    }
    return table.back();
}

/// The i-th of the '|'-separated parts of list, counting round.
std::string_view part(std::string_view list, std::uint64_t i) {
    std::size_t parts = 1;
    for (char c : list) parts += c == '|';
    std::size_t want = i % parts;
    std::size_t start = 0;
    while (want-- > 0) start = list.find('|', start) + 1;
    std::size_t end = list.find('|', start);
    return list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

struct Band {
    std::string_view name;
    int kHzLo, kHzHi;
    int weight;
    int fromYear;
};

// "20M" is how a careless export writes 20m; no counted band accepts it.
constexpr std::array kBands = {
    Band{"160m", 1810, 1990, 30, 1970},   Band{"80m", 3500, 3800, 80, 1970},
    Band{"60m", 5351, 5366, 15, 2010},    Band{"40m", 7000, 7200, 150, 1970},
    Band{"30m", 10100, 10150, 50, 1980},  Band{"20m", 14000, 14350, 220, 1970},
    Band{"20M", 14000, 14350, 6, 1970},   Band{"17m", 18068, 18168, 60, 1980},
    Band{"15m", 21000, 21450, 100, 1970}, Band{"12m", 24890, 24990, 40, 1980},
    Band{"10m", 28000, 29700, 90, 1970},  Band{"6m", 50000, 50500, 40, 1970},
    Band{"2m", 144000, 146000, 25, 1970}, Band{"70cm", 430000, 440000, 8, 1970},
};

struct Mode {
    std::string_view mode;
    std::string_view submode;  // empty: no SUBMODE field
    int fromYear;
    std::array<int, 4> weight;  // before 1980, 1980..1999, 2000..2016, from 2017
    bool phone;
};

// Every mode group of every counter, plus modes none of them count.
constexpr std::array kModes = {
    Mode{"CW", "", 1970, {45, 35, 25, 15}, false},
    Mode{"SSB", "", 1970, {33, 40, 30, 12}, true},
    Mode{"SSB", "USB", 1990, {0, 3, 4, 2}, true},
    Mode{"SSB", "LSB", 1990, {0, 2, 3, 1}, true},
    Mode{"USB", "", 1970, {2, 2, 2, 1}, true},
    Mode{"AM", "", 1970, {10, 2, 1, 1}, true},
    Mode{"FM", "", 1970, {3, 5, 4, 3}, true},
    Mode{"RTTY", "", 1970, {7, 8, 6, 3}, false},
    Mode{"PSK", "PSK31", 1998, {0, 5, 8, 2}, false},
    Mode{"PSK31", "", 1998, {0, 1, 2, 0}, false},
    Mode{"JT65", "JT65A", 2005, {0, 0, 8, 2}, false},
    Mode{"JT9", "", 2012, {0, 0, 4, 1}, false},
    Mode{"FT8", "", 2017, {0, 0, 0, 45}, false},
    Mode{"MFSK", "FT4", 2019, {0, 0, 0, 8}, false},
    Mode{"MFSK", "Q65", 2021, {0, 0, 0, 1}, false},
    Mode{"FT4", "", 2019, {0, 0, 0, 1}, false},
};

struct County {
    std::string_view text;
    int entity;
};

// Pairs whose text is the beginning of another (TX,Harris / TX,Harrison) count apart.
constexpr std::array kCounties = {
    County{"MA,Middlesex", 291},   County{"MA,Essex", 291},
    County{"TX,Harris", 291},      County{"TX,Harrison", 291},
    County{"VA,Frederick", 291},   County{"VA,Fredericksburg", 291},
    County{"CA,Inyo", 291},        County{"IA,Ida", 291},
    County{"CA,Los Angeles", 291}, County{"CA,San Bernardino", 291},
    County{"OH,Franklin", 291},    County{"FL,Miami-Dade", 291},
    County{"NY,Kings", 291},       County{"WA,King", 291},
    County{"CO,Denver", 291},      County{"IL,Cook", 291},
    County{"HI,Honolulu", 110},    County{"HI,Maui", 110},
    County{"HI,Hawaii", 110},      County{"HI,Kauai", 110},
    County{"AK,Anchorage", 6},     County{"AK,Fairbanks North Star", 6},
    County{"AK,Juneau", 6},        County{"AK,Kenai Peninsula", 6},
};

constexpr std::array<std::string_view, 20> kOtherIota = {
    "EU-005", "EU-001", "EU-042", "NA-046", "NA-110", "OC-001", "OC-004",
    "AS-007", "AS-117", "AF-004", "AF-014", "SA-008", "SA-009", "AN-010",
    "EU-010", "EU-116", "NA-005", "OC-009", "AS-024", "AF-017",
};

struct Op {
    std::string_view name;
    int weight;
};

// Two operators differ in letter case only; Q1AB is listed after QQ1ABC, which holds
// it; QA1XYZ/PORT needs two length digits.
constexpr std::array kOperators = {
    Op{"QA1ABC", 40}, Op{"QA1XYZ", 22}, Op{"qa1abc", 5},
    Op{"QQ1ABC", 12}, Op{"Q1AB", 9},    Op{"QA1XYZ/PORT", 12},
};

constexpr std::array<std::string_view, 8> kSatellites = {
    "AO-7", "AO-10", "AO-40", "SO-50", "FO-29", "RS-44", "QO-100", "IO-86",
};

// Comments that quote tags: a literal counts wherever it stands in the line.
constexpr std::array<std::string_view, 10> kComments = {
    "tnx fer qso",
    "sked again on <MODE:2>CW next week",
    "says <QSL_RCVD:1>Y on his page",
    "worked him before on <BAND:3>40m",
    "op was <OPERATOR:4>QX9Z at the club",
    "logged from paper, <MODE:3>SSB",
    "asked for <LOTW_QSL_RCVD:1>Y",
    "first <PROP_MODE:3>SAT try",
    "heard <CALL:5>QX1QX calling too",
    "qsl via buro",
};

constexpr std::array<std::string_view, 24> kFiller = {
    "rig",    "dipole", "vertical", "yagi", "loop",   "weather", "nice",     "signal",
    "strong", "fading", "qsb",      "qrm",  "thanks", "contest", "portable", "battery",
    "solar",  "flux",   "greyline", "path", "long",   "short",   "skip",     "pileup",
};

constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2026;

/// Relative number of QSOs in a year: a slow start, a steady middle, a busy present.
int yearWeight(int year) {
    return year < 1990 ? 2 : year < 2010 ? 5 : 12;
}

int totalYearWeight() {
    int sum = 0;
    for (int y = kFirstYear; y <= kLastYear; ++y) sum += yearWeight(y);
    return sum;
}

int eraOf(int year) {
    return year < 1980 ? 0 : year < 2000 ? 1 : year < 2017 ? 2 : 3;
}

void appendNumber(std::string& out, std::int64_t n) {
    char buf[24];
    int len = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
    out.append(buf, static_cast<std::size_t>(len));
}

void appendDigits(std::string& out, int n, int width) {
    char buf[16];
    int len = std::snprintf(buf, sizeof buf, "%0*d", width, n);
    out.append(buf, static_cast<std::size_t>(len));
}

/// Appends "<NAME:len>value " as the logger writes a field.
void field(std::string& line, std::string_view name, std::string_view value) {
    line += '<';
    line += name;
    line += ':';
    appendNumber(line, static_cast<std::int64_t>(value.size()));
    line += '>';
    line += value;
    line += ' ';
}

/// Bijective base 26 from "AAA" on: distinct numbers give distinct suffixes.
std::string suffixOf(std::uint64_t k) {
    std::uint64_t n = k + 703;  // 703 is "AAA"
    std::string s;
    while (n > 0) {
        --n;
        s.insert(s.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return s;
}

struct Call {
    std::string text;
    const Entity* entity;
};

/// A callsign of prefix: the call area digit unless the prefix holds one, then suffix.
std::string makeCall(std::string_view prefix, std::uint64_t digit, std::string_view suffix) {
    std::string text(prefix);
    if (text.find_first_of("0123456789", 1) == std::string::npos)
        text += static_cast<char>('0' + digit % 10);
    text += suffix;
    return text;
}

/// Pool callsign k: its entity and digit come from k alone, so the same k is always the
/// same station.
Call poolCall(std::uint64_t seed, std::uint64_t k) {
    SplitMix64 r(seed ^ (k * 0xD1B54A32D192ED03ull));
    const Entity& e = pickEntity(kEntities, r);
    std::string_view prefix = part(e.prefixes, r.next());
    return {makeCall(prefix, r.next(), suffixOf(k)), &e};
}

struct Date {
    int year, month, day;
};

/// Record i of n falls on a date that grows with i, denser in busy years. Integer
/// arithmetic only, so that no compiler's floating-point choices can move a date.
Date dateOf(std::int64_t i, std::int64_t n, SplitMix64& rng) {
    static const int kTotal = totalYearWeight();
    using Wide = unsigned __int128;
    const Wide span = static_cast<Wide>(n > 0 ? n : 1) * 1000;
    Wide w = (static_cast<Wide>(i) * 1000 + rng.below(1000)) * static_cast<Wide>(kTotal);
    int year = kFirstYear;
    while (year < kLastYear && w >= yearWeight(year) * span) {
        w -= yearWeight(year) * span;
        ++year;
    }
    int dayOfYear = static_cast<int>(w * 365 / (yearWeight(year) * span));
    if (dayOfYear > 364) dayOfYear = 364;
    int month = 0;
    while (dayOfYear >= kMonthDays[month]) dayOfYear -= kMonthDays[month++];
    return {year, month + 1, dayOfYear + 1};
}

const Mode& pickMode(int year, SplitMix64& rng) {
    int era = eraOf(year);
    int total = 0;
    for (const Mode& m : kModes)
        if (year >= m.fromYear) total += m.weight[era];
    int w = static_cast<int>(rng.below(static_cast<std::uint64_t>(total)));
    for (const Mode& m : kModes) {
        if (year < m.fromYear) continue;
        if (w < m.weight[era]) return m;
        w -= m.weight[era];
    }
    return kModes[0];
}

const Band& pickBand(int year, SplitMix64& rng) {
    int total = 0;
    for (const Band& b : kBands)
        if (year >= b.fromYear) total += b.weight;
    int w = static_cast<int>(rng.below(static_cast<std::uint64_t>(total)));
    for (const Band& b : kBands) {
        if (year < b.fromYear) continue;
        if (w < b.weight) return b;
        w -= b.weight;
    }
    return kBands[0];
}

const Band& bandNamed(std::string_view name) {
    for (const Band& b : kBands)
        if (b.name == name) return b;
    return kBands[0];
}

void appendFreq(std::string& line, const Band& band, SplitMix64& rng) {
    int kHz = band.kHzLo + static_cast<int>(rng.below(band.kHzHi - band.kHzLo + 1));
    std::string f;
    appendNumber(f, kHz / 1000);
    f += '.';
    appendDigits(f, kHz % 1000, 3);
    field(line, "FREQ", f);
}

/// The credit list of a confirmed QSO, in the logger's style or in ADIF's, sometimes
/// long enough to need three length digits (which no reader accepts).
std::string creditList(const Mode& mode, std::string_view band, bool sat, SplitMix64& rng) {
    std::string list;
    auto add = [&list](std::string_view credit) {
        if (!list.empty()) list += ',';
        list += credit;
    };
    std::uint64_t style = rng.below(100);
    if (style < 10) {
        add(rng.chance(500) ? "DXCC" : "WAC");  // one length digit
        return list;
    }
    if (style < 25) {
        add("DXCC");
        add("DXCC_BAND");
        add("DXCC_MODE");
        if (rng.chance(400)) add("WAC");
        return list;
    }
    add("DXCC_MIXED");
    if (mode.mode == "CW")
        add("DXCC_CW");
    else if (mode.mode == "SSB" || mode.mode == "FM")
        add("DXCC_PHONE");
    else if (!mode.phone && mode.mode != "CW")
        add("DXCC_DIGITAL");
    if (sat) add(rng.chance(500) ? "DXCC_SATELLITE" : "DXCC_SAT");
    if (band != "20M" && band != "2m" && band != "70cm" && band != "60m") {
        std::string b = "DXCC_";
        b += band;
        add(b);
    }
    if (rng.chance(150)) add("QSL_IOTA");  // the wrong list for IOTA: grants nothing
    if (style >= 97) {
        add("WAC:card&lotw");
        add("WAS:card&lotw");
        add("WAZ:card");
        add("WPX:card");
        add("IOTA:card");
        add("USACA:card");
        add("VUCC:lotw");
        add("DXCC_MODE:card&lotw");
    }
    return list;
}

/// What one record is about, decided before any field is written.
struct Qso {
    Date date;
    Call call;
    bool maritime = false;  // "<DXCC:1>0"
    bool noDxcc = false;
    const Mode* mode = nullptr;
    const Band* band = nullptr;  // gives the frequency
    std::string_view bandText;
    bool sat = false;
    bool island = false;
    bool county = false;
    std::int64_t ownCode = 0;  // > 0: the DXCC code written, whatever the entity
};

Qso pickQso(const LogOptions& options, std::int64_t i, SplitMix64& rng) {
    Qso q;
    // A few late entries from an old paper log break the date order.
    q.date = rng.chance(15) ? dateOf(static_cast<std::int64_t>(rng.below(options.records)),
                                     options.records, rng)
                            : dateOf(i, options.records, rng);

    const std::uint64_t pool = static_cast<std::uint64_t>(options.callsigns);
    const std::uint64_t regulars = pool / 50 + 1;
    q.call = poolCall(options.seed, rng.chance(300) ? rng.below(regulars) : rng.below(pool));
    const std::uint64_t kind = rng.below(1000);
    if (q.date.year < 1991 && kind < 60) {
        const Entity& e = pickEntity(kDeleted, rng);
        q.call.text = makeCall(part(e.prefixes, rng.next()), rng.next(), suffixOf(rng.below(400)));
        q.call.entity = &e;
    } else if (kind < 75) {
        const Entity& abroad = pickEntity(kEntities, rng);
        q.call.text = std::string(part(abroad.prefixes, rng.next())) + "/" + q.call.text;
        q.call.entity = &abroad;
    } else if (kind < 87) {
        q.call.text += "/P";  // holds the home call: two entries for the callsign count
    } else if (kind < 89) {
        for (char& c : q.call.text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (kind < 101) {
        q.call.text += "/MM";
        q.maritime = true;
    } else if (kind < 109) {
        q.noDxcc = true;
    }

    q.mode = &pickMode(q.date.year, rng);
    q.sat = q.date.year >= 1975 && rng.chance(20);
    q.band = &pickBand(q.date.year, rng);
    q.bandText = q.band->name;
    if (q.sat) {
        const std::uint64_t b = rng.below(100);
        q.bandText = b < 40 ? "SAT" : b < 70 ? "2m" : b < 90 ? "70cm" : "10m";
        q.band = &bandNamed(q.bandText == "SAT" ? "2m" : q.bandText);
    }
    if (options.distinctDxcc) {
        q.ownCode = i + 1;
        q.maritime = false;
        q.noDxcc = false;
    }
    return q;
}

/// CALL, date and time, band, frequency, mode and reports, satellite.
void writeContact(std::string& line, const Qso& q, SplitMix64& rng) {
    if (!rng.chance(3)) field(line, "CALL", q.call.text);

    std::string d;
    appendDigits(d, q.date.year, 4);
    appendDigits(d, q.date.month, 2);
    appendDigits(d, q.date.day, 2);
    const std::uint64_t dateForm = rng.below(1000);
    if (dateForm < 5) {
        field(line, "QSO_DATE", d);  // without the type indicator: no year is read
    } else if (dateForm >= 10) {
        line += "<QSO_DATE:8:D>";
        line += d;
        line += ' ';
    }
    std::string t;
    appendDigits(t, static_cast<int>(rng.below(24)), 2);
    appendDigits(t, static_cast<int>(rng.below(60)), 2);
    appendDigits(t, static_cast<int>(rng.below(60)), 2);
    field(line, "TIME_ON", t);

    if (!rng.chance(5)) field(line, "BAND", q.bandText);
    appendFreq(line, *q.band, rng);
    const Mode& mode = *q.mode;
    field(line, "MODE", mode.mode);
    if (!mode.submode.empty()) field(line, "SUBMODE", mode.submode);
    const bool decibel = mode.mode == "FT8" || mode.mode == "FT4" || mode.mode == "MFSK" ||
                         mode.mode == "JT65" || mode.mode == "JT9";
    if (decibel) {
        std::string r;
        const int db = static_cast<int>(rng.below(35)) - 24;
        r += db < 0 ? '-' : '+';
        appendDigits(r, db < 0 ? -db : db, 2);
        field(line, "RST_SENT", r);
        field(line, "RST_RCVD", rng.chance(500) ? "-10" : "+02");
    } else {
        field(line, "RST_SENT", mode.phone ? "59" : "599");
        field(line, "RST_RCVD", mode.phone ? (rng.chance(500) ? "57" : "59") : "579");
    }
    if (q.sat) {
        field(line, "PROP_MODE", "SAT");
        field(line, "SAT_NAME", kSatellites[rng.below(kSatellites.size())]);
    }
}

/// DXCC, continent, zones, IOTA and county. Sets q.island and q.county.
void writeEntity(std::string& line, Qso& q, SplitMix64& rng) {
    const Entity& entity = *q.call.entity;
    if (q.ownCode > 0) {
        field(line, "DXCC", std::to_string(q.ownCode));
    } else if (q.maritime) {
        line += "<DXCC:1>0 ";
    } else if (!q.noDxcc) {
        const std::uint64_t form = rng.below(1000);
        if (form < 2) {
            field(line, "DXCC", "");  // empty code, found in the deleted list as text
        } else if (form < 4) {
            line += rng.chance(500) ? "<DXCC:2>00 " : "<DXCC:3>000 ";
        } else if (form < 40 && entity.code < 100) {
            // Zero-filled by the exporter: same entity, other literal (006 is no "<DXCC:1>6").
            std::string code;
            appendDigits(code, entity.code, 3);
            field(line, "DXCC", code);
        } else {
            field(line, "DXCC", std::to_string(entity.code));
        }
    }

    if (!q.maritime) {
        const std::uint64_t c = rng.below(1000);
        if (c < 10) {
            field(line, "CONT", "??");
        } else if (c < 15) {
            // Mixed case as some online logbooks write it: no continent literal matches.
            std::string mixed(entity.cont);
            mixed[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(mixed[1])));
            field(line, "CONT", mixed);
        } else if (c < 945) {
            field(line, "CONT", entity.cont);
        }

        const std::uint64_t z = rng.below(1000);
        const int zone =
            entity.zoneLo + static_cast<int>(rng.below(entity.zoneHi - entity.zoneLo + 1));
        if (z < 5) {
            field(line, "CQZ", "?");
        } else if (z < 8) {
            field(line, "CQZ", "??");
        } else if (z < 10) {
            field(line, "CQZ", "0");
        } else if (z < 12) {
            std::string three;
            appendDigits(three, zone, 3);
            field(line, "CQZ", three);
        } else if (z < 40 && zone < 10) {
            std::string two;
            appendDigits(two, zone, 2);
            field(line, "CQZ", two);  // 05 is another zone than 5
        } else if (z < 900) {
            field(line, "CQZ", std::to_string(zone));
        }
        if (rng.chance(600)) field(line, "ITUZ", std::to_string(entity.ituz));
    }

    if (!entity.iota.empty() && rng.chance(700)) {
        field(line, "IOTA", part(entity.iota, rng.next()));
        q.island = true;
    } else if (rng.chance(25)) {
        field(line, "IOTA", kOtherIota[rng.below(kOtherIota.size())]);
        q.island = true;
    }

    if ((entity.code == 291 || entity.code == 110 || entity.code == 6) && rng.chance(800)) {
        std::uint64_t pick = rng.below(kCounties.size());
        while (kCounties[pick].entity != entity.code) pick = (pick + 1) % kCounties.size();
        field(line, "CNTY", kCounties[pick].text);
        q.county = true;
    } else if (entity.code == 1 && rng.chance(20)) {
        field(line, "CNTY", "ON,York");  // not a USA-CA entity
    }
}

/// Paper QSL, LoTW and eQSL flags, then the credit lists of confirmed QSOs.
void writeQsl(std::string& line, const Qso& q, SplitMix64& rng) {
    // Paper in every era, eQSL from 2001, LoTW from 2003 (and old QSOs uploaded later).
    const int era = eraOf(q.date.year);
    const bool qslSent = rng.chance(era < 2 ? 700 : 350);
    const bool qslRcvd = qslSent ? rng.chance(era < 2 ? 650 : 450) : rng.chance(30);
    field(line, "QSL_SENT", qslSent ? "Y" : "N");
    field(line, "QSL_RCVD", qslRcvd ? "Y" : "N");
    bool lotwRcvd = false;
    if (q.date.year >= 2003 || rng.chance(100)) {
        const bool lotwSent = rng.chance(700);
        lotwRcvd = lotwSent && rng.chance(550);
        if (lotwSent || rng.chance(400)) {
            field(line, "LOTW_QSL_SENT", lotwSent ? "Y" : "N");
            field(line, "LOTW_QSL_RCVD", lotwRcvd ? "Y" : "N");
        }
    }
    if (q.date.year >= 2001 && rng.chance(600)) {
        const bool eqslSent = rng.chance(600);
        field(line, "eQSL_QSL_SENT", eqslSent ? "Y" : "N");
        // The capital E spelling is not the logger's, and no counter reads it.
        field(line, rng.chance(20) ? "EQSL_QSL_RCVD" : "eQSL_QSL_RCVD",
              eqslSent && rng.chance(500) ? "Y" : "N");
    }

    const bool confirmed = qslRcvd || lotwRcvd;
    if ((confirmed && rng.chance(q.date.year < 1990 ? 550 : 300)) || rng.chance(10))
        field(line, "CREDIT_GRANTED", creditList(*q.mode, q.bandText, q.sat, rng));
    if ((q.island || q.county) && qslRcvd && rng.chance(500)) {
        std::string app;
        if (q.island) app += rng.chance(700) ? "QSL_IOTA" : "Special_IOTA";
        if (q.county) {
            if (!app.empty()) app += ',';
            app += "QSL_USACA";
        }
        field(line, "APP_LOGGER32_CREDIT_GRANTED", app);
    } else if (rng.chance(8)) {
        field(line, "APP_LOGGER32_CREDIT_GRANTED", "QSL_IOTA,QSL_USACA");  // grants nothing here
    }
}

/// A quarter of the records have no OPERATOR field: they count for the operator
/// extracted last.
void writeOperator(std::string& line, SplitMix64& rng) {
    const std::uint64_t o = rng.below(1000);
    if (o < 2) {
        field(line, "OPERATOR", "");
    } else if (o >= 250) {
        int w = static_cast<int>(rng.below(100));
        for (const Op& op : kOperators) {
            if (w < op.weight) {
                field(line, "OPERATOR", op.name);
                break;
            }
            w -= op.weight;
        }
    }
}

/// Adds a NOTES field of filler words so that the line, "<EOR>" and CR LF come to about
/// target bytes. A line already that long stays as it is.
void padTo(std::string& line, std::int64_t target, SplitMix64& rng) {
    const std::int64_t gap = target - static_cast<std::int64_t>(line.size()) - 7;
    std::int64_t n = gap - 10;  // the field costs "<NOTES:", its length digits, ">" and a blank
    for (std::int64_t limit = 10; n >= limit; limit *= 10) --n;
    if (n <= 0) return;
    std::string notes;
    while (static_cast<std::int64_t>(notes.size()) < n) {
        if (!notes.empty()) notes += ' ';
        notes += kFiller[rng.below(kFiller.size())];
    }
    notes.resize(static_cast<std::size_t>(n));
    if (notes.back() == ' ') notes.back() = 'x';
    field(line, "NOTES", notes);
}

}  // namespace

std::string checkLogOptions(const LogOptions& options) {
    if (options.records < 0 || options.records > kMaxRecords)
        return "record count must be 0 to " + std::to_string(kMaxRecords);
    if (options.callsigns < 1 || options.callsigns > kMaxCallsigns)
        return "callsign count must be 1 to " + std::to_string(kMaxCallsigns);
    if (options.lineSize < 0 || options.lineSize > kMaxLineSize)
        return "line size must be 0 to " + std::to_string(kMaxLineSize);
    return {};
}

LogGenerator::LogGenerator(const LogOptions& options) : m_options(options), m_rng(options.seed) {}

namespace {

// The record's fields one per line, names lower-case: "<CALL:4>QB1A <EOR>" becomes
// "<call:4>QB1A\r\n<eor>". Values are skipped by their length, so blanks inside stay.
std::string fieldPerLine(const std::string& line) {
    std::string out;
    out.reserve(line.size() + line.size() / 8);
    std::size_t p = 0;
    while ((p = line.find('<', p)) != std::string::npos) {
        const std::size_t gt = line.find('>', p);
        const std::size_t colon = line.find(':', p);
        const std::size_t nameEnd = colon < gt ? colon : gt;
        if (!out.empty()) out += "\r\n";
        for (std::size_t i = p; i < nameEnd; ++i)
            out += static_cast<char>(line[i] >= 'A' && line[i] <= 'Z' ? line[i] - 'A' + 'a' : line[i]);
        std::size_t length = 0;
        if (colon < gt)
            for (std::size_t i = colon + 1; i < gt && line[i] >= '0' && line[i] <= '9'; ++i)
                length = length * 10 + static_cast<std::size_t>(line[i] - '0');
        out.append(line, nameEnd, gt + 1 - nameEnd + length);
        p = gt + 1 + length;
    }
    return out;
}

}  // namespace

bool LogGenerator::nextLine(std::string& line) {
    line.clear();
    if (m_next < 0) {
        header(line);
    } else if (m_next < m_options.records) {
        record(line);
        if (m_options.fieldLines) line = fieldPerLine(line);
    } else {
        return false;
    }
    ++m_next;
    line += "\r\n";
    return true;
}

void LogGenerator::header(std::string& line) {
    // No tag the scanner reads: the empty operator and year become the lists' entry 0.
    line += "Tallyrig test log: ";
    appendNumber(line, m_options.records);
    line += " QSOs, seed ";
    appendNumber(line, static_cast<std::int64_t>(m_options.seed));
    line += ' ';
    field(line, "ADIF_VER", "3.1.4");
    field(line, "PROGRAMID", "tallyrig-genlog");
    line += "<EOH>";
}

void LogGenerator::record(std::string& line) {
    Qso q = pickQso(m_options, m_next, m_rng);
    writeContact(line, q, m_rng);
    writeEntity(line, q, m_rng);
    writeQsl(line, q, m_rng);
    writeOperator(line, m_rng);
    if (m_rng.chance(12)) field(line, "COMMENT", kComments[m_rng.below(kComments.size())]);
    if (m_options.lineSize > 0) {
        const std::int64_t jitter = m_options.lineSize / 20;
        padTo(line,
              m_options.lineSize - jitter + static_cast<std::int64_t>(m_rng.below(2 * jitter + 1)),
              m_rng);
    }
    line += "<EOR>";
}

std::string generateLogText(const LogOptions& options) {
    std::string text;
    LogGenerator gen(options);
    std::string line;
    while (gen.nextLine(line)) text += line;
    return text;
}

LogWriteResult writeLog(std::FILE* out, const std::string& name, const LogOptions& options) {
    LogGenerator gen(options);
    std::string chunk;
    std::string line;
    constexpr std::size_t kChunk = 1 << 20;
    chunk.reserve(kChunk + 4096);
    bool more = true;
    while (more) {
        more = gen.nextLine(line);
        chunk += line;
        if (chunk.size() >= kChunk || !more) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size())
                return {false, "cannot write " + name + ": " + std::strerror(errno)};
            chunk.clear();
        }
    }
    if (std::fflush(out) != 0) return {false, "cannot write " + name + ": " + std::strerror(errno)};
    return {};
}

LogWriteResult writeLogFile(const std::string& path, const LogOptions& options) {
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return {false, "cannot create a file beside " + path + ": " + std::strerror(errno)};
    std::FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        LogWriteResult fail{false, "cannot write " + path + ": " + std::strerror(errno)};
        ::close(fd);
        ::unlink(temp.c_str());
        return fail;
    }
    LogWriteResult result = writeLog(out, path, options);
    if (std::fclose(out) != 0 && result.ok)
        result = {false, "cannot write " + path + ": " + std::strerror(errno)};
    // mkstemp makes the file private; a log is an ordinary file.
    if (result.ok) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(temp.c_str(), 0666 & ~mask);
    }
    if (result.ok && std::rename(temp.c_str(), path.c_str()) != 0)
        result = {false, "cannot write " + path + ": " + std::strerror(errno)};
    if (!result.ok) ::unlink(temp.c_str());
    return result;
}

}  // namespace tallyrig
