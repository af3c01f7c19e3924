#include "store/record.h"

#include <algorithm>
#include <cstring>

#include "store/records.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyrig {

namespace {

// Every literal holds a colon with at least four characters before it, and at most seven
// after it. An occurrence of a literal therefore puts its first colon at a colon of the
// line, with the same four bytes before it. The line is scanned for colons once; the byte
// before each colon and then the four bytes pick the few literals that can stand there,
// whose part from the colon on is compared as one 64-bit word.
struct Candidate {
    std::uint64_t tail = 0;      // the literal from its colon on, little-endian
    std::uint64_t tailMask = 0;  // the bytes of tail that count
    std::uint8_t tailLength = 0;
    std::uint8_t lit = 0;
    std::uint8_t colon = 0;      // offset of the literal's first colon
    std::uint8_t headLength = 0; // bytes before the four key bytes ("<", "<PROP_", ...)
    std::uint64_t head = 0;      // the head's first eight bytes at most, little-endian
    std::uint64_t headMask = 0;
};

/// Tails of at least this many bytes are told apart by their bytes 3 and 4 (a value's
/// first two characters, or the ":D>" of the date): most colons then test one or two
/// candidates of their bucket instead of all of them.
constexpr std::size_t kSortedTail = 5;
constexpr std::size_t kTailSlots = 16;

std::size_t tailSlot(std::uint64_t tail) {
    const auto third = static_cast<unsigned>((tail >> 24) & 0xFF);
    const auto fourth = static_cast<unsigned>((tail >> 32) & 0xFF);
    return (third + 3 * fourth) % kTailSlots;
}

struct Bucket {
    std::uint32_t key = 0;
    std::uint8_t count = 0;
    std::array<Candidate, 24> cands{};
    std::uint32_t shortTails = 0;  // the candidates with shorter tails: always tested
    std::array<std::uint32_t, kTailSlots> longTails{};  // the others, by tailSlot
};

constexpr std::size_t kMaxBuckets = 32;

std::uint32_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint64_t loadTail(const char* p, std::size_t available) {
    std::uint64_t v = 0;
    if (available >= 8) {
        std::memcpy(&v, p, 8);
    } else {
        std::memcpy(&v, p, available);
    }
    return v;
}

struct Table {
    std::array<Bucket, kMaxBuckets> buckets{};
    std::size_t bucketCount = 0;
    // Each key's bucket at the key's own slot: a multiplier under which no two keys share
    // a slot is searched for once, so a colon costs one lookup and one comparison.
    static constexpr unsigned kSlotBits = 6;
    std::uint32_t keyMultiplier = 0x9E3779B1u;
    std::array<std::int8_t, std::size_t{1} << kSlotBits> bySlot{};
    std::array<std::int8_t, kLitCount> prefixSlot{};

    std::size_t slotOf(std::uint32_t key) const {
        return static_cast<std::size_t>((key * keyMultiplier) >> (32 - kSlotBits));
    }

    Table() {
        prefixSlot.fill(-1);
        for (std::size_t p = 0; p < kPrefixCount; ++p) {
            prefixSlot[static_cast<std::size_t>(kPrefixLit[p])] = kPrefixSlot[p];
        }
        for (std::size_t i = 0; i < kLitCount; ++i) {
            const std::string_view text = kLitText[i];
            const std::size_t colon = text.find(':');
            const std::uint32_t key = load4(text.data() + colon - 4);
            std::size_t b = 0;
            while (b < bucketCount && buckets[b].key != key) ++b;
            if (b == bucketCount) buckets[bucketCount++].key = key;
            Candidate c;
            c.tailLength = static_cast<std::uint8_t>(text.size() - colon);
            c.tail = loadTail(text.data() + colon, c.tailLength);
            c.tailMask = c.tailLength >= 8 ? ~std::uint64_t{0}
                                           : (std::uint64_t{1} << (8 * c.tailLength)) - 1;
            c.lit = static_cast<std::uint8_t>(i);
            c.colon = static_cast<std::uint8_t>(colon);
            c.headLength = static_cast<std::uint8_t>(colon - 4);
            c.head = loadTail(text.data(), c.headLength);
            c.headMask = c.headLength >= 8 ? ~std::uint64_t{0}
                                           : (std::uint64_t{1} << (8 * c.headLength)) - 1;
            const std::uint32_t bit = std::uint32_t{1} << buckets[b].count;
            if (c.tailLength >= kSortedTail) {
                buckets[b].longTails[tailSlot(c.tail)] |= bit;
            } else {
                buckets[b].shortTails |= bit;
            }
            buckets[b].cands[buckets[b].count++] = c;
        }
        // A few tries find one: the keys are few beside the slots.
        for (;; keyMultiplier += 2) {
            bySlot.fill(-1);
            bool apart = true;
            for (std::size_t b = 0; b < bucketCount && apart; ++b) {
                std::int8_t& at = bySlot[slotOf(buckets[b].key)];
                apart = at < 0;
                at = static_cast<std::int8_t>(b);
            }
            if (apart) break;
        }
    }
};

constexpr bool literalsFitTheMatcher() {
    for (std::string_view text : kLitText) {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos || colon < 4 || text.size() - colon > 8) return false;
    }
    return true;
}
static_assert(literalsFitTheMatcher(), "each literal needs a colon after four bytes, seven at most after");

