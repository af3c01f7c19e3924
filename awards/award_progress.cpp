/*
 * Turns award tallies into one progress table per award, with a row per value and status bits per
 * column, and answers questions about those tables. buildAward gathers the rows from the tallies
 * of the award table, while buildMoreAward copies them from the awards counted beside it. Both put
 * the logged values first, note in loggedRows where those end, and then let addNeeds append the
 * values still missing. filteredRows returns indexes into the rows, the form progressGrid takes to
 * lay them out as text. progressPlaceOfAwardCell leads from a cell of the award grids to the award
 * and column behind it.
 */
#include "awards/award_progress.h"

#include <cassert>
#include <charconv>
#include <unordered_map>

#include "awards/award_facts.h"
#include "awards/award_summary.h"
#include "store/country_file.h"

namespace tallyrig {

namespace {

/// The tallies behind one column. WAC and WAZ have no Granted tally.
struct ColumnTallies {
    const char* head;
    // These pointers lead into the AwardTally, which has to outlive the column.
    const DistinctTally* worked;
    const DistinctTally* confirmed;
    const DistinctTally* granted;
};

ColumnTallies columnOf(const char* head, const StatusTallies& t) {
    return {head, &t[AwardStatus::Worked], &t[AwardStatus::Confirmed], &t[AwardStatus::Granted]};
}

ColumnTallies columnOf(const char* head, const WorkedConfirmedTallies& t) {
    // The null makes mark in buildAward skip the Granted pass for this column.
    return {head, &t[AwardStatus::Worked], &t[AwardStatus::Confirmed], nullptr};
}

struct AwardText {
    const char* title;
    const char* corner;
    const char* nameHead;  // null: no name column
    const char* one;
    const char* many;
};

// Indexed by ProgressAward through textOf, so the entries must stand in the order of that enum.
constexpr std::array<AwardText, kProgressAwardCount> kAwardTexts = {{
    {"DXCC all-time", "DXCC", "Entity", "entity", "entities"},
    {"DXCC current", "DXCC", "Entity", "entity", "entities"},
    {"WAC", "WAC", "Continent", "continent", "continents"},
    {"WAZ", "WAZ", nullptr, "zone", "zones"},  // a zone's name is its number
    {"IOTA", "Island", nullptr, "island", "islands"},
    {"USA-CA", "County", nullptr, "county", "counties"},
    {"WAS", "WAS", "State", "state", "states"},
    {"VUCC", "Grid", nullptr, "grid", "grids"},
    {"WPX", "Prefix", nullptr, "prefix", "prefixes"},
    {"WITUZ", "Zone", nullptr, "zone", "zones"},
    {"5BDXCC", "DXCC", "Entity", "entity", "entities"},
    {"5BWAZ", "Zone", nullptr, "zone", "zones"},
    {"5BWAS", "WAS", "State", "state", "states"},
}};

const AwardText& textOf(ProgressAward award) {
    return kAwardTexts[static_cast<std::size_t>(award)];
}

struct Continent {
    std::string_view code;
    std::string_view name;
    // Decides whether neededValues lists the continent; nameOf gives a name either way.
    bool forWac;
};

// WAC asks for six continents; Antarctica is named where a log holds it, never needed.
constexpr std::array<Continent, 7> kContinents = {{
    {"AF", "Africa", true},
    {"AN", "Antarctica", false},
    {"AS", "Asia", true},
    {"EU", "Europe", true},
    {"NA", "North America", true},
    {"OC", "Oceania", true},
    {"SA", "South America", true},
}};

// The zone list of neededValues ends here, and nameOf gives a WAZ value above it no name.
constexpr int kZoneCount = 40;
constexpr int kItuZoneCount = 90;
// No list of what an award can be made of is longer: the current DXCC entities.
constexpr std::size_t kMostNeeded = 400;

/// The number a text of digits only spells, or -1.
int digitsValue(std::string_view text, std::size_t maxDigits) {
    // maxDigits limits the characters, leading zeros included. The callers pass 2 and 4, so the
    // number cannot overflow an int.
    if (text.empty() || text.size() > maxDigits) return -1;
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be used up: "05" gives 5, while "5A" stops early and gives -1.
    return ec == std::errc() && end == text.data() + text.size() ? n : -1;
}

/// A DXCC code as the tallies hold it: three digits.
std::string dxccCode(int dxcc) {
    // Rows are looked up as text, so a number has to be padded to match: 6 becomes "006".
    std::string code = std::to_string(dxcc);
    if (code.size() < 3) code.insert(0, 3 - code.size(), '0');
    return code;
}

// An empty result means that no name is known; the row is kept all the same.
std::string nameOf(ProgressAward award, std::string_view value, const CountryFile* countryFile) {
    switch (award) {
        case ProgressAward::DxccAllTime:
        case ProgressAward::DxccCurrent:
        case ProgressAward::FiveBandDxcc: {
            const int dxcc = digitsValue(value, 4);
            // Without a country file a DXCC value gets no name at all, not even from the ADIF
            // list.
            if (countryFile == nullptr || dxcc < 0) return {};
            if (const CountryEntity* entity = countryFile->entity(dxcc)) return entity->name;
            // The country file lists current entities only.
            const AdifEntity* adif = adifEntity(dxcc);
            if (adif == nullptr) return {};
            return std::string(adif->name) + (adif->deleted ? " (deleted)" : "");
        }
        case ProgressAward::Was:
        case ProgressAward::FiveBandWas: {
            const UsState* state = usState(value);
            return state != nullptr ? std::string(state->name) : std::string();
        }
        case ProgressAward::Wac:
            for (const Continent& c : kContinents) {
                if (c.code == value) return std::string(c.name);
            }
            return {};
        case ProgressAward::Waz:
        case ProgressAward::FiveBandWaz: {
            // "05" is zone 5 too, though the tallies hold it as a zone of its own.
            const int zone = digitsValue(value, 2);
            // The name is the plain number, so "5" and "05" are both named "5". A value outside 1
            // to 40 stays without a name.
            return zone >= 1 && zone <= kZoneCount ? std::to_string(zone) : std::string();
        }
        default:
            return {};
    }
}

// Other code relies on the order of the columns: progressPlaceOfAwardCell expects the bands right
// after the category heads, and buildAward expects the first column to hold every value.
std::vector<ColumnTallies> columnsOf(const AwardTally& tally, ProgressAward award) {
    std::vector<ColumnTallies> columns;
    const bool current = award == ProgressAward::DxccCurrent;
    switch (award) {
        case ProgressAward::DxccAllTime:
        case ProgressAward::DxccCurrent: {
            const auto& categories = current ? tally.dxccCurrent : tally.dxccAllTime;
            const auto& bands = current ? tally.bandCurrent : tally.bandAllTime;
            for (std::size_t c = 0; c < kAwardCategoryHeads.size(); ++c) {
                columns.push_back(
                    columnOf(kAwardCategoryHeads[c], categories[static_cast<AwardCategory>(c)]));
            }
            for (std::size_t b = 0; b < kAwardBandCount; ++b) {
                columns.push_back(columnOf(kAwardBandHeads[b], bands[b]));
            }
            break;
        }
        case ProgressAward::Wac:
            for (std::size_t c = 0; c < kAwardCategoryHeads.size(); ++c) {
                columns.push_back(columnOf(kAwardCategoryHeads[c],
                                           tally.wacTally[static_cast<AwardCategory>(c)]));
            }
            break;
        case ProgressAward::Waz:
            for (std::size_t c = 0; c < kWazCategoryHeads.size(); ++c) {
                columns.push_back(
                    columnOf(kWazCategoryHeads[c], tally.wazTally[static_cast<WazCategory>(c)]));
            }
            break;
        case ProgressAward::Iota:
            columns.push_back(columnOf("IOTA", tally.iotaTally));
            break;
        case ProgressAward::Usaca:
            columns.push_back(columnOf("USACA", tally.usacaTally));
            break;
        default:  // the awards beside the table have no tallies of its count
            // The list stays empty here, which buildAward cannot take, as it reads
            // columns.front(). awardProgress therefore stops at kAwardTableProgressCount.
            break;
    }
    return columns;
}

/// What the award can be made of: its value and the other ways a log may write it.
struct Needed {
    std::string value;
    // Empty when there is just one way to write the value.
    std::string otherSpelling;
};

std::optional<std::vector<Needed>> neededValues(ProgressAward award,
                                                const CountryFile* countryFile) {
    // Returning nothing differs from returning an empty list: it means the award has no list to
    // complete, as with IOTA or VUCC. addNeeds then leaves hasNeeds false, and the NotWorked
    // filter is not offered.
    std::vector<Needed> needed;
    switch (award) {
        case ProgressAward::DxccAllTime:
        case ProgressAward::DxccCurrent:
            // Deleted entities can no longer be worked: both lists need the current ones.
            if (countryFile == nullptr) return std::nullopt;
            for (const CountryEntity* e : countryFile->currentEntities()) {
                std::string code = dxccCode(e->dxcc);
                // Should two entities share a DXCC number, the code is listed once, or it would
                // count as needed twice. The linear search is cheap enough for a few hundred
                // codes.
                bool listed = false;
                for (const Needed& n : needed) listed = listed || n.value == code;
                if (!listed) needed.push_back({std::move(code), {}});
            }
            return needed;
        case ProgressAward::Wac:
            for (const Continent& c : kContinents) {
                if (c.forWac) needed.push_back({std::string(c.code), {}});
            }
            return needed;
        case ProgressAward::Was:
            for (const UsState& state : usStates()) needed.push_back({std::string(state.code), {}});
            return needed;
        case ProgressAward::Wituz:
            for (int zone = 1; zone <= kItuZoneCount; ++zone) needed.push_back({std::to_string(zone), {}});
            return needed;
        case ProgressAward::Waz:
            for (int zone = 1; zone <= kZoneCount; ++zone) {
                const std::string value = std::to_string(zone);
                // Zones 1 to 9 may be logged with a leading zero, so zone 5 gets "05" as its other
                // spelling; from 10 on there is none.
                needed.push_back({value, zone < 10 ? "0" + value : std::string()});
            }
            return needed;
        default:
            return std::nullopt;
    }
}

AwardProgress startAward(ProgressAward award) {
    AwardProgress progress;
    progress.award = award;
    progress.title = textOf(award).title;
    progress.hasNames = textOf(award).nameHead != nullptr;
    // These two have no Granted tally, so offersFilter turns NotGranted down for them.
    progress.grants = award != ProgressAward::Wac && award != ProgressAward::Waz;
    return progress;
}

/// Adds the rows of the values no logged row holds, from the award's list; rowOf finds a
/// logged row by its value.
template <typename RowOf>
void addNeeds(AwardProgress& progress, const CountryFile* countryFile, const RowOf& rowOf) {
    // Expects loggedRows to be set already: the rows appended here lie beyond it and carry no
    // status bits.
    const ProgressAward award = progress.award;
    const std::optional<std::vector<Needed>> needed = neededValues(award, countryFile);
    progress.hasNeeds = needed.has_value();
    if (!needed) return;
    progress.needs.reserve(needed->size());
    for (const Needed& n : *needed) {
        ProgressNeed need;
        // Both spellings may have rows of their own. With zone 5 logged as "5" and "05", writtenAs
        // gets both rows, and need.row becomes that of "5", because the plain value is tried
        // first.
        for (const std::string& spelling : {n.value, n.otherSpelling}) {
            // An empty spelling stands for none and must not be looked up as a value.
            if (spelling.empty()) continue;
            if (const auto it = rowOf.find(spelling); it != rowOf.end()) {
                need.writtenAs.push_back(it->second);
            }
        }
        if (!need.writtenAs.empty()) {
            need.row = need.writtenAs.front();
        } else {
            // The size before the push is the index of the row about to be added, so this line
            // must stay ahead of it.
            need.row = progress.rows.size();
            progress.rows.push_back({n.value, nameOf(award, n.value, countryFile), {}});
        }
        progress.needs.push_back(std::move(need));
    }
}

// Merges the tallies column by column: a value gets its row when first met, and later columns just
// add bits to it. The rows thus follow the order of the first column's Worked entries.
AwardProgress buildAward(const AwardTally& tally, ProgressAward award,
                         const CountryFile* countryFile) {
    AwardProgress progress = startAward(award);
    const std::vector<ColumnTallies> columns = columnsOf(tally, award);
    assert(columns.size() <= ProgressStatuses::kMaxColumns);
    for (const ColumnTallies& c : columns) progress.columns.emplace_back(c.head);
    // The first column counts every record, so its Worked tally holds every value: the
    // rows are made in place, with little room to spare.
    const auto logged = static_cast<std::size_t>(columns.front().worked->count());
    progress.rows.reserve(logged + kMostNeeded);
    // Keyed by the tallies' own entries, which stay put while the rows grow.
    std::unordered_map<std::string_view, std::size_t> rowOf;
    rowOf.reserve(logged);
    auto mark = [&](const DistinctTally* t, std::size_t column, std::uint8_t bit) {
        if (t == nullptr) return;
        for (const std::string& value : t->entries()) {
            // The current size is stored only if the value is new; a known value keeps its index.
            // A value that got row 7 as worked and turns up again among the confirmed ones has
            // both bits set in row 7.
            auto [it, added] = rowOf.try_emplace(value, progress.rows.size());
            if (added) progress.rows.push_back({value, nameOf(award, value, countryFile), {}});
            progress.rows[it->second].status.add(column, bit);
        }
    };
    for (std::size_t c = 0; c < columns.size(); ++c) {
        mark(columns[c].worked, c, kWorkedBit);
        mark(columns[c].confirmed, c, kConfirmedBit);
        mark(columns[c].granted, c, kGrantedBit);
    }
    // Has to be taken before addNeeds appends the unlogged rows, since filteredRows uses it to
    // leave them out.
    progress.loggedRows = progress.rows.size();
    addNeeds(progress, countryFile, rowOf);
    return progress;
}

// The status bits are already joined per value here, so nothing is merged: row r of the count
// becomes row r of the progress.
AwardProgress buildMoreAward(const MoreAwardsTally& tally, MoreAward award,
                             const CountryFile* countryFile) {
    AwardProgress progress = startAward(progressAwardOf(award));
    progress.columns = moreAwardColumns(award);
    assert(progress.columns.size() <= ProgressStatuses::kMaxColumns);
    const MoreAwardCount& count = tally[award];
    // Heads and count each bring their own width. The smaller one keeps statusAt within the count
    // and add within the columns; a head beyond it stays without status.
    const std::size_t width = std::min(progress.columns.size(), count.columns);
    progress.rows.reserve(count.values.size() + kMostNeeded);
    std::unordered_map<std::string_view, std::size_t> rowOf;
    rowOf.reserve(count.values.size());
    for (std::size_t r = 0; r < count.values.size(); ++r) {
        const std::string& value = count.values[r];
        ProgressStatuses status;
        for (std::size_t c = 0; c < width; ++c) status.add(c, count.statusAt(r, c));
        // The key views the string in the count, not its copy in rows, which could move if that
        // vector had to grow.
        rowOf.emplace(value, r);
        progress.rows.push_back({value, nameOf(progress.award, value, countryFile), status});
    }
    progress.loggedRows = progress.rows.size();
    addNeeds(progress, countryFile, rowOf);
    return progress;
}

// The plural serves for any number but 1: "0 zones", "1 zone", "2 zones".
std::string countOf(std::size_t count, const AwardText& text) {
    return std::to_string(count) + " " + (count == 1 ? text.one : text.many);
}

}  // namespace

std::vector<AwardProgress> awardProgress(const AwardTally& tally, const CountryFile* countryFile) {
    std::vector<AwardProgress> awards;
    awards.reserve(kAwardTableProgressCount);
    // The index is cast to the award, so the table's awards must be the first values of
    // ProgressAward.
    for (std::size_t a = 0; a < kAwardTableProgressCount; ++a) {
        awards.push_back(buildAward(tally, static_cast<ProgressAward>(a), countryFile));
    }
    return awards;
}

std::vector<AwardProgress> moreAwardProgress(const MoreAwardsTally& tally,
                                             const CountryFile* countryFile) {
    std::vector<AwardProgress> awards;
    awards.reserve(kMoreAwardCount);
    // The result follows the order of MoreAward, so a position in it is no ProgressAward value;
    // progress.award holds that.
    for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
        awards.push_back(buildMoreAward(tally, static_cast<MoreAward>(a), countryFile));
    }
    return awards;
}

