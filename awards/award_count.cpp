#include "awards/award_count.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <bit>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "awards/award_count_ranges.h"
#include "awards/award_rules.h"
#include "store/records.h"
#include "store/worker_threads.h"

namespace tallyrig {

namespace {

using namespace award_rules;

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

/// The values a count adds to one tally, in the order of their first addition. The tally
/// group that fills it adds each value once.
using TallyList = std::vector<std::string>;

/// Up to 64 tallies that take the same kind of value. An award's tallies are numbered
/// slot by slot (a category or a band), with `width` status bits per slot.
class TallyGroup {
public:
    explicit TallyGroup(std::size_t width) : m_width(width) {}

    void bind(std::size_t slot, AwardStatus status, TallyList& tally) {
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
            const std::array<char, 3> text = threeDigits(number);
            addTo(fresh, std::string_view(text.data(), text.size()));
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
            m_tallies[static_cast<std::size_t>(std::countr_zero(fresh))]->emplace_back(value);
        }
    }

    std::size_t m_width;
    std::array<TallyList*, 64> m_tallies{};
    SeenValues m_seen;
};


// Where each tally of AwardTally stands in a count's lists (TallyLists) and in everyTally().
constexpr std::size_t kWazCategories = kWazCategoryCount;
constexpr std::size_t kDxccAllTimeAt = 0;  // then category * 3 + status
constexpr std::size_t kDxccCurrentAt = kDxccAllTimeAt + kCategorySlots * 3;
constexpr std::size_t kBandAllTimeAt = kDxccCurrentAt + kCategorySlots * 3;  // band * 3 + status
constexpr std::size_t kBandCurrentAt = kBandAllTimeAt + kAwardBandCount * 3;
constexpr std::size_t kWacAt = kBandCurrentAt + kAwardBandCount * 3;  // category * 2 + status
constexpr std::size_t kWazAt = kWacAt + kCategorySlots * 2;
constexpr std::size_t kIotaAt = kWazAt + kWazCategories * 2;  // status
constexpr std::size_t kUsacaAt = kIotaAt + 3;
constexpr std::size_t kTallyCount = kUsacaAt + 3;
// Every tally has a place: one added to AwardTally needs one here and in everyTally().
static_assert(sizeof(AwardTally) == kTallyCount * sizeof(DistinctTally));

using TallyLists = std::array<TallyList, kTallyCount>;

/// Every tally of t, at its place.
std::array<DistinctTally*, kTallyCount> everyTally(AwardTally& t) {
    std::array<DistinctTally*, kTallyCount> all{};
    for (std::size_t s = 0; s < 3; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        for (std::size_t c = 0; c < kCategorySlots; ++c) {
            all[kDxccAllTimeAt + c * 3 + s] = &t.dxccAllTime.items[c][status];
            all[kDxccCurrentAt + c * 3 + s] = &t.dxccCurrent.items[c][status];
        }
        for (std::size_t b = 0; b < kAwardBandCount; ++b) {
            all[kBandAllTimeAt + b * 3 + s] = &t.bandAllTime[b][status];
            all[kBandCurrentAt + b * 3 + s] = &t.bandCurrent[b][status];
        }
        all[kIotaAt + s] = &t.iotaTally[status];
        all[kUsacaAt + s] = &t.usacaTally[status];
    }
    for (std::size_t s = 0; s < 2; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        for (std::size_t c = 0; c < kCategorySlots; ++c) {
            all[kWacAt + c * 2 + s] = &t.wacTally.items[c][status];
        }
        for (std::size_t c = 0; c < kWazCategories; ++c) {
            all[kWazAt + c * 2 + s] = &t.wazTally.items[c][status];
        }
    }
    return all;
}

TallyGroup dxccGroup(TallyLists& lists, std::size_t categoryAt, std::size_t bandAt) {
    TallyGroup g(3);
    for (std::size_t s = 0; s < 3; ++s) {
        const auto status = static_cast<AwardStatus>(s);
        for (std::size_t c = 0; c < kCategorySlots; ++c) {
            g.bind(c, status, lists[categoryAt + c * 3 + s]);
        }
        for (std::size_t b = 0; b < kAwardBandCount; ++b) {
            g.bind(kCategorySlots + b, status, lists[bandAt + b * 3 + s]);
        }
    }
    return g;
}

TallyGroup workedConfirmedGroup(TallyLists& lists, std::size_t at, std::size_t categories) {
    TallyGroup g(2);
    for (std::size_t c = 0; c < categories; ++c) {
        g.bind(c, AwardStatus::Worked, lists[at + c * 2]);
        g.bind(c, AwardStatus::Confirmed, lists[at + c * 2 + 1]);
    }
    return g;
}

TallyGroup statusGroup(TallyLists& lists, std::size_t at) {
    TallyGroup g(3);
    for (std::size_t s = 0; s < 3; ++s) g.bind(0, static_cast<AwardStatus>(s), lists[at + s]);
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
    const std::uint32_t slots = dxccSlots(r);
    std::uint8_t flags = (f.flags & (kOperatorValue | kOperatorMatches)) | kFactsKnown;
    if (dxccConfirmed(r)) flags |= kConfirmed;
    if (r.has(Lit::CreditGranted)) flags |= kHasCredit;
    f.number = static_cast<std::int16_t>(DxccCode(r).number());
    f.flags = flags;
    f.slots = static_cast<std::uint16_t>(slots);
}

/// The count of one contiguous range of allQso, into lists of its own. The operator slot
/// the range starts with, in each pass, is worked out before from the records in front.
class AwardCounter {
public:
    /// Counts allQso[first, end). startOperator: the operator in force before the range.
    AwardCounter(const LogStore& store, TallyLists& lists, bool oneOperator, std::size_t first,
                 std::size_t end, std::string_view startOperator)
        : m_store(store),
          m_oneOperator(oneOperator),
          m_first(first),
          m_operator(startOperator),
          m_facts(end - first),
          m_dxccAllTime(dxccGroup(lists, kDxccAllTimeAt, kBandAllTimeAt)),
          m_dxccCurrent(dxccGroup(lists, kDxccCurrentAt, kBandCurrentAt)),
          m_wac(workedConfirmedGroup(lists, kWacAt, kCategorySlots)),
          m_waz(workedConfirmedGroup(lists, kWazAt, kWazCategories)),
          m_iota(statusGroup(lists, kIotaAt)),
          m_usaca(statusGroup(lists, kUsacaAt)) {}

