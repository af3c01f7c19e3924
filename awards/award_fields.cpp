#include "awards/award_fields.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "awards/award_facts.h"
#include "base/ascii.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TALLYRIG_WIDE_STRETCH 1
#endif

namespace tallyrig {

namespace {

constexpr std::array<std::string_view, kAwardFieldCount> kFieldNames = {
    "BAND", "CALL", "CREDIT_GRANTED", "GRIDSQUARE", "ITUZ", "STATE", "VUCC_GRIDS",
};

using ascii::isDigit;
using ascii::toUpper;

// What AwardFields holds.
using AwardFieldValues = std::array<std::string_view, kAwardFieldCount>;
using AwardFieldsFound = std::array<bool, kAwardFieldCount>;

/// What a tag's name and its ':' must be for one of the fields, as masks on the sixteen
/// characters after its '<': a letter matched in either case, '_' and ':' exactly.
struct FieldPattern {
    std::array<std::uint64_t, 2> fold{};  // 0x20 on the letters: both cases made lower
    std::array<std::uint64_t, 2> keep{};  // the name's and the ':''s characters
    std::array<std::uint64_t, 2> want{};
    std::uint8_t field = 0;
    std::uint8_t nameLength = 0;
};

/// Eight characters as one number, the first the lowest byte on every machine.
std::uint64_t loadEight(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

/// The four characters after a '<' lowered, picked apart by a multiply: the seven fields'
/// starts land in seven different slots of eight, slot 0 none of them.
constexpr std::uint32_t kFieldHashFactor = 0xcc623a9bu;
constexpr std::size_t fieldSlotOf(std::uint32_t firstFourLowered) {
    return static_cast<std::size_t>((firstFourLowered * kFieldHashFactor) >> 29);
}
constexpr std::uint32_t firstFourLowered(std::uint64_t eight) {
    return static_cast<std::uint32_t>(eight) | 0x20202020u;
}

/// The pattern of each slot; a slot no field lands in matches nothing (keep 0, want 1).
constexpr std::array<FieldPattern, 8> kFieldPatterns = [] {
    std::array<FieldPattern, 8> slots{};
    for (FieldPattern& s : slots) s.want[0] = 1;
    for (std::size_t f = 0; f < kAwardFieldCount; ++f) {
        const std::string_view name = kFieldNames[f];
        FieldPattern p;
        p.field = static_cast<std::uint8_t>(f);
        p.nameLength = static_cast<std::uint8_t>(name.size());
        std::uint32_t four = 0;
        for (std::size_t i = 0; i <= name.size(); ++i) {
            const char c = i < name.size() ? name[i] : ':';
            const bool letter = c >= 'A' && c <= 'Z';
            const auto lower = static_cast<std::uint64_t>(letter ? c | 0x20 : c);
            const std::size_t word = i / 8;
            const std::size_t shift = (i % 8) * 8;
            p.fold[word] |= std::uint64_t{letter ? 0x20u : 0u} << shift;
            p.keep[word] |= std::uint64_t{0xFF} << shift;
            p.want[word] |= lower << shift;
            if (i < 4) four |= static_cast<std::uint32_t>(lower) << shift;
        }
        slots[fieldSlotOf(four)] = p;
    }
    return slots;
}();
static_assert(kFieldPatterns[0].keep[0] == 0, "slot 0 stands for no field");
static_assert(
    [] {
        // The multiply must keep the fields apart: every field in a slot of its own.
        std::uint32_t seen = 0;
        for (const FieldPattern& p : kFieldPatterns) {
            if (p.keep[0] != 0) seen |= 1u << p.field;
        }
        return seen == (1u << kAwardFieldCount) - 1;
    }(),
    "a field hash slot holds two fields");

/// The first four characters of the fields' names lowered, each in its slot; 0, which no
/// lowered text is, in the slot no field lands in.
constexpr std::array<std::uint32_t, 8> kFieldStarts = [] {
    std::array<std::uint32_t, 8> starts{};
    for (std::size_t slot = 0; slot < starts.size(); ++slot) {
        if (kFieldPatterns[slot].keep[0] != 0) {
            starts[slot] = firstFourLowered(kFieldPatterns[slot].want[0]);
        }
    }
    return starts;
}();

/// The slot of kFieldPatterns the tag whose name starts at name may be a field of, or 0.
/// Most tags are ruled out by their first four characters alone.
/// REQUIRES: four characters at name.
std::size_t fieldSlotAt(const char* name) {
    std::uint32_t four;
    std::memcpy(&four, name, 4);
    if constexpr (std::endian::native == std::endian::big) four = __builtin_bswap32(four);
    four |= 0x20202020u;
    const std::size_t slot = fieldSlotOf(four);
    return kFieldStarts[slot] == four ? slot : 0;
}

/// The pattern of slot when the whole name of the tag whose '<' is at text[tag] and its
/// ':' are the slot's field's, else null.
const FieldPattern* fieldAt(const char* text, std::size_t tag, std::size_t size, std::size_t slot) {
    std::array<std::uint64_t, 2> words;
    if (tag + 17 <= size) {
        words = {loadEight(text + tag + 1), loadEight(text + tag + 9)};
    } else {
        // Near the end of the line: what is missing reads as zero bytes, which no name holds.
        char bytes[16] = {};
        std::memcpy(bytes, text + tag + 1, size - tag - 1);
        words = {loadEight(bytes), loadEight(bytes + 8)};
    }
    const FieldPattern& p = kFieldPatterns[slot];
    const bool match = (((words[0] | p.fold[0]) & p.keep[0]) == p.want[0]) &
                       (((words[1] | p.fold[1]) & p.keep[1]) == p.want[1]);
    return match ? &p : nullptr;
}

/// The '<' of text[from, from + 64) (or to the end of the line, when that comes first) as
/// bits, the first character the lowest bit.
[[gnu::always_inline]] inline std::uint64_t tagStarts(const char* text, std::size_t from,
                                                      std::size_t size) {
    const std::size_t n = std::min<std::size_t>(64, size - from);
    const char* const p = text + from;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('<');
    auto sixteen = [&](const char* at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, open));
        return std::uint64_t{static_cast<std::uint16_t>(mask)};
    };
    if (n == 64) {
        return sixteen(p) | sixteen(p + 16) << 16 | sixteen(p + 32) << 32 | sixteen(p + 48) << 48;
    }
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) bits |= sixteen(p + i) << i;
    if (i < n && size >= 16) {
        // The last few characters: the sixteen that end the line, those already seen dropped.
        const std::size_t rest = n - i;
        return bits | (sixteen(text + size - 16) >> (16 - rest)) << i;
    }
#else
    std::uint64_t bits = 0;
    std::size_t i = 0;
#endif
    for (; i < n; ++i) bits |= std::uint64_t{p[i] == '<'} << i;
    return bits;
}

