#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "awards/award_count.h"
#include "awards/award_rules.h"
#include "store/record_sink.h"

// Which tallies of a count already hold each value met, so that most records cost one
// lookup whatever the number of tallies they reach. Used by the award walk only.

namespace tallyrig::award_index {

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

    std::uint64_t& heldOther(std::string_view value);
    void grow();

    std::array<std::uint64_t, kDirectSize> m_direct{};
    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::size_t m_used = 0;
    std::deque<std::string> m_keys;  // never moves its elements
};

/// Worked, and Confirmed too when confirmed.
constexpr std::uint64_t statusBits(bool confirmed) {
    return confirmed ? std::uint64_t{kWorkedBit | kConfirmedBit} : std::uint64_t{kWorkedBit};
}

/// For each set of six slots, bit i moved to bit width * i.
constexpr std::array<std::uint64_t, 64> spreadTable(std::size_t width) {
    std::array<std::uint64_t, 64> table{};
    for (std::size_t set = 0; set < 64; ++set) {
        for (std::size_t i = 0; i < 6; ++i) {
            if ((set >> i) & 1) table[set] |= std::uint64_t{1} << (i * width);
        }
    }
    return table;
}
inline constexpr std::array<std::uint64_t, 64> kSpread2 = spreadTable(2);
inline constexpr std::array<std::uint64_t, 64> kSpread3 = spreadTable(3);

/// The values a count adds to one tally, in the order of their first addition. The tally
/// group that fills it adds each value once. Their bytes lie one after another: a range
/// adds many short values, which as strings took 32 bytes each.
class TallyList {
public:
    void emplace_back(std::string_view value) {
        m_bytes.append(value);
        // Each value is a part of a distinct record's line: the bytes stay below the
        // log's 4 GiB.
        m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    }

    std::size_t size() const { return m_ends.size(); }

    /// visit(value) for every value, first added first.
    template <typename Visit>
    void forEach(Visit visit) const {
        std::size_t begin = 0;
        for (const std::uint32_t end : m_ends) {
            visit(std::string_view(m_bytes).substr(begin, end - begin));
            begin = end;
        }
    }

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends;  // where each value ends in m_bytes
};
/// One list per tally of AwardTally, at the tally's number (awardTallyIndex and the rest).
using TallyLists = std::array<TallyList, kAwardTallyCount>;

/// Up to 64 tallies that take the same kind of value. An award's tallies are numbered
/// slot by slot (a category or a band), with `width` status bits per slot.
class TallyGroup {
public:
    explicit TallyGroup(std::size_t width) : m_width(width) {}

    /// The tally numbered `tally` takes the values of status at slot.
    void bind(std::size_t slot, AwardStatus status, TallyLists& lists, std::size_t tally) {
        const std::size_t bit = slot * m_width + static_cast<std::size_t>(status);
        m_tallies[bit] = &lists[tally];
        m_numbers[bit] = static_cast<std::uint8_t>(tally);
    }

    /// status (Worked, Confirmed, Granted bits) placed at slot.
    std::uint64_t at(std::size_t slot, std::uint64_t status) const {
        return status << (slot * m_width);
    }

    /// status placed at each of the first six slots that set holds (bit i for slot i).
    std::uint64_t atEach(std::uint32_t set, std::uint64_t status) const {
        // A table, not a loop over the bits: how many slots a record has varies from one
        // record to the next. The status is below 1 << m_width, so the product carries
        // nothing into the next slot.
        return (m_width == 2 ? kSpread2 : kSpread3)[set & 63] * status;
    }

    std::uint64_t& held(std::string_view value) { return m_seen.held(value); }

    /// held() of the three-digit text of number.
    std::uint64_t& heldThreeDigits(int number) { return m_seen.heldThreeDigits(number); }

    /// add() of the three-digit text of number.
    void addThreeDigits(int number, std::uint64_t& held, std::uint64_t bits) {
        if (const std::uint64_t fresh = claim(held, bits); fresh != 0) {
            const std::array<char, 3> text = award_rules::threeDigits(number);
            addTo(fresh, std::string_view(text.data(), text.size()));
        }
    }

    /// The held bits of a DXCC code.
    std::uint64_t& held(award_rules::DxccCode& code) {
        const int number = code.number();
        return number >= 0 ? m_seen.heldThreeDigits(number) : m_seen.held(code.text());
    }

    /// Adds value to every tally of bits that does not hold it; held is held(value).
    void add(std::string_view value, std::uint64_t& held, std::uint64_t bits) {
        addTo(claim(held, bits), value);
    }

    /// The same for a DXCC code, whose text is made only when a tally takes it.
    void add(award_rules::DxccCode& code, std::uint64_t& held, std::uint64_t bits) {
        if (const std::uint64_t fresh = claim(held, bits); fresh != 0) addTo(fresh, code.text());
    }

    /// Notes which of the group's tallies sink wants to hear (none without a sink).
    void listenFor(const RecordSink* sink) {
        m_told = 0;
        for (std::size_t bit = 0; sink != nullptr && bit < 64; ++bit) {
            if (m_tallies[bit] != nullptr && sink->wants(m_numbers[bit]))
                m_told |= std::uint64_t{1} << bit;
        }
    }
    /// The bits of the tallies the sink wants.
    std::uint64_t told() const { return m_told; }

    /// Tells sink that record takes value in every tally of bits it wants, held or not.
    void tell(RecordSink& sink, std::uint32_t record, std::uint64_t bits,
              std::string_view value) const {
        for (bits &= m_told; bits != 0; bits &= bits - 1) {
            sink.take(m_numbers[static_cast<std::size_t>(std::countr_zero(bits))], record, value);
        }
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
    std::array<std::uint8_t, 64> m_numbers{};
    std::uint64_t m_told = 0;
    SeenValues m_seen;
};

/// The groups of one count: the DXCC tallies of either pass (categories then bands), WAC
/// and WAZ (Worked and Confirmed by category), IOTA and USA-CA (by status).
TallyGroup dxccGroup(TallyLists& lists, bool current);
TallyGroup wacGroup(TallyLists& lists);
TallyGroup wazGroup(TallyLists& lists);
TallyGroup iotaGroup(TallyLists& lists);
TallyGroup usacaGroup(TallyLists& lists);

}  // namespace tallyrig::award_index
