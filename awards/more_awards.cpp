#include "awards/more_awards.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

#include "awards/award_facts.h"
#include "awards/award_fields.h"
#include "awards/award_rules.h"
#include "awards/award_summary.h"
#include "awards/wpx_prefix.h"
#include "base/ascii.h"
#include "base/workers.h"

namespace tallyrig {

namespace {

constexpr std::size_t kCategories = static_cast<std::size_t>(AwardCategory::kCount);
constexpr std::size_t kModeBandColumns = kCategories + kAwardBandCount;
constexpr std::size_t kVuccBands = 10;
constexpr std::size_t kVuccSat = kVuccBands;
constexpr std::size_t kFiveBands = 5;
// The award table's band index of 80m, 40m, 20m, 15m and 10m, in the 5-band columns' order.
constexpr std::array<std::size_t, kFiveBands> kFiveBandOf = {8, 7, 5, 3, 1};
constexpr std::array<std::string_view, kVuccBands> kVuccBandNames = {
    "6M", "2M", "1.25M", "70CM", "33CM", "23CM", "13CM", "9CM", "6CM", "3CM"};

/// Up to eight characters in lower case as one number, 0 for a longer text.
constexpr std::uint64_t packLower(std::string_view text) {
    if (text.size() > 8) return 0;
    std::uint64_t v = 0;
    for (char c : text) v = (v << 8) | static_cast<unsigned char>(ascii::toLower(c));
    return v | (std::uint64_t{text.size()} << 60);  // "6m" is not "06m"
}

/// The VUCC column of a BAND value in any letter case, or -1. Every record asks: one
/// comparison of numbers per band, not of texts.
int vuccBandOf(std::string_view band) {
    static constexpr std::array<std::uint64_t, kVuccBands> kPacked = [] {
        std::array<std::uint64_t, kVuccBands> packed{};
        for (std::size_t b = 0; b < kVuccBands; ++b) packed[b] = packLower(kVuccBandNames[b]);
        return packed;
    }();
    const std::uint64_t v = packLower(band);
    int found = -1;
    for (std::size_t b = 0; b < kVuccBands; ++b) found = v == kPacked[b] ? static_cast<int>(b) : found;
    return v == 0 ? -1 : found;
}

std::vector<std::string> modeBandColumns() {
    std::vector<std::string> columns(kAwardCategoryHeads.begin(), kAwardCategoryHeads.end());
    columns.insert(columns.end(), kAwardBandHeads.begin(), kAwardBandHeads.end());
    return columns;
}

std::size_t columnCount(MoreAward award) {
    return moreAwardColumns(award).size();
}

// ---- What the award table's own tests say of a record ----

/// The DXCC categories a record counts in (bit per AwardCategory) and its band (index into
/// the award table's ten, or -1), by the award table's tests.
struct RecordSlots {
    std::uint32_t categories = 0;
    int band = -1;
};

RecordSlots slotsOf(const Record& r) {
    const std::uint32_t slots = award_rules::dxccSlots(r);
    const std::uint32_t bands = slots >> award_rules::kCategorySlots;
    return {slots & ((1u << award_rules::kCategorySlots) - 1),
            bands == 0 ? -1 : std::countr_zero(bands)};
}

// ---- Credits ----

enum Credit : std::uint32_t {
    kWas = 1u << 0,
    kWasMode = 1u << 1,
    kWasSatellite = 1u << 2,
    kWasBand = 1u << 3,
    kCqwpx = 1u << 4,
    kCqwpxMode = 1u << 5,
    kCqwpxBand = 1u << 6,
    kWituz = 1u << 7,
    kWituzBand = 1u << 8,
    kVuccBand = 1u << 9,
    kVuccSatellite = 1u << 10,
    kCqwazBand = 1u << 11,
};
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 12> kCreditNames = {{
    {"WAS", kWas},
    {"WAS_MODE", kWasMode},
    {"WAS_SATELLITE", kWasSatellite},
    {"WAS_BAND", kWasBand},
    {"CQWPX", kCqwpx},
    {"CQWPX_MODE", kCqwpxMode},
    {"CQWPX_BAND", kCqwpxBand},
    {"WITUZ", kWituz},
    {"WITUZ_BAND", kWituzBand},
    {"VUCC_BAND", kVuccBand},
    {"VUCC_SATELLITE", kVuccSatellite},
    {"CQWAZ_BAND", kCqwazBand},
}};

std::uint32_t creditsOf(std::string_view list) {
    std::uint32_t credits = 0;
    if (list.empty()) return 0;
    forEachCredit(list, [&](std::string_view item) {
        for (const auto& [name, bit] : kCreditNames) {
            if (ascii::sameNoCase(item, name)) credits |= bit;
        }
    });
    return credits;
}

/// creditsOf, worked out once for each distinct list: a log repeats a few lists many times.
class CreditMemo {
public:
    std::uint32_t of(std::string_view list) {
        if (list.empty()) return 0;
        if (const auto it = m_memo.find(list); it != m_memo.end()) return it->second;
        const std::uint32_t credits = creditsOf(list);
        // A log whose lists are all different gains nothing here: stop remembering.
        if (m_memo.size() < kMaxLists) m_memo.emplace(std::string(list), credits);
        return credits;
    }

private:
    static constexpr std::size_t kMaxLists = 4096;
    std::unordered_map<std::string, std::uint32_t, award_rules::TextHash, std::equal_to<>> m_memo;
};

/// The credit that grants a column of WAS, WPX or WITUZ: for MIXED, for a mode, for SAT
/// and for a band; 0 where the award has none.
struct ModeBandCredits {
    std::uint32_t mixed, mode, satellite, band;
};
constexpr ModeBandCredits kWasCredits = {kWas, kWasMode, kWasSatellite, kWasBand};
constexpr ModeBandCredits kWpxCredits = {kCqwpx, kCqwpxMode, 0, kCqwpxBand};
constexpr ModeBandCredits kWituzCredits = {kWituz, 0, 0, kWituzBand};

/// The shift of byte i of a word as memcpy lays it out.
constexpr unsigned memoryByteShift(std::size_t i) {
    return static_cast<unsigned>(std::endian::native == std::endian::little ? i * 8 : (7 - i) * 8);
}

/// The first k bytes of a word as memcpy lays it out, k at most 8.
constexpr std::uint64_t firstBytes(std::size_t k) {
    if (k >= 8) return ~std::uint64_t{0};
    if (k == 0) return 0;
    return std::endian::native == std::endian::little ? (std::uint64_t{1} << (k * 8)) - 1
                                                      : ~std::uint64_t{0} << ((8 - k) * 8);
}

/// What a record sets in each mode-band column of a value: byte c of the two words, in
/// memory order, for column c, the sixteenth byte always 0. Words, so that a record's
/// columns are worked out and added to a row without a loop over them.
struct ModeBandBits {
    std::array<std::uint64_t, 2> words{};