/// The '<' of text[from, from + 64) whose name's second character can be a field's: A, R,
/// T or U in either case. Most of a record's other tags are ruled out here, sixteen
/// characters at a time (NarrowStretch) or 32 (WideStretch, where the processor has AVX2),
/// before any is looked at on its own.
/// REQUIRES: from + 66 <= size.
struct NarrowStretch {
    [[gnu::always_inline]] static std::uint64_t likelyTagStarts(const char* text, std::size_t from,
                                                                std::size_t size) {
#if defined(__SSE2__)
        (void)size;
        const __m128i open = _mm_set1_epi8('<');
        const __m128i lower = _mm_set1_epi8(0x20);
        auto is = [](__m128i chunk, char c) { return _mm_cmpeq_epi8(chunk, _mm_set1_epi8(c)); };
        auto sixteen = [&](const char* at) {
            const __m128i tag = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i second =
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2)), lower);
            const __m128i likely = _mm_or_si128(_mm_or_si128(is(second, 'a'), is(second, 'r')),
                                                _mm_or_si128(is(second, 't'), is(second, 'u')));
            const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(tag, open), likely));
            return std::uint64_t{static_cast<std::uint16_t>(mask)};
        };
        const char* const p = text + from;
        return sixteen(p) | sixteen(p + 16) << 16 | sixteen(p + 32) << 32 | sixteen(p + 48) << 48;
#else
        return tagStarts(text, from, size);
#endif
    }
};