// filterCountText puts these words right after a count, so they have to read on from it, as in "3
// zones not confirmed".
std::string_view filterName(ProgressFilter filter) {
    switch (filter) {
        case ProgressFilter::All:
            return "all";
        case ProgressFilter::NotConfirmed:
            return "not confirmed";
        case ProgressFilter::NotGranted:
            return "not granted";
        case ProgressFilter::NotWorked:
            return "not worked";
        case ProgressFilter::kCount:
            break;
    }
    return {};
}

bool offersFilter(const AwardProgress& progress, ProgressFilter filter) {
    switch (filter) {
        case ProgressFilter::All:
        case ProgressFilter::NotConfirmed:
            return true;
        case ProgressFilter::NotGranted:
            return progress.grants;
        case ProgressFilter::NotWorked:
            // For the DXCC awards this depends on a country file having been given when the
            // progress was built.
            return progress.hasNeeds;
        case ProgressFilter::kCount:
            break;
    }
    return false;
}

std::vector<std::size_t> filteredRows(const AwardProgress& progress, std::size_t column,
                                      ProgressFilter filter) {
    std::vector<std::size_t> rows;
    // All ignores the column, even one out of range, and lists just the logged rows. The rows
    // appended by addNeeds appear under NotWorked instead.
    if (filter == ProgressFilter::All) {
        for (std::size_t r = 0; r < progress.loggedRows; ++r) rows.push_back(r);
        return rows;
    }
    // An unknown column, or a filter the award does not offer, gives an empty list and no error.
    if (column >= progress.columns.size() || !offersFilter(progress, filter)) return rows;
    auto statusOf = [&](std::size_t r) { return progress.rows[r].status[column]; };
    if (filter == ProgressFilter::NotWorked) {
        // Goes through the needs and not the rows, so a logged value outside the award's list,
        // such as a deleted entity, is not shown. The row found may still be a logged one: a
        // continent worked in CW alone is listed for PHONE under its logged row.
        for (const ProgressNeed& need : progress.needs) {
            bool worked = false;
            // One spelling worked in this column is enough. For a value never logged writtenAs is
            // empty, so it counts as not worked.
            for (std::size_t r : need.writtenAs) worked = worked || (statusOf(r) & kWorkedBit) != 0;
            if (!worked) rows.push_back(need.row);
        }
        return rows;
    }
    // NotConfirmed asks for W without C, and NotGranted for C without G. A value merely worked is
    // therefore not listed as not granted, and one with all three bits appears under neither.
    const std::uint8_t has = filter == ProgressFilter::NotConfirmed ? kWorkedBit : kConfirmedBit;
    const std::uint8_t lacks = filter == ProgressFilter::NotConfirmed ? kConfirmedBit : kGrantedBit;
    for (std::size_t r = 0; r < progress.loggedRows; ++r) {
        if ((statusOf(r) & has) != 0 && (statusOf(r) & lacks) == 0) rows.push_back(r);
    }
    return rows;
}

