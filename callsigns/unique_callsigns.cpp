#include "callsigns/unique_callsigns.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/distinct_tally.h"
#include "store/records.h"
#include "base/workers.h"

namespace tallyrig {

namespace {

// Distinct texts, compared whole and case-sensitive. A log holds up to some 100000
// distinct calls: a text of up to 15 bytes is kept in the table itself, padded with zeros
// and its length in the last byte, so that a lookup reads one slot and nothing else.
// Longer texts are rare and go to a DistinctTally.
class DistinctTextSet {
public:
    /// A value as the table holds it: made ahead of add() so that the
    /// slot it will probe can be fetched into the cache meanwhile.
    struct Key {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;  // 0: not a key of the table (a long value)
        std::size_t hash() const { return hashOf(lo, hi); }
    };

    /// REQUIRES: value.size() <= kInline.
    static Key keyOf(std::string_view value) {
        Key k;
        char bytes[16] = {};
        if (!value.empty()) std::memcpy(bytes, value.data(), value.size());
        bytes[15] = static_cast<char>(value.size() + 1);
        std::memcpy(&k.lo, bytes, 8);
        std::memcpy(&k.hi, bytes + 8, 8);
        return k;
    }

    bool add(const Key& k) {
        // Filled up to seven eighths: the table stays small, and a good hash keeps probes short.
        if ((m_count + 1) * 8 > m_slots.size() * 7) grow();
        for (std::size_t i = k.hash() & m_mask;; i = (i + 1) & m_mask) {
            Slot& at = m_slots[i];
            if (at.hi == 0) {
                at = {k.lo, k.hi};
                ++m_count;
                return true;
            }
            if (at.lo == k.lo && at.hi == k.hi) return false;
        }
    }

    bool add(std::string_view value) {
        return value.size() > kInline ? m_long.add(value) : add(keyOf(value));
    }

    std::int64_t count() const { return static_cast<std::int64_t>(m_count) + m_long.count(); }

    static constexpr std::size_t kInline = 15;

private:
    struct Slot {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;  // never 0 in a used slot: it holds the length byte
    };