    /// Adds bits to the byte of column c.
    constexpr void set(std::size_t c, std::uint8_t bits) {
        words[c / 8] |= std::uint64_t{bits} << memoryByteShift(c % 8);
    }
    /// Column c's three status bits at bit c * 3, as a sink is told of them: the bytes of
    /// each word drawn together in three steps, pairs, fours and then all eight.
    std::uint64_t statusBits() const {
        std::uint64_t packed[2];
        for (std::size_t w = 0; w < 2; ++w) {
            std::uint64_t x = words[w];
            if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
            x = (x | x >> 5) & 0x003F003F003F003Full;
            x = (x | x >> 10) & 0x00000FFF00000FFFull;
            packed[w] = (x | x >> 20) & 0xFFFFFFull;
        }
        return packed[0] | packed[1] << 24;
    }
    /// The columns [from, to) set to bits.
    static constexpr ModeBandBits run(std::size_t from, std::size_t to, std::uint8_t bits) {
        ModeBandBits b;
        for (std::size_t c = from; c < to; ++c) b.set(c, bits);
        return b;
    }
};
static_assert(kModeBandColumns >= 8 && kModeBandColumns < 16, "a row is two words");

/// The five category bits of a DXCC slot set (bit c for AwardCategory c) as columns
/// holding 1: a multiply spreads bit c to the lowest bit of byte c.
std::uint64_t categoryBytes(std::uint32_t categories) {
    static_assert(kCategories <= 7, "no two bits of the product meet");
    const std::uint64_t spread =
        (std::uint64_t{categories} * 0x0002040810204081ull) & 0x0101010101010101ull;
    return std::endian::native == std::endian::little ? spread : __builtin_bswap64(spread);
}

/// kGranted in each column whose credit the record's credits hold.
ModeBandBits grantedColumns(std::uint32_t credits, const ModeBandCredits& c) {
    constexpr std::size_t kSat = static_cast<std::size_t>(AwardCategory::Sat);
    static constexpr std::array<ModeBandBits, 4> kRuns = {
        ModeBandBits::run(0, 1, MoreAwardCount::kGranted),
        ModeBandBits::run(1, kSat, MoreAwardCount::kGranted),
        ModeBandBits::run(kSat, kCategories, MoreAwardCount::kGranted),
        ModeBandBits::run(kCategories, kModeBandColumns, MoreAwardCount::kGranted)};
    const std::array<std::uint32_t, 4> of = {c.mixed, c.mode, c.satellite, c.band};
    ModeBandBits granted;
    for (std::size_t k = 0; k < kRuns.size(); ++k) {
        const std::uint64_t all = 0 - std::uint64_t{(credits & of[k]) != 0};
        granted.words[0] |= kRuns[k].words[0] & all;
        granted.words[1] |= kRuns[k].words[1] & all;
    }
    return granted;
}

// ---- The values of one award ----

constexpr std::size_t kMaxShortValue = 15;
static_assert(kMaxWpxPrefix <= kMaxShortValue);

/// The rows of one award being counted: a value's row is found by a small key where the
/// value has one (a state, a zone, a grid), else by its text.
class AwardRows {
public:
    /// Up to 15 bytes and their count, in two words; hi is never 0 in a used slot.
    struct ShortKey {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;

