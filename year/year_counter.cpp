#include "year/year_counter.h"

#include <bitset>
#include <cstring>

#include "store/records.h"

namespace tallyrig {

namespace {

using C = YearCounters;
using Counter = std::int64_t C::*;

constexpr Counter kBandCounter[kYearContinents][kYearBands] = {
    {&C::totalAF6M, &C::totalAF10M, &C::totalAF12M, &C::totalAF15M, &C::totalAF17M, &C::totalAF20M,
     &C::totalAF30M, &C::totalAF40M, &C::totalAF80M, &C::totalAF160M},
    {&C::totalAN6M, &C::totalAN10M, &C::totalAN12M, &C::totalAN15M, &C::totalAN17M, &C::totalAN20M,
     &C::totalAN30M, &C::totalAN40M, &C::totalAN80M, &C::totalAN160M},
    {&C::totalAS6M, &C::totalAS10M, &C::totalAS12M, &C::totalAS15M, &C::totalAS17M, &C::totalAS20M,
     &C::totalAS30M, &C::totalAS40M, &C::totalAS80M, &C::totalAS160M},
    {&C::totalEU6M, &C::totalEU10M, &C::totalEU12M, &C::totalEU15M, &C::totalEU17M, &C::totalEU20M,
     &C::totalEU30M, &C::totalEU40M, &C::totalEU80M, &C::totalEU160M},
    {&C::totalNA6M, &C::totalNA10M, &C::totalNA12M, &C::totalNA15M, &C::totalNA17M, &C::totalNA20M,
     &C::totalNA30M, &C::totalNA40M, &C::totalNA80M, &C::totalNA160M},
    {&C::totalOC6M, &C::totalOC10M, &C::totalOC12M, &C::totalOC15M, &C::totalOC17M, &C::totalOC20M,
     &C::totalOC30M, &C::totalOC40M, &C::totalOC80M, &C::totalOC160M},
    {&C::totalSA6M, &C::totalSA10M, &C::totalSA12M, &C::totalSA15M, &C::totalSA17M, &C::totalSA20M,
     &C::totalSA30M, &C::totalSA40M, &C::totalSA80M, &C::totalSA160M},
};
constexpr Counter kSatCounter[kYearContinents] = {&C::totalAFSAT, &C::totalANSAT, &C::totalASSAT,
                                                  &C::totalEUSAT, &C::totalNASAT, &C::totalOCSAT,
                                                  &C::totalSASAT};
constexpr Counter kContinentTotal[kYearContinents] = {
    &C::totalAF, &C::totalAN, &C::totalAS, &C::totalEU, &C::totalNA, &C::totalOC, &C::totalSA};
constexpr Counter kBandTotal[kYearBands] = {&C::total6M,  &C::total10M, &C::total12M, &C::total15M,
                                            &C::total17M, &C::total20M, &C::total30M, &C::total40M,
                                            &C::total80M, &C::total160M};
constexpr std::int64_t YearTally::*kOtherBandCounter[kYearContinents] = {
    &YearTally::totalAFOther, &YearTally::totalANOther, &YearTally::totalASOther,
    &YearTally::totalEUOther, &YearTally::totalNAOther, &YearTally::totalOCOther,
    &YearTally::totalSAOther};

constexpr std::array<Lit, kYearContinents> kContinentLits = {
    Lit::ContAf, Lit::ContAn, Lit::ContAs, Lit::ContEu, Lit::ContNa, Lit::ContOc, Lit::ContSa};

// No MFSK here, unlike the band/mode summary: an MFSK QSO is one of the Others.
constexpr std::array<Lit, 5> kDigLits = {Lit::ModePsk, Lit::ModeRtty, Lit::ModeFt8, Lit::ModeJt9,
                                         Lit::ModeJt65};

constexpr std::size_t kOtherBand = kYearBands;
constexpr std::size_t kNoContinent = kYearContinents;

// The one-digit reader: the length is the one character at p + k, the value starts two
// characters later. A length character that is no digit gives length 0.
std::size_t lengthDigit(std::string_view line, std::size_t at) {
    if (at == 0 || at > line.size()) return 0;
    const char c = line[at - 1];
    return c >= '0' && c <= '9' ? static_cast<std::size_t>(c - '0') : 0;
}

std::string_view oneDigitValue(std::string_view line, std::size_t p, std::size_t k) {
    return midText(line, p + k + 2, lengthDigit(line, p + k));
}

// The band is read from the first "<BAND:" and must equal one of the ten names exactly:
// "6m", "160m", or two digits and "m".
std::size_t bandOf(const Record& r) {
    const std::size_t b = r.pos(Prefix::Band);
    if (b == 0) return kOtherBand;
    const std::string_view band = oneDigitValue(r.text(), b, 6);
    if (band.size() == 3 && band[2] == 'm') {
        for (std::size_t i = 1; i < kYearBands - 1; ++i) {
            if (band[0] == kYearBandNames[i][0] && band[1] == kYearBandNames[i][1]) return i;
        }
        return kOtherBand;
    }
    if (band == kYearBandNames[0]) return 0;
    if (band == kYearBandNames[kYearBands - 1]) return kYearBands - 1;
    return kOtherBand;
}

std::size_t continentOf(const Record& r) {
    for (std::size_t c = 0; c < kYearContinents; ++c) {
        if (r.has(kContinentLits[c])) return c;
    }
    return kNoContinent;
}

// Most records are tested for their year and nothing else; a year of four characters is
// compared as one word.
bool sameYear(std::string_view year, std::string_view selected) {
    if (year.size() != selected.size()) return false;
    if (year.size() != 4) return year == selected;
    std::uint32_t a;
    std::uint32_t b;
    std::memcpy(&a, year.data(), 4);
    std::memcpy(&b, selected.data(), 4);
    return a == b;
}

// The lines lie far apart in memory, and every record is read at its date, a record of the
// year also near its start: ask for both some records ahead.
constexpr std::size_t kAhead = 32;

void prefetch(const Record& r) {
#if defined(__GNUC__)
    __builtin_prefetch(r.text().data());
    const std::size_t p = r.pos(Prefix::QsoDate);
    if (p != 0) __builtin_prefetch(r.text().data() + p + 13);
#else
    (void)r;
#endif
}

// The values the walk has already put in its lists, for the common shapes: three-digit
// DXCC codes and zones of up to two characters. The lists only grow, so a value once
// listed (or, for the DXCC list, found in its text) stays so, and the list lookup is
// needed only the first time.
class ListedValues {
public:
    /// The padded code of a DXCC value read with length n, as a number, or -1.
    static int codeOf(std::string_view value, std::size_t n) {
        if (value.size() != n || n == 0 || n > 3) return -1;
        int code = 0;
        for (const char c : value) {
            if (c < '0' || c > '9') return -1;
            code = code * 10 + (c - '0');
        }
        return code;
    }
    /// A text of up to two characters as a number, or -1.
    static int shortOf(std::string_view value) {
        const auto u = [&](std::size_t i) { return static_cast<unsigned char>(value[i]); };
        switch (value.size()) {
            case 0:
                return 0;
            case 1:
                return 1 + u(0);
            case 2:
                return 257 + u(0) * 256 + u(1);
            default:
                return -1;
        }
    }

