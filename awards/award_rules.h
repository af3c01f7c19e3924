#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "store/record.h"
#include "store/records.h"

// What a record is worth to each award: its categories, its band, whether it is confirmed
// or granted, and the field values the awards count. Every award walk asks these, so that
// a count and the list of records behind it never disagree on a rule.

namespace tallyrig {

/// The DXCC and WAC categories, in the order of the award grids' columns.
enum class AwardCategory : std::uint8_t { Mixed, Cw, Phone, Digital, Sat, kCount };
/// WAZ has a column of its own for RTTY.
enum class WazCategory : std::uint8_t { Mixed, Cw, Phone, Rtty, Digital, Sat, kCount };
/// The award grids' rows. WAC and WAZ know only Worked and Confirmed.
enum class AwardStatus : std::uint8_t { Worked, Confirmed, Granted, kCount };

/// The ten bands of the single-band grids, in the order they are tested.
inline constexpr std::size_t kAwardBandCount = 10;
inline constexpr std::size_t kAwardCategoryCount = static_cast<std::size_t>(AwardCategory::kCount);
inline constexpr std::size_t kWazCategoryCount = static_cast<std::size_t>(WazCategory::kCount);

/// A fixed array indexed by an enum.
template <typename E, typename T, std::size_t N = static_cast<std::size_t>(E::kCount)>
struct EnumArray {
    std::array<T, N> items{};

    T& operator[](E e) {
        assert(static_cast<std::size_t>(e) < N);
        return items[static_cast<std::size_t>(e)];
    }
    const T& operator[](E e) const {
        assert(static_cast<std::size_t>(e) < N);
        return items[static_cast<std::size_t>(e)];
    }
};

namespace award_rules {

/// Literal tests fixed at compile time, so that each one is a constant bit test. The
/// results are combined without branches: which modes and bands a record has changes from
/// one record to the next, and mispredicted tests would cost more than the rest of the walk.
template <Lit... kLits>
struct LitSet {
    /// Bit i is set when the record has the i-th literal.
    static std::uint32_t mask(const Record& r) {
        if constexpr (kConsecutive) {
            // One shift of the record's literal bits, not one test a literal.
            constexpr std::uint64_t kRun = (1ull << sizeof...(kLits)) - 1;
            return static_cast<std::uint32_t>((r.litBits() >> kFirst) & kRun);
        } else {
            std::uint32_t m = 0;
            std::uint32_t i = 0;
            ((m |= std::uint32_t{r.has(kLits)} << i++), ...);
            return m;
        }
    }
    /// 1 when the record has any of them.
    static std::uint32_t any(const Record& r) { return (r.litBits() & kBits) != 0 ? 1u : 0u; }

private:
    static constexpr std::uint64_t kBits = (0ull | ... | (1ull << static_cast<std::size_t>(kLits)));
    static constexpr std::size_t kFirst =
        static_cast<std::size_t>(std::get<0>(std::tuple{kLits...}));
    static constexpr bool kConsecutive = [] {
        std::size_t next = kFirst;
        return ((static_cast<std::size_t>(kLits) == next++) && ...);
    }();
    static_assert(sizeof...(kLits) < 32, "a mask of 32 bits");
};

using BandLits = LitSet<Lit::Band6m, Lit::Band10m, Lit::Band12m, Lit::Band15m, Lit::Band17m,
                        Lit::Band20m, Lit::Band30m, Lit::Band40m, Lit::Band80m, Lit::Band160m>;
inline constexpr std::array<std::string_view, kAwardBandCount> kBandCredits = {
    "DXCC_6m",  "DXCC_10m", "DXCC_12m", "DXCC_15m", "DXCC_17m",
    "DXCC_20m", "DXCC_30m", "DXCC_40m", "DXCC_80m", "DXCC_160m",
};

using DxccPhone = LitSet<Lit::ModeFm, Lit::ModeSsb>;
using DxccDigital =
    LitSet<Lit::ModeRtty, Lit::ModeFt8, Lit::ModePsk, Lit::ModeMfsk, Lit::ModeJt9, Lit::ModeJt65>;
// The WAC and WAZ mode tests are not those of DXCC: several are written without "<",
// AM is phone for WAC only, and the digital sets differ between the count for all
// operators and the count for one. All of it is kept as the award rules have it.
using WacPhone = LitSet<Lit::BareAm, Lit::BareSsb, Lit::BareFm>;
using WacDigitalAll =
    LitSet<Lit::ModeFt8, Lit::BarePsk, Lit::BareRtty, Lit::BareMfsk, Lit::BareJt9, Lit::BareJt65>;
using WacDigitalOne =
    LitSet<Lit::ModeFt8, Lit::ModePsk, Lit::ModeRtty, Lit::ModeMfsk, Lit::ModeJt9, Lit::ModeJt65>;
using WazDigitalAll =
    LitSet<Lit::ModeFt8, Lit::ModePsk, Lit::ModeRtty, Lit::ModeJt9, Lit::ModeJt65, Lit::ModeMfsk>;
using WazDigitalOne =
    LitSet<Lit::ModeFt8, Lit::ModeMfsk, Lit::ModePsk, Lit::ModeJt9, Lit::ModeJt65>;

// CW is granted only for QSOs from this year on; a record without a year never is.
inline constexpr std::int64_t kFirstCwGrantYear = 1975;

constexpr std::size_t index(AwardCategory c) {
    return static_cast<std::size_t>(c);
}
constexpr std::size_t index(WazCategory c) {
    return static_cast<std::size_t>(c);
}

/// midText, inline: the walk reads several fields of every record.
inline std::string_view mid(std::string_view line, std::size_t start, std::size_t n) {
    if (start == 0 || start > line.size()) return {};
    return line.substr(start - 1, n);
}

/// fieldLength of the one character at start: its digit, or 0 for anything else.
inline std::size_t oneDigitLength(std::string_view line, std::size_t start) {
    if (start == 0 || start > line.size()) return 0;
    const unsigned digit = static_cast<unsigned char>(line[start - 1]) - unsigned{'0'};
    return digit <= 9 ? digit : 0;
}

/// The zones "?", "0" and "??" stand for no zone.
inline bool isNoZone(std::string_view z) {
    if (z.size() == 1) return z[0] == '?' || z[0] == '0';
    return z.size() == 2 && z[0] == '?' && z[1] == '?';
}

inline bool listHolds(const std::optional<std::string_view>& list, std::string_view name) {
    return list && containsText(*list, name) != 0;
}

/// qsoDxcc: the value of the "<DXCC:" field, zero-filled to three characters on the stated
/// one-digit length.
class DxccCode {
public:
    explicit DxccCode(const Record& r) {
        const std::string_view line = r.text();
        const std::size_t p = r.pos(Prefix::Dxcc);
        m_length = oneDigitLength(line, p + 6);
        m_value = mid(line, p + 8, m_length);
    }