        /// The key of the first n bytes of sixteen, n at most kMaxShortValue: read as two
        /// words, what follows the value masked off.
        static ShortKey ofSixteen(const char* sixteen, std::size_t n) {
            ShortKey k;
            std::memcpy(&k.lo, sixteen, 8);
            std::memcpy(&k.hi, sixteen + 8, 8);
            k.lo &= firstBytes(n);
            k.hi &= firstBytes(n > 8 ? n - 8 : 0) & firstBytes(7);
            k.hi |= std::uint64_t{n + 1} << memoryByteShift(7);
            return k;
        }
        static ShortKey of(std::string_view v) {
            char bytes[16] = {};
            std::copy(v.begin(), v.end(), bytes);
            return ofSixteen(bytes, v.size());
        }
        std::size_t hash() const {
            std::uint64_t h = lo * 0x9E3779B97F4A7C15ull ^ (hi + 0x632BE59BD9B4E019ull);
            h ^= h >> 32;
            h *= 0xD6E8FEB86659FD93ull;
            return static_cast<std::size_t>(h ^ (h >> 32));
        }
        bool operator==(const ShortKey&) const = default;
    };

    AwardRows(std::size_t columns, std::size_t directKeys)
        : m_columns(columns),
          m_stride(columns == kModeBandColumns ? 16 : columns),
          m_directKeys(directKeys) {}

    /// REQUIRES: key < directKeys, the same key for the same value only.
    std::size_t rowOf(std::string_view value, std::size_t key) {
        // Made on first use: most logs hold no grid at all.
        if (m_direct.empty()) m_direct.assign(m_directKeys, -1);
        std::int32_t& row = m_direct[key];
        if (row < 0) row = static_cast<std::int32_t>(addRow(value));
        return static_cast<std::size_t>(row);
    }

    std::size_t rowOf(std::string_view value) {
        if (const auto it = m_byText.find(value); it != m_byText.end()) return it->second;
        const std::size_t row = addRow(value);
        m_byText.emplace(std::string(value), row);
        return row;
    }

    /// The row of a value of at most kMaxShortValue characters, found by its bytes in a flat
    /// table: a prefix is looked up on every record.
    std::size_t rowOfShort(std::string_view value) {
        assert(value.size() <= kMaxShortValue);
        return rowOfShort(ShortKey::of(value), value);
    }
    /// REQUIRES: key is ShortKey::of(value).
    std::size_t rowOfShort(const ShortKey& key, std::string_view value) {
        // Half full at most: a prefix is mostly found at the first slot it looks at.
        if ((m_shortUsed + 1) * 2 > m_short.size()) growShort();
        const std::size_t mask = m_short.size() - 1;
        for (std::size_t i = key.hash() & mask;; i = (i + 1) & mask) {
            ShortSlot& slot = m_short[i];
            if (slot.key.hi == 0) {
                slot = {key, addRow(value)};
                ++m_shortUsed;
                return slot.row;
            }
            if (slot.key == key) return slot.row;
        }
    }

    void mark(std::size_t row, std::size_t column, std::uint8_t bits) {
        m_status[row * m_stride + column] |= bits;
    }

    /// Adds bits[c] to column c of a row, for the first `columns` columns.
    void markRow(std::size_t row, const std::uint8_t* bits, std::size_t columns) {
        std::uint8_t* at = m_status.data() + row * m_stride;
        for (std::size_t c = 0; c < columns; ++c) at[c] |= bits[c];
    }

    /// Adds a record's bits to each of the mode-band columns of a row: two words of a row
    /// of sixteen, which no other store overlaps, instead of a test a column.
    void markModeBandRow(std::size_t row, const ModeBandBits& bits) {
        assert(m_stride == 16);
        std::uint8_t* at = m_status.data() + row * 16;
        for (std::size_t w = 0; w < 2; ++w) {
            std::uint64_t word;
            std::memcpy(&word, at + w * 8, 8);
            word |= bits.words[w];
            std::memcpy(at + w * 8, &word, 8);
        }
    }

    MoreAwardCount& count() { return m_count; }

    MoreAwardCount take() {
        m_count.columns = m_columns;
        if (m_stride == m_columns) {
            m_count.status = std::move(m_status);
        } else {
            m_count.status.resize(m_count.values.size() * m_columns);
            for (std::size_t r = 0; r < m_count.values.size(); ++r) {
                std::memcpy(m_count.status.data() + r * m_columns, m_status.data() + r * m_stride,
                            m_columns);
            }
        }
        m_status = {};
        return std::move(m_count);
    }

private:
    std::size_t addRow(std::string_view value) {
        m_count.values.emplace_back(value);
        m_status.resize(m_status.size() + m_stride, 0);
        return m_count.values.size() - 1;
    }

    struct ShortSlot {
        ShortKey key;
        std::size_t row = 0;
    };

    void growShort() {
        std::vector<ShortSlot> old(m_short.empty() ? 256 : m_short.size() * 2);
        old.swap(m_short);
        const std::size_t mask = m_short.size() - 1;
        for (const ShortSlot& s : old) {
            if (s.key.hi == 0) continue;
            std::size_t i = s.key.hash() & mask;
            while (m_short[i].key.hi != 0) i = (i + 1) & mask;
            m_short[i] = s;
        }
    }

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    std::size_t m_columns;
    // Of a row in m_status: a mode-band row takes sixteen, so that its two words are its own.
    std::size_t m_stride;
    std::size_t m_directKeys;
    std::vector<std::int32_t> m_direct;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> m_byText;
    std::vector<ShortSlot> m_short;
    std::size_t m_shortUsed = 0;
    std::vector<std::uint8_t> m_status;
    MoreAwardCount m_count;
};

constexpr std::size_t kGridKeys = 18 * 18 * 100;
std::size_t gridKey(std::string_view g) {
    return (static_cast<std::size_t>(g[0] - 'A') * 18 + static_cast<std::size_t>(g[1] - 'A')) *
               100 +
           static_cast<std::size_t>(g[2] - '0') * 10 + static_cast<std::size_t>(g[3] - '0');
}

/// A zone of one or two digits as a key ("5" and "05" apart), or kZoneKeys for another text.
constexpr std::size_t kZoneKeys = 10 + 100;
std::size_t zoneKey(std::string_view z) {
    if (!ascii::isDigit(z[0])) return kZoneKeys;
    if (z.size() == 1) return static_cast<std::size_t>(z[0] - '0');
    if (!ascii::isDigit(z[1])) return kZoneKeys;
    return 10 + static_cast<std::size_t>(z[0] - '0') * 10 + static_cast<std::size_t>(z[1] - '0');
}

std::size_t stateKey(std::string_view code) {
    const auto states = usStates();
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].code == code) return i;
    }
    return states.size();  // cannot happen: wasStateOf gives listed states only
}