#if defined(TALLYRIG_WIDE_STRETCH)
struct WideStretch {
    // Not always_inline: it is inlined where the reading of a line is made for AVX2 only.
    [[gnu::target("avx2")]] static std::uint64_t likelyTagStarts(const char* text, std::size_t from,
                                                                 std::size_t) {
        const char* const p = text + from;
        return thirtyTwo(p) | thirtyTwo(p + 32) << 32;
    }

private:
    [[gnu::target("avx2")]] static std::uint64_t thirtyTwo(const char* at) {
        const __m256i tag = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i second = _mm256_or_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2)), _mm256_set1_epi8(0x20));
        const __m256i likely =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(second, _mm256_set1_epi8('a')),
                                            _mm256_cmpeq_epi8(second, _mm256_set1_epi8('r'))),
                            _mm256_or_si256(_mm256_cmpeq_epi8(second, _mm256_set1_epi8('t')),
                                            _mm256_cmpeq_epi8(second, _mm256_set1_epi8('u'))));
        const __m256i open = _mm256_cmpeq_epi8(tag, _mm256_set1_epi8('<'));
        return std::uint64_t{
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(open, likely)))};
    }
};
#endif

static_assert(
    [] {
        for (std::string_view name : kFieldNames) {
            const char c = static_cast<char>(name[1] | 0x20);
            if (c != 'a' && c != 'r' && c != 't' && c != 'u') return false;
        }
        return true;
    }(),
    "a field's second character is one likelyTagStarts keeps");

// A tag of one of the fields holds at least '<', four characters of its name and ':'.
constexpr std::size_t kShortestTag = 6;

/// The '<' of the last stretch of a line, text[from, size), that leave room for a tag of a
/// field (at most 63 of them) and may be one: one reading of the 66 characters that end the
/// line, not a test of each tag.
/// REQUIRES: from + 63 + kShortestTag > size.
template <typename Stretch>
std::uint64_t lastTagStarts(const char* text, std::size_t from, std::size_t size) {
    constexpr std::size_t kRead = 66;  // likelyTagStarts reads two past its 64
    if (from + kShortestTag > size) return 0;
    const std::size_t n = size + 1 - kShortestTag - from;
    const std::uint64_t room = (std::uint64_t{1} << n) - 1;
    if (from + kRead <= size) return Stretch::likelyTagStarts(text, from, size) & room;
    if (size >= kRead) {
        return Stretch::likelyTagStarts(text, size - kRead, size) >> (kRead - (size - from)) & room;
    }
    return tagStarts(text, from, size) & room;
}

// Longer lengths cannot be right for a line held in memory, and would overflow.
constexpr std::size_t kMaxLengthDigits = 9;

/// The award fields of line into values and found (see AwardFields), its stretches read
/// by Stretch.
template <typename Stretch>
void readAwardFields(std::string_view line, AwardFieldValues& values, AwardFieldsFound& found) {
    const char* const text = line.data();
    const std::size_t size = line.size();
    std::size_t searchFrom = 0;  // a field's own value holds no tag of it

    // The field f whose name and ':' end just before i, at tag, when it is the first of
    // its name: its length, an optional type indicator, '>' and the value.
    auto readTag = [&](std::size_t tag, std::size_t i, std::size_t f) {
        if (tag < searchFrom || found[f]) return;
        std::size_t length = 0;
        std::size_t digits = 0;
        for (; i < size && isDigit(text[i]) && digits < kMaxLengthDigits; ++i, ++digits) {
            length = length * 10 + static_cast<std::size_t>(text[i] - '0');
        }
        if (digits == 0 || i >= size) return;
        if (text[i] == ':') {  // a type indicator
            while (i < size && text[i] != '>' && text[i] != '<') ++i;
            if (i >= size) return;
        }
        if (text[i] != '>') return;
        const std::size_t valueAt = i + 1;
        values[f] = std::string_view(text + valueAt, std::min(length, size - valueAt));
        found[f] = true;
        searchFrom = valueAt + values[f].size();
    };

    // The line is read 64 characters' worth at once, and the name of each '<' left told
    // apart from the fields' without a branch: a record holds some twenty other fields.
    auto scan = [&](std::size_t base, std::uint64_t starts) {
        for (; starts != 0; starts &= starts - 1) {
            const std::size_t tag = base + static_cast<unsigned>(std::countr_zero(starts));
            const std::size_t slot = fieldSlotAt(text + tag + 1);
            if (slot == 0) continue;
            if (const FieldPattern* p = fieldAt(text, tag, size, slot)) {
                readTag(tag, tag + p->nameLength + 2, p->field);
            }
        }
    };
    std::size_t base = 0;
    for (; base + 63 + kShortestTag <= size; base += 64) {
        scan(base, Stretch::likelyTagStarts(text, base, size));
    }
    scan(base, lastTagStarts<Stretch>(text, base, size));
}

