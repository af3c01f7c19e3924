#include "callsigns/unique_callsigns.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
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

constexpr std::size_t kParallelRecords = 65536;



}  // namespace

UniqueCallsigns countUniqueCallsigns(const LogStore& store, const Progress& progress,
                                     RecordSink* sink) {
    const std::int64_t total = store.allQsoCount();
    if (progress) progress(0, total);
    const auto& records = store.allQso;
    const auto n = static_cast<std::size_t>(total);
    const unsigned threads =
        n < kParallelRecords ? 1 : workerThreads();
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
    auto shareOf = [threads](std::string_view call) {
        const std::size_t hash = call.size() > DistinctTextSet::kInline
                                     ? std::hash<std::string_view>{}(call)
                                     : DistinctTextSet::keyOf(call).hash();
        return static_cast<unsigned>(((hash >> 32) * threads) >> 32);
    };

    // First each thread notes the share of every record of its piece of the log; then the
    // records' indexes are laid out share by share in one array (little memory for a big
    // log). Thread 0 tells the progress.
    constexpr std::uint8_t kNoCall = 0xFF;
    std::vector<std::uint8_t> shares(n);
    std::vector<std::vector<std::size_t>> counts(threads, std::vector<std::size_t>(threads + 1, 0));
    auto notePiece = [&](unsigned t) {
        const std::size_t begin = n * t / threads;
        const std::size_t end = n * (t + 1) / threads;
        for (std::size_t at = begin; at < end; ++at) {
            if (at + kAhead < end) prefetchCall(records[at + kAhead]);
            const auto call = callOf(at);
            const unsigned share = call ? shareOf(*call) : threads;
            shares[at] = call ? static_cast<std::uint8_t>(share) : kNoCall;
            ++counts[t][share];
            if (t == 0 && progress && (at + 1) % kProgressStep == 0) {
                progress(static_cast<std::int64_t>(std::min(n, (at + 1) * threads)), total);
            }
        }
    };
    // start[t][share]: where piece t's records of that share go.
    std::vector<std::vector<std::size_t>> start(threads, std::vector<std::size_t>(threads, 0));
    std::vector<std::size_t> shareBegin(threads + 1, 0);
    std::vector<std::uint32_t> order;
    auto placePiece = [&](unsigned t) {
        std::vector<std::size_t> next = start[t];
        const std::size_t begin = n * t / threads;
        const std::size_t end = n * (t + 1) / threads;
        for (std::size_t at = begin; at < end; ++at) {
            if (shares[at] != kNoCall) order[next[shares[at]]++] = static_cast<std::uint32_t>(at);
        }
    };
    // Then each thread counts the distinct callsigns of one share.
    std::vector<std::int64_t> distinct(threads, 0);
    auto countShare = [&](unsigned share) {
        DistinctTextSet set;
        const std::size_t end = shareBegin[share + 1];
        for (std::size_t i = shareBegin[share]; i < end; ++i) {
            if (i + kAhead < end) prefetchCall(records[order[i + kAhead]]);
            set.add(*callOf(order[i]));
        }
        distinct[share] = set.count();
    };
    auto onEveryThread = [threads](const std::function<void(unsigned)>& step) {
        std::vector<std::jthread> pool;
        std::vector<unsigned> here;  // steps no thread could be had for
        for (unsigned t = 1; t < threads; ++t) {
            try {
                pool.emplace_back(step, t);
            } catch (const std::system_error&) {
                here.push_back(t);
            }
        }
        step(0);
        for (unsigned t : here) step(t);
    };
    onEveryThread(notePiece);
    std::size_t at = 0;
    for (unsigned share = 0; share < threads; ++share) {
        shareBegin[share] = at;
        for (unsigned t = 0; t < threads; ++t) {
            start[t][share] = at;
            at += counts[t][share];
        }
    }
    shareBegin[threads] = at;
    order.resize(at);
    onEveryThread(placePiece);
    shares = {};
    onEveryThread(countShare);

    std::int64_t unreadable = 0;
    for (const auto& c : counts) unreadable += static_cast<std::int64_t>(c[threads]);
    UniqueCallsigns result;
    for (std::int64_t d : distinct) result.uniqueCount += d;
    result.unreadableCount = unreadable;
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
