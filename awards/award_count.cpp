#include "awards/award_count.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/records.h"

namespace tallyrig {

namespace {

/// Literal tests fixed at compile time, so that each one is a constant bit test. The
/// results are combined without branches: which modes and bands a record has changes from
/// one record to the next, and mispredicted tests would cost more than the rest of the walk.
template <Lit... kLits>
struct LitSet {
    /// Bit i is set when the record has the i-th literal.
    static std::uint32_t mask(const Record& r) {
        std::uint32_t m = 0;
        std::uint32_t i = 0;
        ((m |= std::uint32_t{r.has(kLits)} << i++), ...);
        return m;
    }
    /// 1 when the record has any of them.
    static std::uint32_t any(const Record& r) { return (0u | ... | std::uint32_t{r.has(kLits)}); }
};

using BandLits = LitSet<Lit::Band6m, Lit::Band10m, Lit::Band12m, Lit::Band15m, Lit::Band17m,
                        Lit::Band20m, Lit::Band30m, Lit::Band40m, Lit::Band80m, Lit::Band160m>;
constexpr std::array<std::string_view, kAwardBandCount> kBandCredits = {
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
constexpr std::int64_t kFirstCwGrantYear = 1975;

constexpr std::size_t index(AwardCategory c) {
    return static_cast<std::size_t>(c);
}
constexpr std::size_t index(WazCategory c) {
    return static_cast<std::size_t>(c);
}

/// midText, inline: the walk reads several fields of every record.
std::string_view mid(std::string_view line, std::size_t start, std::size_t n) {
    if (start == 0 || start > line.size()) return {};
    return line.substr(start - 1, n);
}

/// fieldLength of the one character at start: its digit, or 0 for anything else.
std::size_t oneDigitLength(std::string_view line, std::size_t start) {
    if (start == 0 || start > line.size()) return 0;
    const unsigned digit = static_cast<unsigned char>(line[start - 1]) - unsigned{'0'};
    return digit <= 9 ? digit : 0;
}

/// The zones "?", "0" and "??" stand for no zone.
bool isNoZone(std::string_view z) {
    if (z.size() == 1) return z[0] == '?' || z[0] == '0';
    return z.size() == 2 && z[0] == '?' && z[1] == '?';
}

bool listHolds(const std::optional<std::string_view>& list, std::string_view name) {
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

/// Remembers, for each value met, which tallies of a group already hold it. Most records
/// bring a value that every tally concerned already holds; they then cost one lookup
/// here instead of one hash lookup per tally, and need no credit test at all.
class SeenValues {
public:
    /// The bits of the tallies that hold value; valid until the next call.
    std::uint64_t& held(std::string_view value) {
        const int direct = directIndex(value);
        if (direct >= 0) return m_direct[static_cast<std::size_t>(direct)];
        return heldOther(value);
    }

    /// held() of the three-digit text of number, 0 to 999.
    std::uint64_t& heldThreeDigits(int number) {
        return m_direct[static_cast<std::size_t>(kThreeDigits + number)];
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

    // DXCC codes and CQ zones are one to three digits and continents two capital letters:
    // such values have a fixed place of their own.
    static constexpr int kOneDigit = 0;
    static constexpr int kTwoDigits = kOneDigit + 10;
    static constexpr int kThreeDigits = kTwoDigits + 100;
    static constexpr int kTwoCapitals = kThreeDigits + 1000;
    static constexpr int kDirectSize = kTwoCapitals + 26 * 26;

    static int directIndex(std::string_view v) {
        switch (v.size()) {
            case 1:
                if (isDigit(v[0])) return kOneDigit + (v[0] - '0');
                break;
            case 2:
                if (isDigit(v[0]) && isDigit(v[1])) {
                    return kTwoDigits + (v[0] - '0') * 10 + (v[1] - '0');
                }
                if (isCapital(v[0]) && isCapital(v[1])) {
                    return kTwoCapitals + (v[0] - 'A') * 26 + (v[1] - 'A');
                }
                break;
            case 3:
                if (isDigit(v[0]) && isDigit(v[1]) && isDigit(v[2])) {
                    return kThreeDigits + (v[0] - '0') * 100 + (v[1] - '0') * 10 + (v[2] - '0');
                }
                break;
            default:
                break;
        }
        return -1;
    }

    // Other values (island references, counties, odd codes) go to an open-addressing
    // table: one probe into a flat array where a node-based map would chase a pointer.
    struct Slot {
        std::string_view key;  // views m_keys; empty data() marks a free slot
        std::size_t hash = 0;
        std::uint64_t held = 0;
    };

    std::uint64_t& heldOther(std::string_view value) {
        const std::size_t hash = std::hash<std::string_view>{}(value);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.key.data() == nullptr) {
                if (2 * (m_used + 1) > m_slots.size()) {
                    grow();
                    return heldOther(value);
                }
                // The value may view a buffer that does not outlive the record: keep a copy.
                slot.key = m_keys.emplace_back(value);
                slot.hash = hash;
                ++m_used;
                return slot.held;
            }
            if (slot.hash == hash && slot.key == value) return slot.held;
        }
    }

    void grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& o : old) {
            if (o.key.data() == nullptr) continue;
            std::size_t i = o.hash & mask;
            while (m_slots[i].key.data() != nullptr) i = (i + 1) & mask;
            m_slots[i] = o;
        }
    }