const Table& table() {
    static const Table t;
    return t;
}

}  // namespace

void Record::setFirst(Lit lit, std::size_t start) {
    const std::size_t i = idx(lit);
    if ((m_lits >> i) & 1u) return;
    m_lits |= std::uint64_t{1} << i;
    const std::int8_t slot = table().prefixSlot[i];
    if (slot >= 0) {
        const std::size_t pos1 = start + 1;
        m_prefixPos[static_cast<std::size_t>(slot)] =
            pos1 < kFar ? static_cast<std::uint16_t>(pos1) : kFar;
    }
}

Record::Record(std::string_view line) : Record(line, 0, line.size()) {}

void Record::joinLater(const Record& later) {
    const std::uint64_t fresh = later.m_lits & ~m_lits;
    m_lits |= fresh;
    const Table& t = table();
    for (std::size_t i = 0; i < kLitCount; ++i) {
        const std::int8_t slot = t.prefixSlot[i];
        if (slot >= 0 && ((fresh >> i) & 1u)) {
            m_prefixPos[static_cast<std::size_t>(slot)] =
                later.m_prefixPos[static_cast<std::size_t>(slot)];
        }
    }
}

Record::Record(std::string_view line, std::size_t from, std::size_t to)
    : m_data(line.data()), m_size(static_cast<std::uint32_t>(line.size())) {
    const Table& t = table();
    const char* data = line.data();
    const std::size_t n = line.size();
    auto atColon = [&](std::size_t i) {
        if (i < 4) return;
        const std::uint32_t key = load4(data + i - 4);
        const std::int8_t b = t.bySlot[t.slotOf(key)];
        if (b < 0) return;
        const Bucket& bucket = t.buckets[static_cast<std::size_t>(b)];
        if (bucket.key != key) return;
        const std::uint64_t tail = loadTail(data + i, n - i);
        std::uint32_t tried = bucket.shortTails;
        if (n - i >= kSortedTail) tried |= bucket.longTails[tailSlot(tail)];
        for (; tried != 0; tried &= tried - 1) {
            const Candidate& cand = bucket.cands[static_cast<std::size_t>(__builtin_ctz(tried))];
            if ((tail & cand.tailMask) != cand.tail || cand.tailLength > n - i ||
                cand.colon > i) {
                continue;
            }
            const std::size_t start = i - cand.colon;
            if (cand.headLength != 0) {
                const char* head = kLitText[cand.lit].data();
                if (start + 8 <= n) {
                    // Eight bytes of the line at once, then what a longer head has past them.
                    if ((loadTail(data + start, 8) & cand.headMask) != cand.head) continue;
                    if (cand.headLength > 8 &&
                        std::memcmp(data + start + 8, head + 8, cand.headLength - 8u) != 0) {
                        continue;
                    }
                } else if (std::memcmp(data + start, head, cand.headLength) != 0) {
                    continue;
                }
            }
            setFirst(static_cast<Lit>(cand.lit), start);
        }
    };
    std::size_t i = from;
    const std::size_t end = std::min(to, n);
#if defined(__SSE2__)
    const __m128i colon = _mm_set1_epi8(':');
    for (; i + 16 <= end; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, colon)));
        while (mask != 0) {
            atColon(i + static_cast<std::size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < end; ++i) {
        if (data[i] == ':') atColon(i);
    }
}

std::size_t Record::pos(Prefix p) const {
    const std::int8_t slot = kPrefixSlot[static_cast<std::size_t>(p)];
    if (slot < 0) return has(prefixLit(p)) ? containsText(text(), prefixText(p)) : 0;
    const std::uint16_t v = m_prefixPos[static_cast<std::size_t>(slot)];
    if (v != kFar) return v;
    return containsText(text(), prefixText(p));
}

std::optional<std::string_view> Record::operatorValue() const {
    return readShortLengthValue(text(), pos(Prefix::Operator), 10);
}

}  // namespace tallyrig