/// The sink's tallies of each award, told together: bit column * 3 + status.
const std::array<RecordSink::TallyNumbers, kMoreAwardCount>& sinkTallies() {
    static const auto kTallies = [] {
        std::array<RecordSink::TallyNumbers, kMoreAwardCount> tallies{};
        for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
            tallies[a].fill(RecordSink::kNoTally);
            for (std::size_t c = 0; c < columnCount(static_cast<MoreAward>(a)); ++c) {
                for (std::size_t s = 0; s < 3; ++s) {
                    tallies[a][c * 3 + s] = static_cast<std::uint16_t>(moreAwardsSinkTally(
                        static_cast<MoreAward>(a), c, static_cast<AwardStatus>(s)));
                }
            }
        }
        return tallies;
    }();
    return kTallies;
}

/// The walk's count of one range of allQso, awards as rows.
class RangeCounter {
public:
    RangeCounter(RecordSink* sink, MoreAwardsRows rows)
        : m_sink(sink),
          m_was(columnCount(MoreAward::Was), usStates().size() + 1),
          m_vucc(columnCount(MoreAward::Vucc), kGridKeys),
          m_wpx(columnCount(MoreAward::Wpx), 0),
          m_wituz(columnCount(MoreAward::Wituz), 91),
          m_waz5(columnCount(MoreAward::FiveBandWaz), kZoneKeys) {
        // The sink is asked once which tallies it wants; it is told of those only.
        for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
            m_toldNumbers[a].fill(RecordSink::kNoTally);
            for (std::size_t b = 0; sink != nullptr && b < 64; ++b) {
                const std::uint16_t tally = sinkTallies()[a][b];
                if (tally != RecordSink::kNoTally && sink->wants(tally)) {
                    m_toldNumbers[a][b] = tally;
                    m_toldBits[a] |= std::uint64_t{1} << b;
                }
            }
            m_lineTold[a] =
                sink != nullptr && sink->wants(moreAwardsLineTally(static_cast<MoreAward>(a)));
            m_counted[a] = rows == MoreAwardsRows::Every || m_toldBits[a] != 0 || m_lineTold[a];
        }
    }

    void count(const Record& r, std::uint32_t index) {
        const AwardFields fields(r.text());
        const RecordSlots slots = slotsOf(r);
        const std::uint8_t status = MoreAwardCount::kWorked |
                                    (award_rules::dxccConfirmed(r) ? MoreAwardCount::kConfirmed : 0);
        const std::uint32_t credits = m_credits.of(fields[AwardField::CreditGranted]);
        m_index = index;

        // The columns the record counts in, the same for WAS, WPX and WITUZ but for grants.
        ModeBandBits worked;
        // Bytes of 1 times the status: no byte carries into the next.
        worked.words[0] = categoryBytes(slots.categories) * status;
        if (slots.band >= 0) worked.set(kCategories + static_cast<std::size_t>(slots.band), status);

        const int dxcc = award_rules::DxccCode(r).number();
        if ((counted(MoreAward::Was) || counted(MoreAward::FiveBandWas)) && isWasEntity(dxcc)) {
            const std::string_view state = wasStateOf(dxcc, fields[AwardField::State]);
            if (state.empty()) {
                countLine(m_was, MoreAward::Was);
            } else {
                const std::size_t row = m_was.rowOf(state, stateKey(state));
                markModeBand(m_was, MoreAward::Was, row, state, worked, credits, kWasCredits);
                // 5BWAS is made from WAS's bands at the end; the sink hears of it here.
                if (const int c = fiveBandColumn(slots); c >= 0) {
                    tell(MoreAward::FiveBandWas, static_cast<std::size_t>(c),
                         withGrant(status, credits & kWasBand), state);
                }
            }
        }

        if (counted(MoreAward::Vucc)) countVucc(r, fields, status, credits);

        if (counted(MoreAward::Wpx)) {
            // Written at once as sixteen bytes, so that its key is read back as two words.
            WpxPrefixSixteen prefixText{};
            if (const std::size_t n =
                    wpxPrefixWithin(r.text(), fields[AwardField::Call], prefixText);
                n != 0) {
                const std::string_view prefix(prefixText.data(), n);
                const std::size_t row =
                    m_wpx.rowOfShort(AwardRows::ShortKey::ofSixteen(prefixText.data(), n), prefix);
                markModeBand(m_wpx, MoreAward::Wpx, row, prefix, worked, credits, kWpxCredits);
            } else {
                countLine(m_wpx, MoreAward::Wpx);
            }
        }

        if (const int zone = counted(MoreAward::Wituz) ? ituZoneOf(fields[AwardField::Ituz]) : 0;
            zone != 0) {
            const char digits[2] = {static_cast<char>('0' + zone / 10),
                                    static_cast<char>('0' + zone % 10)};
            const std::string_view value =
                zone < 10 ? std::string_view(digits + 1, 1) : std::string_view(digits, 2);
            const std::size_t row = m_wituz.rowOf(value, static_cast<std::size_t>(zone));
            markModeBand(m_wituz, MoreAward::Wituz, row, value, worked, credits, kWituzCredits);
        }

        if (counted(MoreAward::FiveBandWaz) && fiveBandColumn(slots) >= 0) {
            if (const std::optional<std::string_view> zone = award_rules::wazZone(r)) {
                const std::size_t key = zoneKey(*zone);
                const std::size_t row =
                    key < kZoneKeys ? m_waz5.rowOf(*zone, key) : m_waz5.rowOf(*zone);
                markFiveBands(m_waz5, MoreAward::FiveBandWaz, row, *zone, slots, status,
                              credits & kCqwazBand);
            }
        }
    }

    MoreAwardsTally take() {
        MoreAwardsTally t;
        t[MoreAward::Was] = m_was.take();
        t[MoreAward::Vucc] = m_vucc.take();
        t[MoreAward::Wpx] = m_wpx.take();
        t[MoreAward::Wituz] = m_wituz.take();
        t[MoreAward::FiveBandWaz] = m_waz5.take();
        t[MoreAward::FiveBandDxcc].columns = columnCount(MoreAward::FiveBandDxcc);
        return t;
    }