    AwardCounter(const AwardCounter&) = delete;
    AwardCounter& operator=(const AwardCounter&) = delete;

    /// allQso[i], in the all-time pass.
    void allTime(std::size_t i) {
        const Record& r = m_store.allQso[i];
        RecordFacts& f = m_facts[i - m_first];
        std::uint8_t operatorFlags = 0;
        if (m_oneOperator) {
            if (const auto op = r.operatorValue()) {
                m_operator = *op;
                operatorFlags = kOperatorValue;
                if (m_operator == m_store.selectedOperator) operatorFlags |= kOperatorMatches;
            }
            f.flags = operatorFlags;
            if (m_operator != m_store.selectedOperator) return;
        }
        noteFacts(r, f);
        countDxcc(r, f, m_dxccAllTime, false);
        countWac(r);
        countIota(r);
        countUsaca(r);
        countWaz(r);
    }

    /// Between the passes. matches: whether the operator in force before the range's first
    /// current record is the selected one.
    void startCurrentPass(bool matches) { m_currentMatches = matches; }

    /// allQso[i], in the current pass.
    void current(std::size_t i) {
        RecordFacts& f = m_facts[i - m_first];
        if (m_oneOperator) {
            // The same operator extraction as in the all-time pass, from the facts noted there.
            if ((f.flags & kOperatorValue) != 0) {
                m_currentMatches = (f.flags & kOperatorMatches) != 0;
            }
            if (!m_currentMatches) return;
        }
        const Record& r = m_store.allQso[i];
        if ((f.flags & kFactsKnown) == 0) noteFacts(r, f);
        countDxcc(r, f, m_dxccCurrent, true);
    }

private:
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
            const auto list = dxccCreditList(r);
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
        const auto cont = wacContinent(r);
        if (!cont) return;
        m_wac.add(*cont, m_wac.held(*cont),
                  m_wac.atEach(wacSlots(r, m_oneOperator), statusBits(paperConfirmed(r))));
    }

    void countWaz(const Record& r) {
        const auto zone = wazZone(r);
        if (!zone) return;
        m_waz.add(*zone, m_waz.held(*zone),
                  m_waz.atEach(wazSlots(r, m_oneOperator), statusBits(paperConfirmed(r))));
    }

    /// IOTA and USA-CA: Worked always, Confirmed by paper QSL only, Granted by the
    /// application's credit list.
    template <std::size_t N>
    static void countWithAppCredit(const Record& r, TallyGroup& group, std::string_view value,
                                   const std::array<std::string_view, N>& grantNames) {
        std::uint64_t& held = group.held(value);
        std::uint64_t bits = statusBits(paperConfirmed(r));
        if ((held & kGrantedBit) == 0 && appCreditGrants(r, grantNames)) bits |= kGrantedBit;
        group.add(value, held, bits);
    }