    /// The code as a number when it is one to three digits, as nearly every code is;
    /// otherwise -1. Equal codes give equal numbers: "6" written with length 1 and "006"
    /// written with length 3 are both 6.
    int number() const {
        if (m_length == 0 || m_length > 3 || m_value.size() != m_length) return -1;
        int n = 0;
        for (char c : m_value) {
            const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
            if (digit > 9) return -1;
            n = n * 10 + static_cast<int>(digit);
        }
        return n;
    }

    /// The zero-filled text, as the tallies keep it.
    std::string_view text() {
        const std::size_t zeros = m_length == 1 ? 2 : m_length == 2 ? 1 : 0;
        m_text.fill('0');
        m_value.copy(m_text.data() + zeros, m_value.size());
        return {m_text.data(), zeros + m_value.size()};
    }

private:
    std::size_t m_length;
    std::string_view m_value;
    std::array<char, 2 + 9> m_text;  // the padding and at most nine characters
};

/// The three-digit text of a DXCC code number, 0 to 999, as DxccCode::text() gives it.
inline std::array<char, 3> threeDigits(int number) {
    return {static_cast<char>('0' + number / 100), static_cast<char>('0' + number / 10 % 10),
            static_cast<char>('0' + number % 10)};
}

/// A credit list read only when a Granted test needs it.
class LazyList {
public:
    LazyList(const Record& r, Prefix prefix, std::size_t k) : m_r(r), m_prefix(prefix), m_k(k) {}