private:
    static int fiveBandColumn(const RecordSlots& slots) {
        // By band index of the award table, and -1 (no band) first.
        static constexpr std::array<int, kAwardBandCount + 1> kColumnOf = [] {
            std::array<int, kAwardBandCount + 1> of{};
            of.fill(-1);
            for (std::size_t c = 0; c < kFiveBands; ++c) of[kFiveBandOf[c] + 1] = static_cast<int>(c);
            return of;
        }();
        return kColumnOf[static_cast<std::size_t>(slots.band + 1)];
    }

    void tell(MoreAward award, std::size_t column, std::uint8_t bits, std::string_view value) {
        tellColumns(award, std::uint64_t{bits} << (column * 3), value);
    }

    /// bits: the status bits of each column, column * 3 + status.
    void tellColumns(MoreAward award, std::uint64_t bits, std::string_view value) {
        const auto a = static_cast<std::size_t>(award);
        if ((bits &= m_toldBits[a]) != 0) m_sink->takeEach(bits, m_toldNumbers[a], m_index, value);
    }

    void mark(AwardRows& rows, MoreAward award, std::size_t row, std::size_t column,
              std::uint8_t bits, std::string_view value) {
        rows.mark(row, column, bits);
        tell(award, column, bits, value);
    }

    void countLine(AwardRows& rows, MoreAward award) {
        ++rows.count().lineQsos;
        if (m_lineTold[static_cast<std::size_t>(award)]) {
            m_sink->take(moreAwardsLineTally(award), m_index, {});
        }
    }

    // Inline: it is asked twice of every record.
    [[gnu::always_inline]] void markModeBand(AwardRows& rows, MoreAward award, std::size_t row,
                                             std::string_view value, const ModeBandBits& worked,
                                             std::uint32_t credits, const ModeBandCredits& grants) {
        ModeBandBits bits = worked;
        if (credits != 0) {
            // Granted where the column is worked (its kWorked bit, moved up) and credited.
            static_assert(MoreAwardCount::kWorked == 1 && MoreAwardCount::kGranted == 4);
            const ModeBandBits granted = grantedColumns(credits, grants);
            for (std::size_t w = 0; w < 2; ++w) {
                bits.words[w] |= (bits.words[w] & 0x0101010101010101ull) << 2 & granted.words[w];
            }
        }
        rows.markModeBandRow(row, bits);
        if (m_toldBits[static_cast<std::size_t>(award)] == 0) return;
        // The sink hears of every column in one call.
        tellColumns(award, bits.statusBits(), value);
    }

    void markFiveBands(AwardRows& rows, MoreAward award, std::size_t row, std::string_view value,
                       const RecordSlots& slots, std::uint8_t status, std::uint32_t granted) {
        const int c = fiveBandColumn(slots);
        if (c < 0) return;
        mark(rows, award, row, static_cast<std::size_t>(c), withGrant(status, granted), value);
    }

    bool counted(MoreAward award) const { return m_counted[static_cast<std::size_t>(award)]; }

    static std::uint8_t withGrant(std::uint8_t status, std::uint32_t granted) {
        return granted != 0 ? status | MoreAwardCount::kGranted : status;
    }

    void countVucc(const Record& r, const AwardFields& fields, std::uint8_t status,
                   std::uint32_t credits) {
        std::size_t column = 0;
        std::uint32_t granted = 0;
        if (r.has(Lit::PropSat)) {
            // A satellite contact counts for satellite only, whatever band it used.
            column = kVuccSat;
            granted = credits & kVuccSatellite;
        } else {
            const int band = vuccBandOf(ascii::trimSpaceOrTab(fields[AwardField::Band]));
            if (band < 0) return;
            column = static_cast<std::size_t>(band);
            granted = credits & kVuccBand;
        }
        const VuccGrids grids =
            vuccGridsOf(fields[AwardField::VuccGrids], fields[AwardField::Gridsquare]);
        for (const std::string& grid : grids.valid) {
            const std::size_t row = m_vucc.rowOf(grid, gridKey(grid));
            mark(m_vucc, MoreAward::Vucc, row, column, withGrant(status, granted), grid);
        }
        if (grids.invalid) countLine(m_vucc, MoreAward::Vucc);
    }

    RecordSink* m_sink;
    // Of each award, the sink's tallies it wants (kNoTally for the others) and their bits.
    std::array<RecordSink::TallyNumbers, kMoreAwardCount> m_toldNumbers{};
    std::array<std::uint64_t, kMoreAwardCount> m_toldBits{};
    std::array<bool, kMoreAwardCount> m_lineTold{};
    // The awards whose rows are made: every one, or those the sink is told of.
    std::array<bool, kMoreAwardCount> m_counted{};
    std::uint32_t m_index = 0;
    CreditMemo m_credits;
    AwardRows m_was;
    AwardRows m_vucc;
    AwardRows m_wpx;
    AwardRows m_wituz;
    AwardRows m_waz5;
};