    void countIota(const Record& r) {
        if (const auto ref = iotaReference(r)) countWithAppCredit(r, m_iota, *ref, kIotaGrantNames);
    }

    void countUsaca(const Record& r) {
        if (const auto county = usacaCounty(r)) {
            countWithAppCredit(r, m_usaca, *county, kUsacaGrantNames);
        }
    }

    const LogStore& m_store;
    const bool m_oneOperator;
    const std::size_t m_first;
    // Views the store's slot or the text of a record, both alive for the whole count.
    std::string_view m_operator;
    std::vector<RecordFacts> m_facts;  // by allQso index less m_first, all zero at first
    bool m_currentMatches = false;
    TallyGroup m_dxccAllTime;
    TallyGroup m_dxccCurrent;
    CreditNames m_creditNames;
    TallyGroup m_wac;
    TallyGroup m_waz;
    TallyGroup m_iota;
    TallyGroup m_usaca;
};

// The work per record is long enough that the processor would wait for each line in turn:
// ask for the lines a few records early. The first cache lines of a line hold the fields
// of all but unusually long records.
constexpr std::size_t kPrefetchAhead = 16;
constexpr std::size_t kPrefetchBytes = 512;

void prefetchLine(const Record& r) {
    const std::string_view line = r.text();
    const std::size_t n = std::min(line.size(), kPrefetchBytes);
    for (std::size_t offset = 0; offset < n; offset += 64) __builtin_prefetch(line.data() + offset);
}

// Below this many records the threads would cost more than they save.
constexpr std::size_t kParallelRecords = 65536;
constexpr unsigned kMaxThreads = 8;

/// One contiguous range of allQso, and the part of the current pass that falls in it.
struct Range {
    std::size_t first = 0;
    std::size_t end = 0;
    std::size_t currentFirst = 0;  // positions in currentIndex
    std::size_t currentEnd = 0;
    TallyLists lists;
    std::optional<AwardCounter> counter;  // from the all-time pass to the end of the current

    // The operator slot, for the count of one operator: the value of the range's last
    // record with one in each pass, and what the range starts with in each. They view the
    // store's slot or a record's text.
    std::optional<std::string_view> lastOperator;
    std::optional<std::string_view> lastCurrentOperator;
    std::string_view startOperator;
    bool currentStartMatches = false;
};

/// a * b / c, rounded down, for a, b, c below 2^53 and c > 0. Exact when b == c.
std::size_t scale(std::size_t a, std::size_t b, std::size_t c) {
    return static_cast<std::size_t>(static_cast<double>(a) * static_cast<double>(b) /
                                    static_cast<double>(c));
}

/// Tells a pass's progress from the first range, scaled to the whole pass: the other
/// ranges run alongside at about the same pace.
class ScaledProgress {
public:
    ScaledProgress(const Progress& progress, std::size_t rangeSize, std::size_t total)
        : m_progress(progress),
          m_rangeSize(rangeSize),
          m_total(static_cast<std::int64_t>(total)),
          // About every kProgressStep records of the pass.
          m_step(rangeSize == 0
                     ? 1
                     : std::max<std::size_t>(1, scale(kProgressStep, rangeSize, total))) {}

    /// done records of the range are counted. The pass's end is told by the caller, when
    /// every range has ended.
    void tick(std::size_t done) const {
        if (!m_progress || done % m_step != 0 || done >= m_rangeSize) return;
        const auto scaled = static_cast<std::int64_t>(scale(done, m_total, m_rangeSize));
        m_progress(std::min(scaled, m_total), m_total);
    }

private:
    const Progress& m_progress;
    std::size_t m_rangeSize;
    std::int64_t m_total;
    std::size_t m_step;
};

/// The count shared out over ranges of allQso, each counted on a thread of its own. Each
/// range fills lists of its own; adding the ranges' lists in range order to a tally keeps
/// the order of first addition a single walk gives, because every record adds the same
/// values whatever the records before it added.
class RangeCount {
public:
    RangeCount(LogStore& store, AwardTally& tally, const Progress& progress, bool oneOperator,
               std::size_t rangeCount)
        : m_store(store),
          m_tallies(everyTally(tally)),
          m_progress(progress),
          m_oneOperator(oneOperator),
          m_ranges(rangeCount) {
        // Sizes differ by one at most, the longer ranges first.
        const std::size_t base = store.allQso.size() / rangeCount;
        const std::size_t longer = store.allQso.size() % rangeCount;
        const auto& current = store.currentIndex;
        for (std::size_t k = 0; k < rangeCount; ++k) {
            Range& r = m_ranges[k];
            r.first = k * base + std::min(k, longer);
            r.end = r.first + base + (k < longer ? 1 : 0);
            // currentIndex rises with the allQso index.
            r.currentFirst = static_cast<std::size_t>(
                std::lower_bound(current.begin(), current.end(), r.first) - current.begin());
            if (k > 0) m_ranges[k - 1].currentEnd = r.currentFirst;
        }
        m_ranges.back().currentEnd = current.size();
    }

