#include "unknown/unique_callsigns.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "store/distinct_tally.h"
#include "store/records.h"

namespace tallyrig {

namespace {

// Distinct texts, compared whole and case-sensitive. A log holds up to some 100000
// distinct calls: a text of up to 15 bytes is kept in the table itself, padded with zeros
// and its length in the last byte, so that a lookup reads one slot and nothing else.
// Longer texts are rare and go to a DistinctTally.
class DistinctTextSet {
public:
    bool add(std::string_view value) {
        if (value.size() > kInline) return m_long.add(value);
        char bytes[16] = {};
        if (!value.empty()) std::memcpy(bytes, value.data(), value.size());
        bytes[15] = static_cast<char>(value.size() + 1);
        Slot s;
        std::memcpy(&s.lo, bytes, 8);
        std::memcpy(&s.hi, bytes + 8, 8);
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        for (std::size_t i = hashOf(s) & m_mask;; i = (i + 1) & m_mask) {
            Slot& at = m_slots[i];
            if (at.hi == 0) {
                at = s;
                ++m_count;
                return true;
            }
            if (at.lo == s.lo && at.hi == s.hi) return false;
        }
    }

    std::int64_t count() const { return static_cast<std::int64_t>(m_count) + m_long.count(); }

private:
    static constexpr std::size_t kInline = 15;
    struct Slot {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;  // never 0 in a used slot: it holds the length byte
    };

    static std::size_t hashOf(const Slot& s) {
        std::uint64_t h = s.lo * 0x9E3779B97F4A7C15ull ^ (s.hi + 0x632BE59BD9B4E019ull);
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }

    void grow() {
        std::vector<Slot> old(m_slots.empty() ? 1024 : m_slots.size() * 2);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.hi == 0) continue;
            std::size_t i = hashOf(s) & m_mask;
            while (m_slots[i].hi != 0) i = (i + 1) & m_mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
    DistinctTally m_long;
};

// The lines lie far apart in memory: ask for the callsign of a record some way ahead.
constexpr std::size_t kAhead = 32;

void prefetchCall(const Record& r) {
#if defined(__GNUC__)
    __builtin_prefetch(r.text().data() + r.pos(Prefix::Call));
#else
    (void)r;
#endif
}

}  // namespace

UniqueCallsigns countUniqueCallsigns(const LogStore& store, const Progress& progress) {
    const std::int64_t total = store.allQsoCount();
    if (progress) progress(0, total);
    DistinctTextSet uniqueCallList;
    UniqueCallsigns result;
    const auto& records = store.allQso;
    for (std::int64_t i = 1; i <= total; ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        if (at + kAhead < records.size()) prefetchCall(records[at + kAhead]);
        const Record& r = records[at];
        if (const auto call = readCallsign(r.text(), r.pos(Prefix::Call), 6)) {
            uniqueCallList.add(*call);
        } else {
            ++result.unreadableCount;
        }
        if (progress && (i % kProgressStep == 0 || i == total)) progress(i, total);
    }
    result.uniqueCount = uniqueCallList.count();
    return result;
}

std::string uniqueCallsignText(std::int64_t uniqueCount) {
    const std::string n = std::to_string(uniqueCount);
    return (uniqueCount < 0 ? n : " " + n) + " unique callsign";
}

std::string uniqueCallsignMessage(const LogStore& store) {
    return uniqueCallsignText(countUniqueCallsigns(store).uniqueCount);
}

}  // namespace tallyrig