    std::array<std::uint64_t, kDirectSize> m_direct{};
    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::size_t m_used = 0;
    std::deque<std::string> m_keys;  // never moves its elements
};

constexpr std::uint64_t kWorkedBit = 1;
constexpr std::uint64_t kConfirmedBit = 2;
constexpr std::uint64_t kGrantedBit = 4;

/// Worked, and Confirmed too when confirmed.
constexpr std::uint64_t statusBits(bool confirmed) {
    return confirmed ? kWorkedBit | kConfirmedBit : kWorkedBit;
}

/// For each set of six slots, bit i moved to bit width * i.
constexpr std::array<std::uint64_t, 64> spreadTable(std::size_t width) {
    std::array<std::uint64_t, 64> table{};
    for (std::size_t slots = 0; slots < 64; ++slots) {
        for (std::size_t i = 0; i < 6; ++i) {
            if ((slots >> i) & 1) table[slots] |= std::uint64_t{1} << (i * width);
        }
    }
    return table;
}
constexpr std::array<std::uint64_t, 64> kSpread2 = spreadTable(2);
constexpr std::array<std::uint64_t, 64> kSpread3 = spreadTable(3);

/// Up to 64 tallies that take the same kind of value. An award's tallies are numbered
/// slot by slot (a category or a band), with `width` status bits per slot.
class TallyGroup {
public:
    explicit TallyGroup(std::size_t width) : m_width(width) {}

    void bind(std::size_t slot, AwardStatus status, DistinctTally& tally) {
        m_tallies[slot * m_width + static_cast<std::size_t>(status)] = &tally;
    }

    /// status (Worked, Confirmed, Granted bits) placed at slot.
    std::uint64_t at(std::size_t slot, std::uint64_t status) const {
        return status << (slot * m_width);
    }

    /// status placed at each of the first six slots that slots holds (bit i for slot i).
    std::uint64_t atEach(std::uint32_t slots, std::uint64_t status) const {
        // A table, not a loop over the bits: how many slots a record has varies from one
        // record to the next. The status is below 1 << m_width, so the product carries
        // nothing into the next slot.
        return (m_width == 2 ? kSpread2 : kSpread3)[slots & 63] * status;
    }

    std::uint64_t& held(std::string_view value) { return m_seen.held(value); }

    /// held() of the three-digit text of number, 0 to 999.
    std::uint64_t& heldThreeDigits(int number) { return m_seen.heldThreeDigits(number); }

    /// add() of the three-digit text of number.
    void addThreeDigits(int number, std::uint64_t& held, std::uint64_t bits) {
        if (const std::uint64_t fresh = claim(held, bits); fresh != 0) {
            const char text[3] = {static_cast<char>('0' + number / 100),
                                  static_cast<char>('0' + number / 10 % 10),
                                  static_cast<char>('0' + number % 10)};
            addTo(fresh, std::string_view(text, 3));
        }
    }

    /// The held bits of a DXCC code.
    std::uint64_t& held(DxccCode& code) {
        const int number = code.number();
        return number >= 0 ? m_seen.heldThreeDigits(number) : m_seen.held(code.text());
    }

    /// Adds value to every tally of bits that does not hold it; held is held(value).
    void add(std::string_view value, std::uint64_t& held, std::uint64_t bits) {
        addTo(claim(held, bits), value);
    }

    /// The same for a DXCC code, whose text is made only when a tally takes it.
    void add(DxccCode& code, std::uint64_t& held, std::uint64_t bits) {
        if (const std::uint64_t fresh = claim(held, bits); fresh != 0) addTo(fresh, code.text());
    }

private:
    /// Marks bits as held; returns those that were not.
    static std::uint64_t claim(std::uint64_t& held, std::uint64_t bits) {
        const std::uint64_t fresh = bits & ~held;
        held |= bits;
        return fresh;
    }