/// Adds up the counts of pieces of the log, piece by piece in log order: a value new to
/// the sum joins at its end, so the order of first counting stays that of one walk. The
/// values are found as the walk finds a prefix: the calling thread adds up every piece
/// while the others count.
class CountMerger {
public:
    CountMerger() {
        for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
            m_rows.emplace_back(columnCount(static_cast<MoreAward>(a)), 0);
        }
    }

    void add(const MoreAwardsTally& piece) {
        for (std::size_t a = 0; a < kMoreAwardCount; ++a) add(a, piece.awards[a]);
    }

    MoreAwardsTally take() {
        MoreAwardsTally sum;
        for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
            sum.awards[a] = m_rows[a].take();
            sum.awards[a].lineQsos = m_lineQsos[a];
        }
        return sum;
    }

private:
    void add(std::size_t a, const MoreAwardCount& from) {
        AwardRows& rows = m_rows[a];
        const std::size_t columns = std::min(from.columns, columnCount(static_cast<MoreAward>(a)));
        for (std::size_t r = 0; r < from.values.size(); ++r) {
            const std::string& value = from.values[r];
            const std::size_t row =
                value.size() <= kMaxShortValue ? rows.rowOfShort(value) : rows.rowOf(value);
            rows.markRow(row, from.status.data() + r * from.columns, columns);
        }
        m_lineQsos[a] += from.lineQsos;
    }

    std::vector<AwardRows> m_rows;
    std::array<std::int64_t, kMoreAwardCount> m_lineQsos{};
};

/// The "5 bands" column: a value holds a status there when it holds it on all five bands.
void fillFiveBandColumn(MoreAwardCount& count) {
    for (std::size_t r = 0; r < count.values.size(); ++r) {
        std::uint8_t all = MoreAwardCount::kWorked | MoreAwardCount::kConfirmed |
                           MoreAwardCount::kGranted;
        for (std::size_t c = 0; c < kFiveBands; ++c) all &= count.statusAt(r, c);
        count.status[r * count.columns + kFiveBands] = all;
    }
}

/// 5BWAS is WAS on the five bands.
MoreAwardCount fiveBandsOf(const MoreAwardCount& was) {
    MoreAwardCount five;
    five.columns = kFiveBands + 1;
    for (std::size_t r = 0; r < was.values.size(); ++r) {
        std::array<std::uint8_t, kFiveBands + 1> status{};
        bool any = false;
        for (std::size_t c = 0; c < kFiveBands; ++c) {
            status[c] = was.statusAt(r, kCategories + kFiveBandOf[c]);
            any = any || status[c] != 0;
        }
        if (!any) continue;
        five.values.push_back(was.values[r]);
        five.status.insert(five.status.end(), status.begin(), status.end());
    }
    fillFiveBandColumn(five);
    return five;
}

constexpr std::size_t kPiecesPerThread = 4;

}  // namespace

std::string_view moreAwardName(MoreAward award) {
    static constexpr std::array<std::string_view, kMoreAwardCount> kNames = {
        "WAS", "VUCC", "WPX", "WITUZ", "5BDXCC", "5BWAZ", "5BWAS"};
    return kNames[static_cast<std::size_t>(award)];
}

const std::vector<std::string>& moreAwardColumns(MoreAward award) {
    static const std::vector<std::string> kModeBand = modeBandColumns();
    static const std::vector<std::string> kVucc = {"6m",   "2m",   "1.25m", "70cm",
                                                   "33cm", "23cm", "13cm",  "9cm",
                                                   "6cm",  "3cm",  "SAT"};
    static const std::vector<std::string> kFive = {"80m", "40m", "20m", "15m", "10m", "5 bands"};
    switch (award) {
        case MoreAward::Vucc:
            return kVucc;
        case MoreAward::FiveBandDxcc:
        case MoreAward::FiveBandWaz:
        case MoreAward::FiveBandWas:
            return kFive;
        default:
            return kModeBand;
    }
}

