#include "awards/award_fields.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "awards/award_facts.h"
#include "base/ascii.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyrig {

namespace {

constexpr std::array<std::string_view, kAwardFieldCount> kFieldNames = {
    "BAND", "CALL", "CREDIT_GRANTED", "GRIDSQUARE", "ITUZ", "STATE", "VUCC_GRIDS",
};

using ascii::isDigit;
using ascii::toUpper;

/// Whether text equals upperName in any letter case, every character looked at: most names
/// tried here differ late ("STATION_CALLSIGN" from "STATE"), and a loop that stops at the
/// first difference stops somewhere else each time.
bool sameNoCaseWhole(std::string_view text, std::string_view upperName) {
    if (text.size() != upperName.size()) return false;
    unsigned differ = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        differ |= static_cast<unsigned char>(toUpper(text[i])) ^
                  static_cast<unsigned char>(upperName[i]);
    }
    return differ == 0;
}

/// The field a tag name stands for, or -1. Most names of a record are none of these: the
/// length and the first letter rule nearly all of them out before a comparison.
int fieldOf(std::string_view name) {
    if (name.empty()) return -1;
    AwardField f;
    switch (name.size()) {
        case 4:
            switch (toUpper(name[0])) {
                case 'B':
                    f = AwardField::Band;
                    break;
                case 'C':
                    f = AwardField::Call;
                    break;
                case 'I':
                    f = AwardField::Ituz;
                    break;
                default:
                    return -1;
            }
            break;
        case 5:
            f = AwardField::State;
            break;
        case 10:
            f = toUpper(name[0]) == 'G' ? AwardField::Gridsquare : AwardField::VuccGrids;
            break;
        case 14:
            f = AwardField::CreditGranted;
            break;
        default:
            return -1;
    }
    const auto index = static_cast<std::size_t>(f);
    return sameNoCaseWhole(name, kFieldNames[index]) ? static_cast<int>(index) : -1;
}

/// The characters a tag name runs up to: ':', '>', and '<' (no tag after all).
constexpr std::array<bool, 256> kEndsName = [] {
    std::array<bool, 256> ends{};
    ends[':'] = ends['>'] = ends['<'] = true;
    return ends;
}();

/// The first four letters of a name as one number, each letter in lower case (a byte
/// that is no letter may change too: the name is compared whole later).
constexpr std::uint32_t fourLower(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v | 0x20202020u;
}
constexpr std::uint32_t fourLower(std::string_view name) {
    return fourLower(name.data());
}

/// Whether the four characters at p may start one of the fields' names: a record holds
/// some twenty other fields, and they are told apart here without a branch for each.
bool mayStartField(const char* p) {
    std::uint32_t v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, 4);  // one load: the compiler does not make one of fourLower's loop
        v |= 0x20202020u;
    } else {
        v = fourLower(p);
    }
    return (v == fourLower("band")) | (v == fourLower("call")) | (v == fourLower("cred")) |
           (v == fourLower("grid")) | (v == fourLower("ituz")) | (v == fourLower("stat")) |
           (v == fourLower("vucc"));
}

/// The first of ':', '>' or '<' at or after i, or size. Names differ in length from one
/// tag to the next: sixteen characters tested at once spare a mispredicted loop end a tag.
std::size_t nameEnd(const char* text, std::size_t i, std::size_t size) {
#if defined(__SSE2__)
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i close = _mm_set1_epi8('>');
    const __m128i open = _mm_set1_epi8('<');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i ends = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, colon), _mm_cmpeq_epi8(chunk, close)),
            _mm_cmpeq_epi8(chunk, open));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(ends)); mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
    }
#endif
    while (i < size && !kEndsName[static_cast<unsigned char>(text[i])]) ++i;
    return i;
}

// Longer lengths cannot be right for a line held in memory, and would overflow.
constexpr std::size_t kMaxLengthDigits = 9;

}  // namespace

AwardFields::AwardFields(std::string_view line) {
    const char* const text = line.data();
    const std::size_t size = line.size();
    std::size_t found = 0;
    std::size_t searchFrom = 0;  // a field's own value holds no tag of it

    // The tag at `tag`, when it is one of the fields and the first of its name.
    auto readTag = [&](std::size_t tag) {
        std::size_t i = nameEnd(text, tag + 1, size);
        if (i >= size || text[i] != ':') return;
        const int f = fieldOf(std::string_view(text + tag + 1, i - tag - 1));
        if (f < 0 || m_found[static_cast<std::size_t>(f)]) return;
        std::size_t length = 0;
        std::size_t digits = 0;
        for (++i; i < size && isDigit(text[i]) && digits < kMaxLengthDigits; ++i, ++digits) {
            length = length * 10 + static_cast<std::size_t>(text[i] - '0');
        }
        if (digits == 0 || i >= size) return;
        if (text[i] == ':') {  // a type indicator
            while (i < size && text[i] != '>' && text[i] != '<') ++i;
            if (i >= size) return;
        }
        if (text[i] != '>') return;
        const std::size_t valueAt = i + 1;
        m_values[static_cast<std::size_t>(f)] =
            std::string_view(text + valueAt, std::min(length, size - valueAt));
        m_found[static_cast<std::size_t>(f)] = true;
        ++found;
        searchFrom = valueAt + m_values[static_cast<std::size_t>(f)].size();
    };
    // The shortest field tag is "<BAND:" and the like: five characters after its "<".
    auto mayBeField = [&](std::size_t tag) {
        return tag >= searchFrom && tag + 5 < size && mayStartField(text + tag + 1);
    };

    // Every "<" of the line is looked at, but only the few followed by the first letter of
    // one of the fields are read further: a record holds some twenty other fields.
    std::size_t base = 0;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('<');
    const __m128i lower = _mm_set1_epi8(0x20);
    const __m128i firsts[] = {_mm_set1_epi8('b'), _mm_set1_epi8('c'), _mm_set1_epi8('g'),
                              _mm_set1_epi8('i'), _mm_set1_epi8('s'), _mm_set1_epi8('v')};
    for (; base + 17 <= size && found < kAwardFieldCount; base += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + base));
        const __m128i next = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + base + 1)), lower);
        __m128i first = _mm_cmpeq_epi8(next, firsts[0]);
        for (std::size_t k = 1; k < std::size(firsts); ++k) {
            first = _mm_or_si128(first, _mm_cmpeq_epi8(next, firsts[k]));
        }
        const __m128i tags = _mm_and_si128(_mm_cmpeq_epi8(chunk, open), first);
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(tags)); mask != 0;
             mask &= mask - 1) {
            const std::size_t tag = base + static_cast<std::size_t>(std::countr_zero(mask));
            if (mayBeField(tag)) readTag(tag);
        }
    }
#endif
    for (; base < size && found < kAwardFieldCount; ++base) {
        if (text[base] == '<' && mayBeField(base)) readTag(base);
    }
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
}  // namespace

bool isWasEntity(int dxcc) {
    return dxcc == kAlaska || dxcc == kHawaii || dxcc == kUnitedStates;
}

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