    void addTo(std::uint64_t fresh, std::string_view value) {
        for (; fresh != 0; fresh &= fresh - 1) {
            m_tallies[static_cast<std::size_t>(std::countr_zero(fresh))]->add(value);
        }
    }

    std::size_t m_width;
    std::array<DistinctTally*, 64> m_tallies{};
    SeenValues m_seen;
};

/// A credit list read only when a Granted test needs it.
class LazyList {
public:
    LazyList(const Record& r, Prefix prefix, std::size_t k) : m_r(r), m_prefix(prefix), m_k(k) {}

    bool holds(std::string_view name) {
        if (!m_read) {
            m_list = readOneOrTwoDigit(m_r.text(), m_r.pos(m_prefix), m_k);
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

bool cwGrantYear(const Record& r) {
    if (!r.has(Lit::QsoDate)) return false;
    const std::string_view year = midText(r.text(), r.pos(Prefix::QsoDate) + 14, 4);
    return fieldLength(year) >= kFirstCwGrantYear;
}

// The DXCC tallies of one pass: slots 0..4 are the categories, 5..14 the bands.
constexpr std::size_t kCategorySlots = static_cast<std::size_t>(AwardCategory::kCount);
constexpr std::size_t kDxccSlots = kCategorySlots + kAwardBandCount;
// The credit name of each slot in the all-time pass, and last the name by which the
// current pass grants SAT. A list holding "DXCC_SATELLITE" also holds "DXCC_SAT"; the
// reverse is not true.
constexpr std::size_t kSatelliteName = kDxccSlots;
using DxccCredits = std::array<std::string_view, kDxccSlots + 1>;

constexpr DxccCredits dxccCredits() {
    DxccCredits credits = {"DXCC_MIXED", "DXCC_CW", "DXCC_PHONE", "DXCC_DIGITAL", "DXCC_SAT"};
    for (std::size_t b = 0; b < kAwardBandCount; ++b) credits[kCategorySlots + b] = kBandCredits[b];
    credits[kSatelliteName] = "DXCC_SATELLITE";
    return credits;
}
constexpr DxccCredits kDxccCredits = dxccCredits();

/// The slots a credit list grants in one pass, from the names it holds.
std::uint32_t grantedSlots(std::uint32_t names, bool currentPass) {
    constexpr std::uint32_t kSat = 1u << index(AwardCategory::Sat);
    if (!currentPass) return names & ((1u << kDxccSlots) - 1);
    const std::uint32_t satellite = (names >> kSatelliteName) & 1u;
    return (names & ((1u << kDxccSlots) - 1) & ~kSat) | (satellite << index(AwardCategory::Sat));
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

TallyGroup dxccGroup(EnumArray<AwardCategory, StatusTallies>& byCategory,
                     std::array<StatusTallies, kAwardBandCount>& byBand) {
    TallyGroup g(3);
    for (std::size_t s = 0; s < 3; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        for (std::size_t c = 0; c < kCategorySlots; ++c) {
            g.bind(c, status, byCategory.items[c][status]);
        }
        for (std::size_t b = 0; b < kAwardBandCount; ++b) {
            g.bind(kCategorySlots + b, status, byBand[b][status]);
        }
    }
    return g;
}

template <typename Category>
TallyGroup workedConfirmedGroup(EnumArray<Category, WorkedConfirmedTallies>& tallies) {
    TallyGroup g(2);
    for (std::size_t c = 0; c < tallies.items.size(); ++c) {
        g.bind(c, AwardStatus::Worked, tallies.items[c][AwardStatus::Worked]);
        g.bind(c, AwardStatus::Confirmed, tallies.items[c][AwardStatus::Confirmed]);
    }
    return g;
}

TallyGroup statusGroup(StatusTallies& tallies) {
    TallyGroup g(3);
    for (std::size_t s = 0; s < 3; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        g.bind(0, status, tallies[status]);
    }
    return g;
}

/// What the current pass needs of a record, noted while the all-time pass reads it, so that
/// the current pass rarely reads the line again.
struct RecordFacts {
    std::int16_t number;  // DxccCode::number(), -1 when the code has to be read again
    std::uint8_t flags;
    std::uint8_t unused;
    std::uint16_t slots;    // the DXCC categories and band of the record
    std::uint16_t credits;  // CreditNames::of() of the credit list, once kCreditsKnown
};
constexpr std::uint8_t kFactsKnown = 1;
constexpr std::uint8_t kConfirmed = 2;
constexpr std::uint8_t kHasCredit = 4;
constexpr std::uint8_t kOperatorValue = 8;     // the operator extraction yields a value
constexpr std::uint8_t kOperatorMatches = 16;  // and that value is the selected operator
constexpr std::uint8_t kCreditsKnown = 32;
constexpr std::uint8_t kCwGrantYear = 64;  // with kCreditsKnown: the year allows CW

/// Fills in f for r, keeping f's operator flags.
void noteFacts(const Record& r, RecordFacts& f) {
    std::uint32_t slots = 1u << index(AwardCategory::Mixed);
    slots |= std::uint32_t{r.has(Lit::ModeCw)} << index(AwardCategory::Cw);
    slots |= DxccPhone::any(r) << index(AwardCategory::Phone);
    slots |= DxccDigital::any(r) << index(AwardCategory::Digital);
    slots |= std::uint32_t{r.has(Lit::PropSat)} << index(AwardCategory::Sat);
    // The band is the first of the table the line holds.
    const std::uint32_t bands = BandLits::mask(r);
    slots |= (bands & (0u - bands)) << kCategorySlots;

    std::uint8_t flags = (f.flags & (kOperatorValue | kOperatorMatches)) | kFactsKnown;
    if (r.has(Lit::QslRcvd) || r.has(Lit::LotwRcvd)) flags |= kConfirmed;
    if (r.has(Lit::CreditGranted)) flags |= kHasCredit;
    f.number = static_cast<std::int16_t>(DxccCode(r).number());
    f.flags = flags;
    f.slots = static_cast<std::uint16_t>(slots);
}

class AwardCounter {
public:
    AwardCounter(LogStore& store, AwardTally& tally, bool oneOperator)
        : m_store(store),
          m_oneOperator(oneOperator),
          m_operator(store.recordOperator),
          m_facts(store.allQso.size()),
          m_dxccAllTime(dxccGroup(tally.dxccAllTime, tally.bandAllTime)),
          m_dxccCurrent(dxccGroup(tally.dxccCurrent, tally.bandCurrent)),
          m_wac(workedConfirmedGroup(tally.wacTally)),
          m_waz(workedConfirmedGroup(tally.wazTally)),
          m_iota(statusGroup(tally.iotaTally)),
          m_usaca(statusGroup(tally.usacaTally)) {}

    ~AwardCounter() {
        if (m_oneOperator) m_store.recordOperator = std::string(m_operator);
    }
    AwardCounter(const AwardCounter&) = delete;
    AwardCounter& operator=(const AwardCounter&) = delete;

    /// allQso[i], in the all-time pass.
    void allTime(std::size_t i) {
        const Record& r = m_store.allQso[i];
        std::uint8_t operatorFlags = 0;
        if (m_oneOperator) {
            if (const auto op = r.operatorValue()) {
                m_operator = *op;
                operatorFlags = kOperatorValue;
                if (m_operator == m_store.selectedOperator) operatorFlags |= kOperatorMatches;
            }
            m_facts[i].flags = operatorFlags;
            if (m_operator != m_store.selectedOperator) return;
        }
        noteFacts(r, m_facts[i]);
        countDxcc(r, m_facts[i], m_dxccAllTime, false);
        countWac(r);
        countIota(r);
        countUsaca(r);
        countWaz(r);
    }

    /// Between the passes: the current pass goes on from the operator the all-time pass
    /// left in the slot.
    void startCurrentPass() { m_currentMatches = m_operator == m_store.selectedOperator; }

    /// allQso[i], in the current pass.
    void current(std::size_t i) {
        RecordFacts& f = m_facts[i];
        if (m_oneOperator) {
            // The same operator extraction as in the all-time pass, from the facts noted there.
            if ((f.flags & kOperatorValue) != 0) {
                m_currentMatches = (f.flags & kOperatorMatches) != 0;
                m_lastOperatorRecord = i;
            }
            if (!m_currentMatches) return;
        }
        const Record& r = m_store.allQso[i];
        if ((f.flags & kFactsKnown) == 0) noteFacts(r, f);
        countDxcc(r, f, m_dxccCurrent, true);
    }

    /// After the current pass: the slot holds the operator it extracted last.
    void endCurrentPass() {
        if (!m_oneOperator || m_lastOperatorRecord == kNone) return;
        m_operator = *m_store.allQso[m_lastOperatorRecord].operatorValue();
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void countDxcc(const Record& r, RecordFacts& f, TallyGroup& group, bool currentPass) {
        std::optional<DxccCode> code;
        if (f.number < 0) code.emplace(r);
        std::uint64_t& held = code ? group.held(*code) : group.heldThreeDigits(f.number);

        const std::uint32_t slots = f.slots;
        const std::uint64_t status = statusBits((f.flags & kConfirmed) != 0);
        std::uint64_t bits = group.atEach(slots, status);
        if (const std::uint32_t band = slots >> kCategorySlots; band != 0) {
            bits |=
                group.at(kCategorySlots + static_cast<std::size_t>(std::countr_zero(band)), status);
        }
        // Granted is tested only where the tally does not hold the code yet.
        if ((f.flags & kHasCredit) != 0) {
            std::uint32_t open = 0;
            for (std::uint32_t rest = slots; rest != 0; rest &= rest - 1) {
                const auto slot = static_cast<std::size_t>(std::countr_zero(rest));
                if ((held & group.at(slot, kGrantedBit)) == 0) open |= 1u << slot;
            }
            if (open != 0) bits |= grantedBits(r, f, group, open, currentPass);
        }
        if (code) {
            group.add(*code, held, bits);
        } else {
            group.addThreeDigits(f.number, held, bits);
        }
    }

    /// The Granted bits of the open slots. The credit list and the year are read once per
    /// record and noted, so the current pass need not come back to the line.
    std::uint64_t grantedBits(const Record& r, RecordFacts& f, const TallyGroup& group,
                              std::uint32_t open, bool currentPass) {
        constexpr std::uint32_t kCwSlot = 1u << index(AwardCategory::Cw);
        if ((f.flags & kCreditsKnown) == 0) {
            const auto list = readOneOrTwoDigit(r.text(), r.pos(Prefix::CreditGranted), 16);
            f.credits = static_cast<std::uint16_t>(list ? m_creditNames.of(*list) : 0);
            f.flags |= kCreditsKnown;
            if ((f.credits & kCwSlot) != 0 && cwGrantYear(r)) f.flags |= kCwGrantYear;
        }
        std::uint32_t granted = open & grantedSlots(f.credits, currentPass);
        if ((f.flags & kCwGrantYear) == 0) granted &= ~kCwSlot;
        std::uint64_t bits = 0;
        for (; granted != 0; granted &= granted - 1) {
            bits |= group.at(static_cast<std::size_t>(std::countr_zero(granted)), kGrantedBit);
        }
        return bits;
    }

    void countWac(const Record& r) {
        if (!r.has(Lit::Cont2)) return;
        const std::string_view cont = mid(r.text(), r.pos(Prefix::Cont2) + 8, 2);
        if (cont.size() == 2 && cont[0] == '?' && cont[1] == '?') return;
        std::uint32_t slots = 1u << index(AwardCategory::Mixed);
        slots |= std::uint32_t{r.has(Lit::BareCw)} << index(AwardCategory::Cw);
        slots |= WacPhone::any(r) << index(AwardCategory::Phone);
        slots |= (m_oneOperator ? WacDigitalOne::any(r) : WacDigitalAll::any(r))
                 << index(AwardCategory::Digital);
        slots |= std::uint32_t{r.has(Lit::BandSatBare)} << index(AwardCategory::Sat);
        m_wac.add(cont, m_wac.held(cont), m_wac.atEach(slots, statusBits(r.has(Lit::QslRcvd))));
    }

    void countWaz(const Record& r) {
        if (!r.has(Lit::Cqz)) return;
        const std::string_view line = r.text();
        const std::size_t p = r.pos(Prefix::Cqz);
        const std::size_t n = oneDigitLength(line, p + 5);
        if (n != 1 && n != 2) return;
        const std::string_view zone = mid(line, p + 7, n);
        if (isNoZone(zone)) return;
        std::uint32_t slots = 1u << index(WazCategory::Mixed);
        slots |= std::uint32_t{r.has(Lit::BareCw)} << index(WazCategory::Cw);
        slots |= std::uint32_t{r.has(Lit::BareSsb)} << index(WazCategory::Phone);
        slots |= std::uint32_t{r.has(Lit::BareRtty)} << index(WazCategory::Rtty);
        slots |= (m_oneOperator ? WazDigitalOne::any(r) : WazDigitalAll::any(r))
                 << index(WazCategory::Digital);
        slots |= std::uint32_t{r.has(Lit::PropSatBare)} << index(WazCategory::Sat);
        m_waz.add(zone, m_waz.held(zone), m_waz.atEach(slots, statusBits(r.has(Lit::QslRcvd))));
    }

    /// IOTA and USA-CA: Worked always, Confirmed by paper QSL only, Granted by the
    /// application's credit list.
    static void countWithAppCredit(const Record& r, TallyGroup& group, std::string_view value,
                                   std::initializer_list<std::string_view> grantNames) {
        std::uint64_t& held = group.held(value);
        std::uint64_t bits = statusBits(r.has(Lit::QslRcvd));
        if ((held & kGrantedBit) == 0 && r.has(Lit::AppCredit)) {
            LazyList credits(r, Prefix::AppCredit, 29);
            for (std::string_view name : grantNames) {
                if (credits.holds(name)) {
                    bits |= kGrantedBit;
                    break;
                }
            }
        }
        group.add(value, held, bits);
    }

    void countIota(const Record& r) {
        if (!r.has(Lit::Iota6)) return;
        const std::string_view ref = readFixed(r.text(), r.pos(Prefix::Iota6), 8, 6);
        countWithAppCredit(r, m_iota, ref, {"Special_IOTA", "QSL_IOTA"});
    }

    void countUsaca(const Record& r) {
        if (!r.has(Lit::Cnty)) return;
        if (!r.has(Lit::Dxcc110) && !r.has(Lit::Dxcc6) && !r.has(Lit::Dxcc291)) return;
        const auto county = readOneOrTwoDigit(r.text(), r.pos(Prefix::Cnty), 6);
        if (!county) return;
        countWithAppCredit(r, m_usaca, *county, {"QSL_USACA"});
    }

    LogStore& m_store;
    const bool m_oneOperator;
    // Views the store's slot or the text of a record, both alive for the whole count.
    std::string_view m_operator;
    std::vector<RecordFacts> m_facts;  // by allQso index, all zero at first
    bool m_currentMatches = false;
    std::size_t m_lastOperatorRecord = kNone;
    TallyGroup m_dxccAllTime;
    TallyGroup m_dxccCurrent;
    CreditNames m_creditNames;
    TallyGroup m_wac;
    TallyGroup m_waz;
    TallyGroup m_iota;
    TallyGroup m_usaca;
};

/// Reports done/total every kProgressStep records and at the last one.
void tick(const Progress& progress, std::int64_t done, std::int64_t total) {
    if (progress && (done % kProgressStep == 0 || done == total)) progress(done, total);
}

// The work per record is long enough that the processor would wait for each line in turn:
// ask for the lines a few records early. The first cache lines of a line hold the fields
// of all but unusually long records.
constexpr std::int64_t kPrefetchAhead = 16;
constexpr std::size_t kPrefetchBytes = 512;

void prefetchLine(const Record& r) {
    const std::string_view line = r.text();
    const std::size_t n = std::min(line.size(), kPrefetchBytes);
    for (std::size_t offset = 0; offset < n; offset += 64) __builtin_prefetch(line.data() + offset);
}

void count(LogStore& store, AwardTally& tally, const Progress& progress, bool oneOperator) {
    tally = AwardTally{};
    {
        AwardCounter counter(store, tally, oneOperator);
        const std::int64_t all = store.allQsoCount();
        if (progress) progress(0, all);
        for (std::int64_t i = 1; i <= all; ++i) {
            if (i + kPrefetchAhead <= all) {
                prefetchLine(store.allQso[static_cast<std::size_t>(i - 1 + kPrefetchAhead)]);
            }
            counter.allTime(static_cast<std::size_t>(i - 1));
            tick(progress, i, all);
        }
        counter.startCurrentPass();
        const std::int64_t current = store.currentQsoCount();
        if (progress) progress(0, current);
        for (std::int64_t i = 1; i <= current; ++i) {
            // currentQso(i) is allQso[currentIndex[i - 1]]; the index finds the record's facts.
            counter.current(store.currentIndex[static_cast<std::size_t>(i - 1)]);
            tick(progress, i, current);
        }
        counter.endCurrentPass();
    }
    if (progress) progress(0, store.currentQsoCount());
}

}  // namespace

void Check(LogStore& store, AwardTally& tally, const Progress& progress) {
    count(store, tally, progress, false);
}

void Check_2(LogStore& store, AwardTally& tally, const Progress& progress) {
    count(store, tally, progress, true);
}

}  // namespace tallyrig