    bool holds(std::string_view name) {
        if (!m_read) {
            m_list = readShortLengthValue(m_r.text(), m_r.pos(m_prefix), m_k);
            m_read = true;
        }
        return listHolds(m_list, name);
    }

private:
    const Record& m_r;
    Prefix m_prefix;
    std::size_t m_k;
    bool m_read = false;
    std::optional<std::string_view> m_list;
};

/// Whether the record's year allows a CW grant.
inline bool cwGrantYear(const Record& r) {
    if (!r.has(Lit::QsoDate)) return false;
    const std::string_view year = midText(r.text(), r.pos(Prefix::QsoDate) + 14, 4);
    return fieldLength(year) >= kFirstCwGrantYear;
}

// The DXCC slots of one pass: 0..4 are the categories, 5..14 the bands.
inline constexpr std::size_t kCategorySlots = kAwardCategoryCount;
inline constexpr std::size_t kDxccSlots = kCategorySlots + kAwardBandCount;
// The credit name of each slot in the all-time pass, and last the name by which the
// current pass grants SAT. A list holding "DXCC_SATELLITE" also holds "DXCC_SAT"; the
// reverse is not true.
inline constexpr std::size_t kSatelliteName = kDxccSlots;
using DxccCredits = std::array<std::string_view, kDxccSlots + 1>;

constexpr DxccCredits dxccCredits() {
    DxccCredits credits = {"DXCC_MIXED", "DXCC_CW", "DXCC_PHONE", "DXCC_DIGITAL", "DXCC_SAT"};
    for (std::size_t b = 0; b < kAwardBandCount; ++b) credits[kCategorySlots + b] = kBandCredits[b];
    credits[kSatelliteName] = "DXCC_SATELLITE";
    return credits;
}
inline constexpr DxccCredits kDxccCredits = dxccCredits();

/// The DXCC slots a record counts in: Mixed always, the categories its mode and propagation
/// give, and the first band of the table its line holds (none when it holds none).
inline std::uint32_t dxccSlots(const Record& r) {
    std::uint32_t set = 1u << index(AwardCategory::Mixed);
    set |= std::uint32_t{r.has(Lit::ModeCw)} << index(AwardCategory::Cw);
    set |= DxccPhone::any(r) << index(AwardCategory::Phone);
    set |= DxccDigital::any(r) << index(AwardCategory::Digital);
    set |= std::uint32_t{r.has(Lit::PropSat)} << index(AwardCategory::Sat);
    const std::uint32_t bands = BandLits::mask(r);
    set |= (bands & (0u - bands)) << kCategorySlots;
    return set;
}

/// DXCC counts a paper QSL or a LoTW confirmation.
inline bool dxccConfirmed(const Record& r) {
    return r.has(Lit::QslRcvd) || r.has(Lit::LotwRcvd);
}

/// WAC, WAZ, IOTA and USA-CA count a paper QSL only.
inline bool paperConfirmed(const Record& r) {
    return r.has(Lit::QslRcvd);
}

/// The DXCC slots a credit list grants in one pass, from the credit names it holds (bit i
/// for kDxccCredits[i]). The CW slot still needs cwGrantYear.
inline std::uint32_t grantedSlots(std::uint32_t names, bool currentPass) {
    constexpr std::uint32_t kSat = 1u << index(AwardCategory::Sat);
    if (!currentPass) return names & ((1u << kDxccSlots) - 1);
    const std::uint32_t satellite = (names >> kSatelliteName) & 1u;
    return (names & ((1u << kDxccSlots) - 1) & ~kSat) | (satellite << index(AwardCategory::Sat));
}

/// The DXCC credit list of a record, when it has one.
inline std::optional<std::string_view> dxccCreditList(const Record& r) {
    return readShortLengthValue(r.text(), r.pos(Prefix::CreditGranted), 16);
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

/// Which credit names a credit list holds, worked out once for each distinct list: a log
/// repeats a few lists many times, and most names are tested in vain.
class CreditNames {
public:
    /// Bit i is set when list holds kDxccCredits[i].
    std::uint32_t of(std::string_view list) {
        if (const auto it = m_memo.find(list); it != m_memo.end()) return it->second;
        std::uint32_t names = 0;
        for (std::size_t i = 0; i < kDxccCredits.size(); ++i) {
            if (containsText(list, kDxccCredits[i]) != 0) names |= 1u << i;
        }
        // A log whose lists are all different gains nothing here: stop remembering.
        if (m_memo.size() < kMaxLists) m_memo.emplace(std::string(list), names);
        return names;
    }

private:
    static constexpr std::size_t kMaxLists = 4096;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> m_memo;
};

/// The continent WAC counts, when the record has one ("??" is none).
inline std::optional<std::string_view> wacContinent(const Record& r) {
    if (!r.has(Lit::Cont2)) return std::nullopt;
    const std::string_view cont = mid(r.text(), r.pos(Prefix::Cont2) + 8, 2);
    if (cont.size() == 2 && cont[0] == '?' && cont[1] == '?') return std::nullopt;
    return cont;
}

/// The WAC slots (AwardCategory bits) of a record with a continent.
inline std::uint32_t wacSlots(const Record& r, bool oneOperator) {
    std::uint32_t set = 1u << index(AwardCategory::Mixed);
    set |= std::uint32_t{r.has(Lit::BareCw)} << index(AwardCategory::Cw);
    set |= WacPhone::any(r) << index(AwardCategory::Phone);
    set |= (oneOperator ? WacDigitalOne::any(r) : WacDigitalAll::any(r))
           << index(AwardCategory::Digital);
    set |= std::uint32_t{r.has(Lit::BandSatBare)} << index(AwardCategory::Sat);
    return set;
}

/// The CQ zone WAZ counts: a one- or two-character value that is not a no-zone mark.
inline std::optional<std::string_view> wazZone(const Record& r) {
    if (!r.has(Lit::Cqz)) return std::nullopt;
    const std::string_view line = r.text();
    const std::size_t p = r.pos(Prefix::Cqz);
    const std::size_t n = oneDigitLength(line, p + 5);
    if (n != 1 && n != 2) return std::nullopt;
    const std::string_view zone = mid(line, p + 7, n);
    if (isNoZone(zone)) return std::nullopt;
    return zone;
}

/// The WAZ slots (WazCategory bits) of a record with a zone.
inline std::uint32_t wazSlots(const Record& r, bool oneOperator) {
    std::uint32_t set = 1u << index(WazCategory::Mixed);
    set |= std::uint32_t{r.has(Lit::BareCw)} << index(WazCategory::Cw);
    set |= std::uint32_t{r.has(Lit::BareSsb)} << index(WazCategory::Phone);
    set |= std::uint32_t{r.has(Lit::BareRtty)} << index(WazCategory::Rtty);
    set |= (oneOperator ? WazDigitalOne::any(r) : WazDigitalAll::any(r))
           << index(WazCategory::Digital);
    set |= std::uint32_t{r.has(Lit::PropSatBare)} << index(WazCategory::Sat);
    return set;
}

/// The island reference IOTA counts.
inline std::optional<std::string_view> iotaReference(const Record& r) {
    if (!r.has(Lit::Iota6)) return std::nullopt;
    return readFixed(r.text(), r.pos(Prefix::Iota6), 8, 6);
}

/// The county USA-CA counts: only for the USA, Alaska and Hawaii.
inline std::optional<std::string_view> usacaCounty(const Record& r) {
    if (!r.has(Lit::Cnty)) return std::nullopt;
    if (!r.has(Lit::Dxcc110) && !r.has(Lit::Dxcc6) && !r.has(Lit::Dxcc291)) return std::nullopt;
    return readShortLengthValue(r.text(), r.pos(Prefix::Cnty), 6);
}

/// The application credit names that grant IOTA and USA-CA.
inline constexpr std::array<std::string_view, 2> kIotaGrantNames = {"Special_IOTA", "QSL_IOTA"};
inline constexpr std::array<std::string_view, 1> kUsacaGrantNames = {"QSL_USACA"};

/// Whether the record's application credit list holds one of names.
template <std::size_t N>
bool appCreditGrants(const Record& r, const std::array<std::string_view, N>& names) {
    if (!r.has(Lit::AppCredit)) return false;
    LazyList credits(r, Prefix::AppCredit, 29);
    for (std::string_view name : names) {
        if (credits.holds(name)) return true;
    }
    return false;
}

/// Asks for the first cache lines of a record's line, some records before a walk reads it:
/// the work per record is long enough that the processor would otherwise wait for each
/// line in turn. They hold the fields of all but unusually long records.
inline constexpr std::size_t kPrefetchAhead = 16;
inline void prefetchLine(const Record& r) {
    constexpr std::size_t kPrefetchBytes = 512;
    const std::string_view line = r.text();
    const std::size_t n = std::min(line.size(), kPrefetchBytes);
    for (std::size_t offset = 0; offset < n; offset += 64) __builtin_prefetch(line.data() + offset);
}

}  // namespace award_rules
}  // namespace tallyrig