    bool dxccListed(int code) const { return code >= 0 && m_codes[static_cast<std::size_t>(code)]; }
    void setDxcc(int code) {
        if (code >= 0) m_codes[static_cast<std::size_t>(code)] = true;
    }
    bool zoneListed(int zone) const { return zone >= 0 && m_zones[static_cast<std::size_t>(zone)]; }
    void setZone(int zone) {
        if (zone >= 0) m_zones[static_cast<std::size_t>(zone)] = true;
    }

private:
    std::bitset<1000> m_codes;
    std::bitset<257 + 256 * 256> m_zones;
};

Counter modeCounter(const Record& r) {
    if (r.has(Lit::ModeCw)) return &C::totalCW;
    for (Lit lit : kDigLits) {
        if (r.has(lit)) return &C::totalDIG;
    }
    if (r.has(Lit::ModeFm) || r.has(Lit::ModeSsb)) return &C::totalPHO;
    return &C::totalOthers;
}

}  // namespace

std::int64_t& bandCounter(YearCounters& counters, std::size_t c, std::size_t b) {
    return counters.*kBandCounter[c][b];
}
std::int64_t bandCounter(const YearCounters& counters, std::size_t c, std::size_t b) {
    return counters.*kBandCounter[c][b];
}
std::int64_t& satCounter(YearCounters& counters, std::size_t c) {
    return counters.*kSatCounter[c];
}
std::int64_t satCounter(const YearCounters& counters, std::size_t c) {
    return counters.*kSatCounter[c];
}
std::int64_t& continentTotal(YearCounters& counters, std::size_t c) {
    return counters.*kContinentTotal[c];
}
std::int64_t continentTotal(const YearCounters& counters, std::size_t c) {
    return counters.*kContinentTotal[c];
}
std::int64_t& bandTotal(YearCounters& counters, std::size_t b) {
    return counters.*kBandTotal[b];
}
std::int64_t bandTotal(const YearCounters& counters, std::size_t b) {
    return counters.*kBandTotal[b];
}
std::int64_t& otherBandCounter(YearTally& tally, std::size_t c) {
    return tally.*kOtherBandCounter[c];
}
std::int64_t otherBandCounter(const YearTally& tally, std::size_t c) {
    return tally.*kOtherBandCounter[c];
}

bool TextSearchTally::contains(std::string_view value) const {
    if (value.size() == 3 && value.find_first_of("\r\n") == std::string_view::npos) {
        return m_entries.contains(value) || containsText(m_oddText, value) != 0;
    }
    return containsText(m_text, value) != 0;
}

bool TextSearchTally::add(std::string_view value) {
    if (contains(value)) return false;
    m_entries.add(value);
    m_text.append(value).append("\r\n");
    if (value.size() != 3) m_oddText.append(value).append("\r\n");
    return true;
}

void CheckYear(LogStore& store, YearTally& tally) {
    tally = YearTally{};
    // The year slot is followed as a view into the records and written back at the end;
    // the DXCC slot is worked out once, from the last record of the year.
    const std::string startYear = store.recordYear;
    std::string_view year = startYear;
    const Record* lastOfYear = nullptr;
    ListedValues listed;
    const std::size_t count = store.allQso.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) prefetch(store.allQso[i + kAhead]);
        const Record& r = store.allQso[i];
        const std::string_view line = r.text();
        if (r.has(Lit::QsoDate)) year = midText(line, r.pos(Prefix::QsoDate) + 14, 4);
        if (!sameYear(year, store.selectedYear)) continue;
        lastOfYear = &r;

