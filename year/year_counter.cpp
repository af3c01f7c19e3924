#include "year/year_counter.h"

#include <bitset>
#include <cstring>

#include "store/records.h"

namespace tallyrig {

namespace {

constexpr std::array<Lit, kYearContinents> kContinentLits = {
    Lit::ContAf, Lit::ContAn, Lit::ContAs, Lit::ContEu, Lit::ContNa, Lit::ContOc, Lit::ContSa};

// No MFSK here, unlike the band/mode summary: an MFSK QSO is one of the Others.
constexpr std::array<Lit, 5> kDigLits = {Lit::ModePsk, Lit::ModeRtty, Lit::ModeFt8, Lit::ModeJt9,
                                         Lit::ModeJt65};

constexpr std::size_t kOtherBand = kYearOtherBandRow;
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

YearMode modeOf(const Record& r) {
    if (r.has(Lit::ModeCw)) return YearMode::Cw;
    for (Lit lit : kDigLits) {
        if (r.has(lit)) return YearMode::Dig;
    }
    if (r.has(Lit::ModeFm) || r.has(Lit::ModeSsb)) return YearMode::Pho;
    return YearMode::Others;
}

// The padded DXCC code of r as the year lists it.
std::string dxccCode(const Record& r) {
    const std::string_view line = r.text();
    const std::size_t d = r.pos(Prefix::Dxcc);
    const std::size_t n = lengthDigit(line, d + 6);
    return padDxccCode(midText(line, d + 8, n), static_cast<std::int64_t>(n));
}

}  // namespace

bool TextSearchTally::contains(std::string_view value) const {
    if (value.size() == 3 && value.find_first_of("\r\n") == std::string_view::npos) {
        return m_entries.contains(value) || containsText(m_oddText, value) != 0;
    }
    return containsText(m_text, value) != 0;
}

std::string_view TextSearchTally::entryHolding(std::string_view value) const {
    const std::int64_t whole = m_entries.indexOf(value);
    if (whole >= 0) return m_entries.entries()[static_cast<std::size_t>(whole)];
    const std::size_t at = containsText(m_text, value);
    if (at == 0) return {};
    // Values hold no line end, so the text found lies within one entry: the one after as
    // many line ends as come before it.
    const std::size_t start = at - 1;
    std::size_t entry = 0;
    for (std::size_t i = m_text.find("\r\n"); i != std::string::npos && i < start;
         i = m_text.find("\r\n", i + 2)) {
        ++entry;
    }
    return m_entries.entries()[entry];
}

bool TextSearchTally::add(std::string_view value) {
    if (contains(value)) return false;
    m_entries.add(value);
    m_text.append(value).append("\r\n");
    if (value.size() != 3) m_oddText.append(value).append("\r\n");
    return true;
}

namespace {

// The walk without a sink is the one the windows run: it tests for none per record.
template <bool kWithSink>
WalkState countYearOf(const LogStore& store, std::string_view selected, const WalkState& walk,
                      YearTally& tally, RecordSink* sink) {
    // The year is followed as a view into the records; the DXCC code is worked out once,
    // from the last record of the year.
    std::string_view year = walk.recordYear;
    const Record* lastOfYear = nullptr;
    ListedValues listed;
    const std::size_t count = store.allQso.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) prefetch(store.allQso[i + kAhead]);
        const Record& r = store.allQso[i];
        const std::string_view line = r.text();
        if (r.has(Lit::QsoDate)) year = midText(line, r.pos(Prefix::QsoDate) + 14, 4);
        if (!sameYear(year, selected)) continue;
        lastOfYear = &r;
        const auto record = static_cast<std::uint32_t>(i);

        if (r.has(Lit::Cqz)) {
            const std::string_view zone = oneDigitValue(line, r.pos(Prefix::Cqz), 5);
            const int z = ListedValues::shortOf(zone);
            if (!listed.zoneListed(z)) {
                tally.yearWazList.add(zone);
                listed.setZone(z);
            }
            if constexpr (kWithSink) sink->take(kYearWazTally, record, zone);
        }