std::int64_t MoreAwardCount::count(std::size_t column, std::uint8_t statusBit) const {
    std::int64_t n = 0;
    for (std::size_t r = 0; r < values.size(); ++r) {
        if ((statusAt(r, column) & statusBit) != 0) ++n;
    }
    return n;
}

namespace {
constexpr std::size_t kSinkColumns = kModeBandColumns + 1;  // the last: the line
}  // namespace

std::size_t moreAwardsSinkTally(MoreAward award, std::size_t column, AwardStatus status) {
    return (static_cast<std::size_t>(award) * kSinkColumns + column) * 3 +
           static_cast<std::size_t>(status);
}

std::size_t moreAwardsLineTally(MoreAward award) {
    return (static_cast<std::size_t>(award) * kSinkColumns + kModeBandColumns) * 3;
}

namespace {

/// The walk over `pieces` pieces of allQso on `threads` threads, piece k told to
/// sinks[k] (none where sinks is empty).
Walked<MoreAwardsTally> countInPieces(const LogStore& log, const Selection& selection,
                                      const WalkState& before, unsigned threads,
                                      std::size_t pieces, const std::vector<RecordSink*>& sinks,
                                      MoreAwardsRows rows) {
    const auto& records = log.allQso;
    const std::size_t n = records.size();

    // The operator in force before each piece: the last value before it, else the one
    // the walk starts with.
    std::vector<std::size_t> begin(pieces + 1);
    for (std::size_t k = 0; k <= pieces; ++k) begin[k] = n * k / pieces;
    std::vector<std::string_view> startOperator(pieces, before.recordOperator);
    if (selection.op) {
        for (std::size_t k = 1; k < pieces; ++k) {
            // No operator in the piece before: the one in force before that piece goes on.
            startOperator[k] = startOperator[k - 1];
            for (std::size_t i = begin[k]; i > begin[k - 1]; --i) {
                if (const auto op = records[i - 1].operatorValue()) {
                    startOperator[k] = *op;
                    break;
                }
            }
        }
    }

    std::vector<MoreAwardsTally> parts(pieces);
    std::vector<std::string_view> endOperator(pieces);
    auto countPiece = [&](std::size_t k) {
        RangeCounter counter(k < sinks.size() ? sinks[k] : nullptr, rows);
        std::string_view op = startOperator[k];
        for (std::size_t i = begin[k]; i < begin[k + 1]; ++i) {
            if (i + award_rules::kPrefetchAhead < begin[k + 1]) {
                award_rules::prefetchLine(records[i + award_rules::kPrefetchAhead]);
            }
            const Record& r = records[i];
            if (selection.op) {
                if (const auto value = r.operatorValue()) op = *value;
                if (op != *selection.op) continue;
            }
            counter.count(r, static_cast<std::uint32_t>(i));
        }
        endOperator[k] = op;
        parts[k] = counter.take();
    };

    Walked<MoreAwardsTally> result{{}, before};
    if (pieces == 1) {
        countPiece(0);
        result.tally = std::move(parts[0]);
    } else {
        CountMerger merger;
        WorkerPool pool(threads, pieces, countPiece);
        for (std::size_t k = 0; k < pieces; ++k) {
            pool.waitFor(k);
            merger.add(parts[k]);
            parts[k] = MoreAwardsTally();
        }
        pool.join();
        result.tally = merger.take();
    }
    fillFiveBandColumn(result.tally[MoreAward::FiveBandWaz]);
    result.tally[MoreAward::FiveBandWas] = fiveBandsOf(result.tally[MoreAward::Was]);
    if (selection.op) result.after.recordOperator = std::string(endOperator[pieces - 1]);
    return result;
}

}  // namespace

Walked<MoreAwardsTally> countMoreAwards(const LogStore& log, const Selection& selection,
                                        const WalkState& before, RecordSink* sink) {
    // The sink hears of records in order: one thread then. Otherwise the log is cut into
    // more pieces than there are threads, so that a thread held up elsewhere on a busy
    // machine holds up only its own piece; the calling thread adds the pieces up in order
    // as they come.
    const unsigned threads = sink != nullptr ? 1u : walkThreads(log.allQso.size());
    const std::size_t pieces = threads == 1 ? 1 : std::size_t{threads} * kPiecesPerThread;
    std::vector<RecordSink*> sinks;
    if (sink != nullptr) sinks.push_back(sink);
    return countInPieces(log, selection, before, threads, pieces, sinks, MoreAwardsRows::Every);
}

Walked<MoreAwardsTally> countMoreAwardsWithPieceSinks(const LogStore& log,
                                                      const Selection& selection,
                                                      const WalkState& before,
                                                      const std::vector<RecordSink*>& sinks,
                                                      MoreAwardsRows rows) {
    const std::size_t pieces = std::max<std::size_t>(sinks.size(), 1);
    const auto threads =
        static_cast<unsigned>(std::min<std::size_t>(pieces, workerThreads(kMostWalkThreads)));
    return countInPieces(log, selection, before, threads, pieces, sinks, rows);
}