std::string filterCountText(const AwardProgress& progress, std::size_t column,
                            ProgressFilter filter, std::size_t count) {
    const AwardText& text = textOf(progress.award);
    std::string line = countOf(count, text);
    // No column is named here, since All does not look at one.
    if (filter == ProgressFilter::All) return line + " worked";
    line += " ";
    line += filterName(filter);
    // The column is named where there is more than one: "3 entities not confirmed on CW", but "1
    // island not confirmed" for IOTA with its single column.
    if (progress.columns.size() > 1 && column < progress.columns.size()) {
        line += " on " + progress.columns[column];
    }
    return line;
}

// Tests from the highest grade down and gives one letter, so worked and confirmed together read
// "C", where statusLetters gives "WC".
std::string_view bestStatus(std::uint8_t status) {
    if ((status & kGrantedBit) != 0) return "G";
    if ((status & kConfirmedBit) != 0) return "C";
    if ((status & kWorkedBit) != 0) return "W";
    return "";
}

std::string statusLetters(std::uint8_t status) {
    std::string letters;
    if ((status & kWorkedBit) != 0) letters += 'W';
    if ((status & kConfirmedBit) != 0) letters += 'C';
    if ((status & kGrantedBit) != 0) letters += 'G';
    return letters;
}

// Column 0 holds the value and column 1 the name, if the award has names. progressGrid places both
// heads and cells by this number, which keeps them in line.
std::size_t firstStatusColumn(const AwardProgress& progress) {
    return progress.hasNames ? 2 : 1;
}