        const std::size_t d = r.pos(Prefix::Dxcc);
        const std::size_t n = lengthDigit(line, d + 6);
        const std::string_view value = midText(line, d + 8, n);
        const int code = ListedValues::codeOf(value, n);
        if (!listed.dxccListed(code)) {
            tally.yearDxccList.add(padDxccCode(value, static_cast<std::int64_t>(n)));
            listed.setDxcc(code);
        }
        // The entry the record's code is found in: a code the list holds only inside a
        // longer entry brings that entry, so the records' values are the list's entries.
        if constexpr (kWithSink) {
            sink->take(kYearDxccTally, record, tally.yearDxccList.entryHolding(dxccCode(r)));
        }

        const std::size_t c = continentOf(r);
        if (c != kNoContinent) {
            const std::size_t b = bandOf(r);
            ++tally.counters.counts[c][b];
            if constexpr (kWithSink) sink->take(yearCellTally(c, b), record, {});
            // Counted in its band as well: the band and satellite rows overlap.
            if (r.has(Lit::PropSat)) {
                ++tally.counters.counts[c][kYearSatRow];
                if constexpr (kWithSink) sink->take(yearCellTally(c, kYearSatRow), record, {});
            }
        }
        const YearMode m = modeOf(r);
        ++tally.counters.mode(m);
        if constexpr (kWithSink) {
            sink->take(kYearModeTally + static_cast<std::size_t>(m), record, {});
        }
    }
    WalkState after = walk;
    after.recordYear = std::string(year);
    if (lastOfYear != nullptr) after.recordDxcc = dxccCode(*lastOfYear);
    return after;
}

}  // namespace

Walked<YearTally> countYear(const LogStore& store, const Selection& selection,
                            const WalkState& walk, RecordSink* sink) {
    Walked<YearTally> result;
    const std::string_view selected =
        selection.year ? std::string_view(*selection.year) : std::string_view();
    result.after = sink != nullptr
                       ? countYearOf<true>(store, selected, walk, result.tally, sink)
                       : countYearOf<false>(store, selected, walk, result.tally, nullptr);
    formYearSums(result.tally);
    return result;
}

void formYearSums(YearTally& tally) {
    YearCounters& k = tally.counters;
    k.rowTotals.fill(0);
    k.grandTotal = 0;
    for (std::size_t c = 0; c < kYearContinents; ++c) {
        std::int64_t sum = 0;
        for (std::size_t row = 0; row < kYearRows; ++row) {
            k.rowTotals[row] += k.counts[c][row];
            sum += k.counts[c][row];
        }
        k.continentTotals[c] = sum;
        k.grandTotal += sum;
    }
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
    for (std::size_t c = 0; c < kYearContinents; ++c) {
        for (std::size_t row = 0; row < kYearRows; ++row) {
            bands[row + 1][c + 1] = plainNumber(k.counts[c][row]);
        }
        bands[13][c + 1] = plainNumber(k.continentTotals[c]);
    }
    for (std::size_t row = 0; row < kYearRows; ++row) bands[row + 1][8] = plainNumber(k.rowTotals[row]);
    bands[13][8] = plainNumber(k.grandTotal);

    GridText& modes = grids[1];
    std::int64_t allModes = 0;
    for (std::size_t m = 0; m < kYearModes; ++m) {
        modes[1][m + 1] = plainNumber(k.modes[m]);
        allModes += k.modes[m];
    }
    modes[1][5] = plainNumber(allModes);

    GridText& worked = grids[2];
    worked[1][1] = plainNumber(tally.yearDxccCount());
    worked[1][2] = plainNumber(tally.yearWazCount());
    return grids;
}

std::string yearCaption(const std::string& year) {
    return year + " summary by Operator: All";
}

Walked<YearSummary> yearSummary(const LogStore& store, const Selection& selection,
                                const WalkState& walk) {
    Walked<YearTally> counted = countYear(store, selection, walk);
    std::array<GridText, 3> grids = yearGrids(counted.tally);
    YearSummary summary{yearCaption(selection.year.value_or(std::string())), std::move(grids),
                        std::move(counted.tally)};
    return {std::move(summary), std::move(counted.after)};
}

}  // namespace tallyrig