void withFiveBandDxcc(MoreAwardsTally& tally, const AwardTally& awards) {
    MoreAwardCount& five = tally[MoreAward::FiveBandDxcc];
    five = MoreAwardCount{};
    five.columns = kFiveBands + 1;
    std::unordered_map<std::string_view, std::size_t> rowOf;
    constexpr std::array<AwardStatus, 3> kStatuses = {AwardStatus::Worked, AwardStatus::Confirmed,
                                                      AwardStatus::Granted};
    for (std::size_t c = 0; c < kFiveBands; ++c) {
        const StatusTallies& band = awards.bandCurrent[kFiveBandOf[c]];
        for (std::size_t s = 0; s < kStatuses.size(); ++s) {
            for (const std::string& code : band[kStatuses[s]].entries()) {
                auto [it, added] = rowOf.try_emplace(code, five.values.size());
                if (added) {
                    five.values.push_back(code);
                    five.status.resize(five.status.size() + five.columns, 0);
                }
                five.status[it->second * five.columns + c] |= static_cast<std::uint8_t>(1u << s);
            }
        }
    }
    fillFiveBandColumn(five);
}

MoreAwardsTally moreAwardsBeside(const LogStore& log, const Selection& selection,
                                 const WalkState& before, const AwardTally& awards) {
    MoreAwardsTally tally = countMoreAwards(log, selection, before).tally;
    withFiveBandDxcc(tally, awards);
    return tally;
}

const std::vector<int>& vuccMinimums() {
    static const std::vector<int> kMinimums = {100, 100, 50, 50, 25, 25, 10, 10, 10, 10, 100};
    return kMinimums;
}

GridText moreAwardGrid(MoreAward award, const MoreAwardCount& count) {
    const std::vector<std::string>& columns = moreAwardColumns(award);
    const bool toGo = award == MoreAward::Vucc;
    GridText grid = emptyGrid(toGo ? 5 : 4, columns.size() + 1);
    grid[0][0] = "(" + std::string(moreAwardName(award)) + ")";
    static constexpr std::array<const char*, 3> kRows = {"Worked", "Confirmed", "Granted"};
    for (std::size_t c = 0; c < columns.size(); ++c) grid[0][c + 1] = columns[c];
    for (std::size_t s = 0; s < kRows.size(); ++s) {
        grid[s + 1][0] = kRows[s];
        for (std::size_t c = 0; c < columns.size(); ++c) {
            grid[s + 1][c + 1] = plainNumber(
                count.columns == columns.size()
                    ? count.count(c, static_cast<std::uint8_t>(1u << s))
                    : 0);
        }
    }
    if (toGo) {
        grid[4][0] = "To go";
        const std::vector<std::int64_t> left = vuccToGo(count);
        for (std::size_t c = 0; c < left.size(); ++c) grid[4][c + 1] = plainNumber(left[c]);
    }
    return grid;
}

std::vector<std::int64_t> vuccToGo(const MoreAwardCount& vucc) {
    const std::vector<int>& minimums = vuccMinimums();
    std::vector<std::int64_t> toGo;
    for (std::size_t c = 0; c < minimums.size(); ++c) {
        const std::int64_t confirmed =
            vucc.columns == minimums.size() ? vucc.count(c, MoreAwardCount::kConfirmed) : 0;
        toGo.push_back(std::max<std::int64_t>(0, minimums[c] - confirmed));
    }
    return toGo;
}

std::string_view moreAwardLineName(MoreAward award) {
    switch (award) {
        case MoreAward::Was:
            return "no state";
        case MoreAward::Vucc:
            return "invalid grid";
        case MoreAward::Wpx:
            return "unreadable call";
        default:
            return {};
    }
}

std::string moreAwardLine(MoreAward award, const MoreAwardCount& count) {
    const std::string_view name = moreAwardLineName(award);
    if (name.empty()) return {};
    return std::to_string(count.lineQsos) + (count.lineQsos == 1 ? " QSO with " : " QSOs with ") +
           std::string(name);
}

std::string_view moreAwardRule(MoreAward award) {
    switch (award) {
        case MoreAward::Was:
            return "Confirmed: QSL or LoTW. DC counts as MD.";
        case MoreAward::Vucc:
            return "Confirmed: QSL or LoTW. Grids of 4 characters; satellite QSOs count for SAT "
                   "only.";
        case MoreAward::Wpx:
            return "Confirmed: QSL or LoTW. Prefix of the call, portable and mobile endings "
                   "dropped.";
        case MoreAward::Wituz:
            return "Confirmed: QSL or LoTW. ITU zones 1 to 90 from ITUZ.";
        case MoreAward::FiveBandDxcc:
            return "As the DXCC Challenge counts current entities. 5 bands: on all five.";
        case MoreAward::FiveBandWaz:
            return "Confirmed: QSL or LoTW. Zones as the award table reads CQZ. 5 bands: on all "
                   "five.";
        case MoreAward::FiveBandWas:
            return "Confirmed: QSL or LoTW. DC counts as MD. 5 bands: on all five.";
        case MoreAward::kCount:
            break;
    }
    return {};
}

std::string moreAwardsCaption(std::string_view selectedOperator) {
    return "More awards by Operator: " + std::string(selectedOperator);
}

Walked<MoreAwardsSummary> moreAwardsSummary(const LogStore& log, const Selection& selection,
                                            const WalkState& before, const Progress& progress) {
    Walked<AwardTally> awards = countAwards(log, selection, before, progress);
    MoreAwardsTally tally = moreAwardsBeside(log, selection, before, awards.tally);
    return {{moreAwardsCaption(selection.operatorItem()), std::move(awards.tally), std::move(tally)},
            awards.after};
}

}  // namespace tallyrig