// The indexes in rows must belong to this same progress, as filteredRows returns them for it.
// Their order is kept.
GridText progressGrid(const AwardProgress& progress, const std::vector<std::size_t>& rows) {
    const AwardText& text = textOf(progress.award);
    const std::size_t first = firstStatusColumn(progress);
    // One line more than there are rows, for the heads, hence the i + 1 below. With no rows the
    // grid still has its head line.
    GridText grid = emptyGrid(rows.size() + 1, first + progress.columns.size());
    grid[0][0] = text.corner;
    if (progress.hasNames) grid[0][1] = text.nameHead;
    for (std::size_t c = 0; c < progress.columns.size(); ++c)
        grid[0][first + c] = progress.columns[c];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProgressRow& row = progress.rows[rows[i]];
        std::vector<std::string>& cells = grid[i + 1];
        cells[0] = row.value;
        if (progress.hasNames) cells[1] = row.name;
        for (std::size_t c = 0; c < progress.columns.size(); ++c) {
            cells[first + c] = bestStatus(row.status[c]);
        }
    }
    return grid;
}

// Row 0 and column 0 hold the heads and lead nowhere. The row is checked against the layout but
// does not affect the result, so the cells of one column share a place.
std::optional<ProgressPlace> progressPlaceOfAwardCell(std::size_t grid, int row, int column) {
    // Refusing numbers below 1 here keeps column - 1 from wrapping around when it is cast to an
    // unsigned type below.
    if (grid >= kAwardGridCount || row < 1 || column < 1) return std::nullopt;
    const AwardGridLayout& layout = kAwardGridLayouts[grid];
    if (row >= layout.rows || column >= layout.columns) return std::nullopt;
    const auto c = static_cast<std::size_t>(column - 1);
    constexpr std::size_t kFirstBand = kAwardCategoryHeads.size();
    switch (grid) {
        case 0:
            return ProgressPlace{ProgressAward::DxccAllTime, c};
        case 1:
            return ProgressPlace{ProgressAward::DxccCurrent, c};
        case 2:
            // A band grid starts at the first band, while the progress has the category columns
            // ahead of it, so grid column 3 becomes kFirstBand + 2.
            return ProgressPlace{ProgressAward::DxccAllTime, kFirstBand + c};
        case 3:
            return ProgressPlace{ProgressAward::DxccCurrent, kFirstBand + c};
        case 4:
            return ProgressPlace{ProgressAward::Wac, c};
        case 5:
            return ProgressPlace{ProgressAward::Waz, c};
        default:
            if (column == 1) return ProgressPlace{ProgressAward::Iota, 0};
            if (column == 2) return ProgressPlace{ProgressAward::Usaca, 0};
            // The Challenge is the current entities band by band.
            return ProgressPlace{ProgressAward::DxccCurrent, kFirstBand};
    }
}

}  // namespace tallyrig
