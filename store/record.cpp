#include "store/record.h"

#include <cstring>

#include "store/records.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyrig {

namespace {

// Every literal holds a colon with at least four characters before it. An occurrence of a
// literal therefore puts its first colon at a colon of the line, preceded by the same four
// bytes. The line is scanned for colons once; the four bytes before each one pick the few
// literals that can stand there, and only those are compared in full.
struct Candidate {
    std::uint8_t lit;
    std::uint8_t colon;  // offset of the literal's first colon
};

struct Bucket {
    std::uint32_t key = 0;
    std::uint8_t count = 0;
    std::array<Candidate, 24> cands{};
};

constexpr std::size_t kBuckets = 64;

std::uint32_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::size_t slotOf(std::uint32_t key) { return (key * 2654435761u) >> 26; }

struct Table {
    std::array<Bucket, kBuckets> buckets{};
    std::array<std::int8_t, kLitCount> prefixSlot{};

    Table() {
        prefixSlot.fill(-1);
        for (std::size_t p = 0; p < kPrefixCount; ++p) {
            prefixSlot[static_cast<std::size_t>(kPrefixLit[p])] = static_cast<std::int8_t>(p);
        }
        for (std::size_t i = 0; i < kLitCount; ++i) {
            const std::string_view text = kLitText[i];
            const std::size_t colon = text.find(':');
            const std::uint32_t key = load4(text.data() + colon - 4);
            std::size_t s = slotOf(key);
            while (buckets[s].count != 0 && buckets[s].key != key) s = (s + 1) % kBuckets;
            Bucket& b = buckets[s];
            b.key = key;
            b.cands[b.count++] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(colon)};
        }
    }

    const Bucket* find(std::uint32_t key) const {
        for (std::size_t s = slotOf(key);; s = (s + 1) % kBuckets) {
            if (buckets[s].count == 0) return nullptr;
            if (buckets[s].key == key) return &buckets[s];
        }
    }
};

const Table& table() {
    static const Table t;
    return t;
}

}  // namespace

void Record::setFirst(Lit lit, std::size_t start) {
    const std::size_t i = idx(lit);
    const bool seen = (m_lits[i >> 6] >> (i & 63)) & 1u;
    if (seen) return;
    m_lits[i >> 6] |= std::uint64_t{1} << (i & 63);
    const std::int8_t slot = table().prefixSlot[i];
    if (slot >= 0) {
        const std::size_t pos1 = start + 1;
        m_prefixPos[static_cast<std::size_t>(slot)] =
            pos1 < kFar ? static_cast<std::uint16_t>(pos1) : kFar;
    }
}

Record::Record(std::string_view line) : m_text(line) {
    const Table& t = table();
    const char* data = line.data();
    const std::size_t n = line.size();
    auto atColon = [&](std::size_t i) {
        if (i < 4) return;
        const Bucket* b = t.find(load4(data + i - 4));
        if (b == nullptr) return;
        for (std::uint8_t c = 0; c < b->count; ++c) {
            const Candidate cand = b->cands[c];
            if (cand.colon > i) continue;
            const std::size_t start = i - cand.colon;
            const std::string_view lit = kLitText[cand.lit];
            if (start + lit.size() > n) continue;
            if (std::memcmp(data + start, lit.data(), lit.size()) == 0) {
                setFirst(static_cast<Lit>(cand.lit), start);
            }
        }
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i colon = _mm_set1_epi8(':');
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, colon)));
        while (mask != 0) {
            atColon(i + static_cast<std::size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i) {
        if (data[i] == ':') atColon(i);
    }
}

std::size_t Record::pos(Prefix p) const {
    const std::uint16_t v = m_prefixPos[static_cast<std::size_t>(p)];
    if (v != kFar) return v;
    return containsText(m_text, prefixText(p));
}

std::optional<std::string_view> Record::operatorValue() const {
    return readOneOrTwoDigit(m_text, pos(Prefix::Operator), 10);
}

}  // namespace tallyrig
