#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"

namespace tallyrig {

/// The fields the awards beyond the award table read, by name in any letter case.
enum class AwardField : std::uint8_t {
    Band,
    Call,
    CreditGranted,
    Gridsquare,
    Ituz,
    State,
    VuccGrids,
    kCount
};
inline constexpr std::size_t kAwardFieldCount = static_cast<std::size_t>(AwardField::kCount);

/// The values of the award fields of one record line: the first field of each name, its
/// value of the stated length (cut at the end of the line). A field is where its tag
/// first occurs in the line, as the program finds every field it reads; only the value of
/// a field read here is not searched for the others.
class AwardFields {
public:
    explicit AwardFields(std::string_view line);

    /// Empty when the record has no such field (or an empty one).
    std::string_view operator[](AwardField f) const { return m_values[static_cast<std::size_t>(f)]; }
    bool has(AwardField f) const { return m_found[static_cast<std::size_t>(f)]; }

private:
    std::array<std::string_view, kAwardFieldCount> m_values{};
    std::array<bool, kAwardFieldCount> m_found{};
};

/// Each item of a CREDIT_GRANTED list without its media and the blanks around it.
template <typename Take>
void forEachCredit(std::string_view list, Take&& take) {
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        take(ascii::trimSpaceOrTab(item.substr(0, item.find(':'))));
        if (comma == std::string_view::npos) return;
        list.remove_prefix(comma + 1);
    }
}
/// Whether a CREDIT_GRANTED list holds credit as one of its comma-separated items, in any
/// letter case and with blanks around it, alone or with ":" and its QSL media after it.
bool creditListHolds(std::string_view list, std::string_view credit);

/// The state a record counts for in Worked All States: AK for entity 6 and HI for 110
/// whatever STATE holds; for 291 STATE upper-cased when it is one of the other 48 states,
/// and MD for DC. Empty for a US record without a usable state and for every other entity.
std::string_view wasStateOf(int dxcc, std::string_view state);
/// The entities of Worked All States: Alaska, Hawaii and the United States. Inline: every
/// record of a walk asks.
constexpr bool isWasEntity(int dxcc) {
    return dxcc == 6 || dxcc == 110 || dxcc == 291;
}

/// A record's VUCC grids: the items of VUCC_GRIDS when that is not empty, else GRIDSQUARE;
/// each its first four characters, upper-cased. `valid` holds the ones of the form
/// [A-R][A-R][0-9][0-9] (each once), `invalid` says whether some other value was met.
struct VuccGrids {
    std::vector<std::string> valid;
    bool invalid = false;
};
VuccGrids vuccGridsOf(std::string_view vuccGrids, std::string_view gridsquare);

/// The ITU zone of an ITUZ value: a whole number from 1 to 90 ("05" is 5), blanks around
/// it allowed; 0 for anything else.
int ituZoneOf(std::string_view ituz);

}  // namespace tallyrig