    void run() {
        guarded([&] {
            if (m_progress) m_progress(0, m_store.allQsoCount());
        });
        if (!failed()) countInSteps();
        if (m_failure) {
            for (DistinctTally* t : m_tallies) *t = DistinctTally();
            std::rethrow_exception(m_failure);
        }
        if (m_oneOperator) m_store.recordOperator = std::string(m_endOperator);
        if (m_progress) m_progress(0, m_store.currentQsoCount());
    }

private:
    enum class Step : std::uint8_t { FindOperators, AllTime, Current, Merge };
    static constexpr std::size_t kStepCount = static_cast<std::size_t>(Step::Merge) + 1;

    /// Every step on every thread. Nothing leaves here before each thread has ended.
    void countInSteps() {
        // One thread a range, the calling thread included.
        std::barrier barrier(static_cast<std::ptrdiff_t>(m_ranges.size()), Completion{this});
        std::vector<std::jthread> workers;
        workers.reserve(m_ranges.size() - 1);
        for (std::size_t w = 1; w < m_ranges.size(); ++w) {
            try {
                workers.emplace_back([this, &barrier] {
                    for (std::size_t step = 0; step < kStepCount; ++step) {
                        work(static_cast<Step>(step), false);
                        barrier.arrive_and_wait();
                    }
                });
            } catch (const std::system_error&) {
                // No thread to be had: the threads there are share out its range.
                barrier.arrive_and_drop();
            }
        }
        for (std::size_t step = 0; step < kStepCount; ++step) {
            work(static_cast<Step>(step), true);
            barrier.arrive_and_wait();
            guarded([&] { tellProgress(static_cast<Step>(step)); });
        }
    }

    /// Runs on one thread once every thread has ended a step, before any goes on to the next.
    struct Completion {
        RangeCount* count;
        void operator()() noexcept { count->endOfStep(); }
    };

    void endOfStep() noexcept {
        if (m_step == Step::FindOperators && m_oneOperator) chainOperators();
        m_step = static_cast<Step>(static_cast<std::size_t>(m_step) + 1);
        m_nextItem.store(0, std::memory_order_relaxed);
    }

    /// This thread's share of a step: ranges (tallies, for Merge) taken one by one. The
    /// calling thread takes the first range, whose progress it tells.
    void work(Step step, bool caller) {
        guarded([&] {
            if (caller && step != Step::Merge && !failed()) workOn(step, 0, true);
            const std::size_t items = step == Step::Merge ? kTallyCount : m_ranges.size();
            const std::size_t firstItem = step == Step::Merge ? 0 : 1;
            while (!failed()) {
                const std::size_t item =
                    firstItem + m_nextItem.fetch_add(1, std::memory_order_relaxed);
                if (item >= items) return;
                workOn(step, item, false);
            }
        });
    }

    /// Runs f; a failure is kept for the caller, and every thread then skips what is left
    /// but still meets the others at each step's end, so that all of them can be joined.
    template <typename F>
    void guarded(F f) {
        try {
            f();
        } catch (...) {
            const std::lock_guard lock(m_failureMutex);
            if (!m_failure) m_failure = std::current_exception();
            m_failed.store(true, std::memory_order_relaxed);
        }
    }

    bool failed() const { return m_failed.load(std::memory_order_relaxed); }

    void workOn(Step step, std::size_t item, bool caller) {
        switch (step) {
            case Step::FindOperators:
                if (m_oneOperator) findOperators(m_ranges[item]);
                break;
            case Step::AllTime:
                allTime(m_ranges[item], caller);
                break;
            case Step::Current:
                current(m_ranges[item], caller);
                break;
            case Step::Merge:
                merge(item);
                break;
        }
    }