        if (r.has(Lit::Cqz)) {
            const std::string_view zone = oneDigitValue(line, r.pos(Prefix::Cqz), 5);
            const int z = ListedValues::shortOf(zone);
            if (!listed.zoneListed(z)) {
                tally.yearWazList.add(zone);
                listed.setZone(z);
            }
        }

        const std::size_t d = r.pos(Prefix::Dxcc);
        const std::size_t n = lengthDigit(line, d + 6);
        const std::string_view value = midText(line, d + 8, n);
        const int code = ListedValues::codeOf(value, n);
        if (!listed.dxccListed(code)) {
            tally.yearDxccList.add(padDxccCode(value, static_cast<std::int64_t>(n)));
            listed.setDxcc(code);
        }

        const std::size_t c = continentOf(r);
        if (c != kNoContinent) {
            const std::size_t b = bandOf(r);
            if (b == kOtherBand) {
                ++otherBandCounter(tally, c);
            } else {
                ++bandCounter(tally.counters, c, b);
            }
            // Counted in its band as well: the band and satellite rows overlap.
            if (r.has(Lit::PropSat)) ++satCounter(tally.counters, c);
        }
        ++(tally.counters.*modeCounter(r));
    }
    store.recordYear = std::string(year);
    if (lastOfYear != nullptr) {
        const std::string_view line = lastOfYear->text();
        const std::size_t d = lastOfYear->pos(Prefix::Dxcc);
        const std::size_t n = lengthDigit(line, d + 6);
        store.recordDxcc = padDxccCode(midText(line, d + 8, n), static_cast<std::int64_t>(n));
    }
}