    static std::size_t hashOf(std::uint64_t lo, std::uint64_t hi) {
        std::uint64_t h = lo * 0x9E3779B97F4A7C15ull ^ (hi + 0x632BE59BD9B4E019ull);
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
            std::size_t i = hashOf(s.lo, s.hi) & m_mask;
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

constexpr std::size_t kNotedRecords = std::size_t{1} << 17;

/// A callsign of up to ten letters, digits and strokes in 64 bits: six bits a character
/// (never 0) and the length in the top four, so that different callsigns pack differently.
/// 0: the text does not pack so (longer, or another character).
std::uint64_t packedCall(std::string_view call) {
    if (call.empty() || call.size() > 10) return 0;
    std::uint64_t code = static_cast<std::uint64_t>(call.size()) << 60;
    for (std::size_t i = 0; i < call.size(); ++i) {
        const char c = call[i];
        std::uint64_t v = 0;
        if (c >= '0' && c <= '9') {
            v = 1 + static_cast<std::uint64_t>(c - '0');
        } else if (c >= 'A' && c <= 'Z') {
            v = 11 + static_cast<std::uint64_t>(c - 'A');
        } else if (c >= 'a' && c <= 'z') {
            v = 37 + static_cast<std::uint64_t>(c - 'a');
        } else if (c == '/') {
            v = 63;
        } else {
            return 0;
        }
        code |= v << (6 * i);
    }
    return code;
}

/// A packed callsign as a key of its own table (any key with a nonzero high half will do).
DistinctTextSet::Key packedKey(std::uint64_t code) {
    return {code, 1};
}

/// Distinct packed callsigns, eight bytes a slot: most of a log's calls pack, and their
/// tables are the count's largest memory. A cache line each: the threads' sets sit side by
/// side, and a count shared between two threads' lines slowed the walk by a quarter.
class alignas(64) PackedCallSet {
public:
    void add(std::uint64_t code) {
        if ((m_count + 1) * 8 > m_slots.size() * 7) grow();
        for (std::size_t i = packedKey(code).hash() & m_mask;; i = (i + 1) & m_mask) {
            std::uint64_t& at = m_slots[i];
            if (at == 0) {
                at = code;
                ++m_count;
                return;
            }
            if (at == code) return;
        }
    }

    std::int64_t count() const { return static_cast<std::int64_t>(m_count); }

private:
    void grow() {
        std::vector<std::uint64_t> old(m_slots.empty() ? 1024 : m_slots.size() * 2);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (std::uint64_t code : old) {
            if (code == 0) continue;
            std::size_t i = packedKey(code).hash() & m_mask;
            while (m_slots[i] != 0) i = (i + 1) & m_mask;
            m_slots[i] = code;
        }
    }

    std::vector<std::uint64_t> m_slots;  // 0: free, never a packed callsign
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

}  // namespace

UniqueCallsigns countUniqueCallsigns(const LogStore& store, const Progress& progress,
                                     RecordSink* sink) {
    const std::int64_t total = store.allQsoCount();
    if (progress) progress(0, total);
    const auto& records = store.allQso;
    const auto n = static_cast<std::size_t>(total);
    const unsigned threads =
        n < kThreadedWalkRecords ? 1 : workerThreads();
    auto callOf = [&](std::size_t at) {
        const Record& r = records[at];
        return readCallsign(r.text(), r.pos(Prefix::Call), 6);
    };
    if (sink != nullptr) {
        // In record order, which the shares below do not keep.
        for (std::size_t at = 0; at < n; ++at) {
            const auto call = callOf(at);
            if (call) {
                sink->take(kUniqueCallsignTally, static_cast<std::uint32_t>(at), *call);
            } else {
                sink->take(kUnreadableCallTally, static_cast<std::uint32_t>(at), {});
            }
        }
    }
    // Equal callsigns have equal hashes, so each share of the hash values can be counted
    // on its own: no callsign is counted by two threads.
    auto shareOf = [threads](std::size_t hash) {
        return static_cast<unsigned>(((hash >> 32) * threads) >> 32);
    };

    // The log goes by in blocks. In each, every thread first notes the share and the
    // packed callsign of each record of its piece of the block, while the line is at hand;
    // thread 0 tells the progress. Then each thread counts its share of the block from
    // those notes into its own tables, reading again only the few lines whose callsign
    // does not pack: the lines lie far apart in memory, the notes in order. Blocks keep
    // the notes (nine bytes a record) smaller than the log's other arrays.
    constexpr std::uint8_t kNoCall = 0xFF;
    const std::size_t block = std::min<std::size_t>(n, kNotedRecords);
    std::vector<std::uint8_t> shares(block);
    std::vector<std::uint64_t> packed(block);
    std::vector<std::size_t> unreadable(threads, 0);
    std::size_t first = 0, last = 0;  // the block's records: [first, last)
    auto notePiece = [&](unsigned t) {
        const std::size_t begin = first + (last - first) * t / threads;
        const std::size_t end = first + (last - first) * (t + 1) / threads;
        for (std::size_t at = begin; at < end; ++at) {
            if (at + kAhead < end) prefetchCall(records[at + kAhead]);
            const std::size_t note = at - first;
            const auto call = callOf(at);
            if (!call) {
                shares[note] = kNoCall;
                ++unreadable[t];
            } else {
                packed[note] = packedCall(*call);
                const std::size_t hash = packed[note] != 0 ? packedKey(packed[note]).hash()
                                         : call->size() > DistinctTextSet::kInline
                                             ? std::hash<std::string_view>{}(*call)
                                             : DistinctTextSet::keyOf(*call).hash();
                shares[note] = static_cast<std::uint8_t>(shareOf(hash));
            }
            if (t == 0 && progress && (at + 1) % kProgressStep == 0) {
                const std::size_t done = first + (at + 1 - first) * threads;
                progress(static_cast<std::int64_t>(std::min(last, done)), total);
            }
        }
    };
    // A packed callsign and a text never stand for the same callsign: two tables a share.
    std::vector<PackedCallSet> packedCalls(threads);
    std::vector<DistinctTextSet> otherCalls(threads);
    auto countShare = [&](unsigned share) {
        for (std::size_t at = first; at < last; ++at) {
            const std::size_t note = at - first;
            if (shares[note] != share) continue;
            if (packed[note] != 0) {
                packedCalls[share].add(packed[note]);
            } else {
                otherCalls[share].add(*callOf(at));
            }
        }
    };
    for (first = 0; first < n; first = last) {
        last = std::min(n, first + block);
        runOnWorkers(threads, notePiece);
        runOnWorkers(threads, countShare);
    }

    UniqueCallsigns result;
    for (unsigned share = 0; share < threads; ++share)
        result.uniqueCount += packedCalls[share].count() + otherCalls[share].count();
    for (std::size_t u : unreadable) result.unreadableCount += static_cast<std::int64_t>(u);
    if (progress && total > 0) progress(total, total);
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