    /// The end of a pass, told by the caller once every thread has ended it.
    void tellProgress(Step step) const {
        if (failed()) return;
        switch (step) {
            case Step::FindOperators:
                break;
            case Step::AllTime:
                if (m_progress) {
                    const std::int64_t all = m_store.allQsoCount();
                    if (all > 0) m_progress(all, all);
                    m_progress(0, m_store.currentQsoCount());
                }
                break;
            case Step::Current:
                if (m_progress) {
                    const std::int64_t current = m_store.currentQsoCount();
                    if (current > 0) m_progress(current, current);
                }
                break;
            case Step::Merge:
                break;
        }
    }

    /// The operator extraction of the range's records from the last back, until one yields
    /// a value: mostly the very last record.
    void findOperators(Range& r) const {
        const auto& all = m_store.allQso;
        for (std::size_t i = r.end; i > r.first && !r.lastOperator; --i) {
            r.lastOperator = all[i - 1].operatorValue();
        }
        for (std::size_t j = r.currentEnd; j > r.currentFirst && !r.lastCurrentOperator; --j) {
            r.lastCurrentOperator = all[m_store.currentIndex[j - 1]].operatorValue();
        }
    }

    /// The operator slot each range starts with in each pass: the one left by the last
    /// record with an operator value before it in that pass, or the one the pass starts with.
    void chainOperators() noexcept {
        std::string_view slot = m_store.recordOperator;
        for (Range& r : m_ranges) {
            r.startOperator = slot;
            if (r.lastOperator) slot = *r.lastOperator;
        }
        // The current pass goes on from the operator the all-time pass left in the slot.
        for (Range& r : m_ranges) {
            r.currentStartMatches = slot == m_store.selectedOperator;
            if (r.lastCurrentOperator) slot = *r.lastCurrentOperator;
        }
        m_endOperator = slot;
    }

    void allTime(Range& r, bool caller) {
        const ScaledProgress progress(caller ? m_progress : kNoProgress, r.end - r.first,
                                      m_store.allQso.size());
        AwardCounter& counter =
            r.counter.emplace(m_store, r.lists, m_oneOperator, r.first, r.end, r.startOperator);
        const auto& all = m_store.allQso;
        for (std::size_t i = r.first; i < r.end; ++i) {
            if (i + kPrefetchAhead < r.end) prefetchLine(all[i + kPrefetchAhead]);
            counter.allTime(i);
            progress.tick(i + 1 - r.first);
        }
    }

    void current(Range& r, bool caller) {
        const ScaledProgress progress(caller ? m_progress : kNoProgress,
                                      r.currentEnd - r.currentFirst, m_store.currentIndex.size());
        AwardCounter& counter = *r.counter;
        counter.startCurrentPass(r.currentStartMatches);
        for (std::size_t j = r.currentFirst; j < r.currentEnd; ++j) {
            // currentQso(j + 1) is allQso[currentIndex[j]]; the index finds the record's facts.
            counter.current(m_store.currentIndex[j]);
            progress.tick(j + 1 - r.currentFirst);
        }
        r.counter.reset();
    }

    /// Tally t, made anew from every range's list, in range order. The old tally goes here
    /// too, not on the calling thread, for freeing it costs about as much as making it.
    void merge(std::size_t t) {
        DistinctTally& into = *m_tallies[t];
        into = DistinctTally();
        for (Range& r : m_ranges) {
            for (const std::string& value : r.lists[t]) into.add(value);
            r.lists[t] = TallyList();
        }
    }

    inline static const Progress kNoProgress;

    LogStore& m_store;
    const std::array<DistinctTally*, kTallyCount> m_tallies;
    const Progress& m_progress;
    const bool m_oneOperator;
    std::vector<Range> m_ranges;
    std::string_view m_endOperator;     // the slot after both passes, for the count of one operator
    Step m_step = Step::FindOperators;  // the step the threads are at, changed between steps
    std::atomic<std::size_t> m_nextItem{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_failureMutex;
    std::exception_ptr m_failure;
};

}  // namespace

unsigned awardCountThreads(std::size_t records) {
    if (records < kParallelRecords) return 1;
    return std::min(workerThreads(), kMaxThreads);
}

void countAwards(LogStore& store, AwardTally& tally, const Progress& progress, bool oneOperator,
                 unsigned threads) {
    const std::size_t ranges =
        std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(store.allQso.size(), 1));
    RangeCount(store, tally, progress, oneOperator, ranges).run();
}

void Check(LogStore& store, AwardTally& tally, const Progress& progress) {
    countAwards(store, tally, progress, false, awardCountThreads(store.allQso.size()));
}

void Check_2(LogStore& store, AwardTally& tally, const Progress& progress) {
    countAwards(store, tally, progress, true, awardCountThreads(store.allQso.size()));
}

}  // namespace tallyrig