void formYearSums(YearTally& tally) {
    YearCounters& k = tally.counters;
    k.totalSAT = 0;
    k.total_total = 0;
    for (std::size_t b = 0; b < kYearBands; ++b) {
        bandTotal(k, b) = 0;
        for (std::size_t c = 0; c < kYearContinents; ++c) bandTotal(k, b) += bandCounter(k, c, b);
    }
    for (std::size_t c = 0; c < kYearContinents; ++c) {
        k.totalSAT += satCounter(k, c);
        std::int64_t sum = satCounter(k, c) + otherBandCounter(tally, c);
        for (std::size_t b = 0; b < kYearBands; ++b) sum += bandCounter(k, c, b);
        continentTotal(k, c) = sum;
        k.total_total += sum;
    }
}

void countYear(LogStore& store, YearTally& tally) {
    CheckYear(store, tally);
    formYearSums(tally);
}

std::array<GridText, 3> yearHeaderGrids() {
    std::array<GridText, 3> grids = {emptyGrid(14, 9), emptyGrid(2, 6), emptyGrid(2, 3)};
    GridText& bands = grids[0];
    bands[0][0] = "(QSOs)";
    for (std::size_t c = 0; c < kYearContinents; ++c) bands[0][c + 1] = kYearContinentNames[c];
    bands[0][8] = "Total";
    for (std::size_t b = 0; b < kYearBands; ++b) bands[b + 1][0] = kYearBandNames[b];
    bands[11][0] = "SAT";
    bands[12][0] = "OtherBand";
    bands[13][0] = "Total";

    GridText& modes = grids[1];
    const char* const modeNames[] = {"CW", "DIG", "PHO", "Others", "Total"};
    for (std::size_t i = 0; i < 5; ++i) modes[0][i + 1] = modeNames[i];
    modes[1][0] = "QSOs";

    GridText& worked = grids[2];
    worked[0][1] = "DXCC";
    worked[0][2] = "WAZ";
    worked[1][0] = "Workd";
    return grids;
}

std::array<GridText, 3> yearGrids(const YearTally& tally) {
    std::array<GridText, 3> grids = yearHeaderGrids();
    const YearCounters& k = tally.counters;
    GridText& bands = grids[0];
    std::int64_t otherSum = 0;
    for (std::size_t c = 0; c < kYearContinents; ++c) {
        for (std::size_t b = 0; b < kYearBands; ++b) {
            bands[b + 1][c + 1] = plainNumber(bandCounter(k, c, b));
        }
        bands[11][c + 1] = plainNumber(satCounter(k, c));
        bands[12][c + 1] = plainNumber(otherBandCounter(tally, c));
        bands[13][c + 1] = plainNumber(continentTotal(k, c));
        otherSum += otherBandCounter(tally, c);
    }
    for (std::size_t b = 0; b < kYearBands; ++b) bands[b + 1][8] = plainNumber(bandTotal(k, b));
    bands[11][8] = plainNumber(k.totalSAT);
    bands[12][8] = plainNumber(otherSum);
    bands[13][8] = plainNumber(k.total_total);

    GridText& modes = grids[1];
    modes[1][1] = plainNumber(k.totalCW);
    modes[1][2] = plainNumber(k.totalDIG);
    modes[1][3] = plainNumber(k.totalPHO);
    modes[1][4] = plainNumber(k.totalOthers);
    modes[1][5] = plainNumber(k.totalCW + k.totalDIG + k.totalPHO + k.totalOthers);

    GridText& worked = grids[2];
    worked[1][1] = plainNumber(tally.yearDxccCount());
    worked[1][2] = plainNumber(tally.yearWazCount());
    return grids;
}

std::string yearCaption(const std::string& selectedYear) {
    return selectedYear + " summary by Operator: All";
}

YearSummary yearSummary(LogStore& store) {
    YearTally tally;
    countYear(store, tally);
    return {yearCaption(store.selectedYear), yearGrids(tally)};
}

}  // namespace tallyrig