#if defined(TALLYRIG_WIDE_STRETCH)
[[gnu::target("avx2"), gnu::flatten]] void readAwardFieldsWide(std::string_view line,
                                                               AwardFieldValues& values,
                                                               AwardFieldsFound& found) {
    readAwardFields<WideStretch>(line, values, found);
}
#endif

[[gnu::flatten]] void readAwardFieldsNarrow(std::string_view line, AwardFieldValues& values,
                                            AwardFieldsFound& found) {
    readAwardFields<NarrowStretch>(line, values, found);
}

using ReadAwardFields = void (*)(std::string_view, AwardFieldValues&, AwardFieldsFound&);

/// The reading for this processor, chosen once.
ReadAwardFields awardFieldsReader() {
#if defined(TALLYRIG_WIDE_STRETCH)
    __builtin_cpu_init();  // in case a record is read before main
    if (__builtin_cpu_supports("avx2")) return readAwardFieldsWide;
#endif
    return readAwardFieldsNarrow;
}

}  // namespace

AwardFields::AwardFields(std::string_view line) {
    static const ReadAwardFields read = awardFieldsReader();
    read(line, m_values, m_found);
}

bool creditListHolds(std::string_view list, std::string_view credit) {
    bool holds = false;
    forEachCredit(list, [&](std::string_view item) { holds = holds || ascii::sameNoCase(item, credit); });
    return holds;
}

namespace {
constexpr int kAlaska = 6;
constexpr int kHawaii = 110;
constexpr int kUnitedStates = 291;
static_assert(isWasEntity(kAlaska) && isWasEntity(kHawaii) && isWasEntity(kUnitedStates));
}  // namespace

std::string_view wasStateOf(int dxcc, std::string_view state) {
    if (dxcc == kAlaska) return "AK";
    if (dxcc == kHawaii) return "HI";
    if (dxcc != kUnitedStates) return {};
    state = ascii::trimSpaceOrTab(state);
    if (state.size() != 2) return {};
    const char code[2] = {toUpper(state[0]), toUpper(state[1])};
    const std::string_view upperCode(code, 2);
    // The sponsor counts the District of Columbia for Maryland.
    if (upperCode == "DC") return "MD";
    const UsState* s = usState(upperCode);
    return s != nullptr && s->dxcc == kUnitedStates ? s->code : std::string_view();
}

VuccGrids vuccGridsOf(std::string_view vuccGrids, std::string_view gridsquare) {
    VuccGrids grids;
    auto take = [&](std::string_view item) {
        const std::string grid = ascii::upperCopy(item.substr(0, 4));
        const bool ok = grid.size() == 4 && grid[0] >= 'A' && grid[0] <= 'R' && grid[1] >= 'A' &&
                        grid[1] <= 'R' && isDigit(grid[2]) && isDigit(grid[3]);
        if (!ok) {
            grids.invalid = true;
        } else if (std::find(grids.valid.begin(), grids.valid.end(), grid) == grids.valid.end()) {
            grids.valid.push_back(grid);
        }
    };
    // An empty field is as good as none.
    if (ascii::trimSpaceOrTab(vuccGrids).empty()) {
        if (!ascii::trimSpaceOrTab(gridsquare).empty()) take(ascii::trimSpaceOrTab(gridsquare));
        return grids;
    }
    while (true) {
        const std::size_t comma = vuccGrids.find(',');
        take(ascii::trimSpaceOrTab(vuccGrids.substr(0, comma)));
        if (comma == std::string_view::npos) return grids;
        vuccGrids.remove_prefix(comma + 1);
    }
}

int ituZoneOf(std::string_view ituz) {
    ituz = ascii::trimSpaceOrTab(ituz);
    if (ituz.empty() || ituz.size() > 3) return 0;
    int zone = 0;
    for (char c : ituz) {
        if (!isDigit(c)) return 0;
        zone = zone * 10 + (c - '0');
    }
    return zone >= 1 && zone <= 90 ? zone : 0;
}

}  // namespace tallyrig
