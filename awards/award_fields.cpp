#include "awards/award_fields.h"

#include <algorithm>
#include <cstring>

#include "awards/award_facts.h"
#include "base/ascii.h"

namespace tallyrig {

namespace {

constexpr std::array<std::string_view, kAwardFieldCount> kFieldNames = {
    "BAND", "CALL", "CREDIT_GRANTED", "GRIDSQUARE", "ITUZ", "STATE", "VUCC_GRIDS",
};

using ascii::isDigit;
using ascii::toUpper;

// Longer lengths cannot be right for a line held in memory, and would overflow.
constexpr std::size_t kMaxLengthDigits = 9;

}  // namespace

AwardFields::AwardFields(std::string_view line) {
    std::size_t found = 0;
    std::size_t at = 0;
    while (found < kAwardFieldCount) {
        const void* open = at < line.size() ? std::memchr(line.data() + at, '<', line.size() - at)
                                            : nullptr;
        if (open == nullptr) return;
        const std::size_t tag = static_cast<const char*>(open) - line.data();
        std::size_t i = tag + 1;
        while (i < line.size() && line[i] != ':' && line[i] != '>' && line[i] != '<') ++i;
        at = tag + 1;
        if (i >= line.size() || line[i] != ':') continue;  // <EOR>, or no tag at all
        const std::string_view name = line.substr(tag + 1, i - tag - 1);
        std::size_t length = 0;
        std::size_t digits = 0;
        for (++i; i < line.size() && isDigit(line[i]) && digits < kMaxLengthDigits; ++i, ++digits) {
            length = length * 10 + static_cast<std::size_t>(line[i] - '0');
        }
        if (digits == 0 || i >= line.size()) continue;
        if (line[i] == ':') {  // a type indicator
            while (i < line.size() && line[i] != '>' && line[i] != '<') ++i;
            if (i >= line.size()) continue;
        }
        if (line[i] != '>') continue;
        const std::size_t valueAt = i + 1;
        const std::string_view value = line.substr(valueAt, std::min(length, line.size() - valueAt));
        at = valueAt + value.size();
        for (std::size_t f = 0; f < kAwardFieldCount; ++f) {
            if (m_found[f] || !ascii::sameNoCase(name, kFieldNames[f])) continue;
            m_found[f] = true;
            m_values[f] = value;
            ++found;
            break;
        }
    }
}

bool creditListHolds(std::string_view list, std::string_view credit) {
    while (true) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        item = ascii::trimSpaceOrTab(item.substr(0, item.find(':')));
        if (ascii::sameNoCase(item, credit)) return true;
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 1);
    }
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
