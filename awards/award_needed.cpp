/*
 * Tells what one more QSO with a callsign would add to the awards counted from a log. check
 * resolves the call through the country file, wraps the matching tallies in slots and lets climb
 * turn an award's mixed, mode and band slots into statuses, which it then ranks; climbMore does
 * the same for the awards kept beside the table, read by row and column. The slots only point into
 * the tallies, so those must outlive the check. countNeeded supplies the tallies along with a
 * NeededQsos sink that remembers the records behind worked values, and neededLines turns an answer
 * into aligned text.
 */
#include "awards/award_needed.h"

#include <algorithm>
#include <array>

#include "awards/award_summary.h"
#include "awards/wpx_prefix.h"
#include "store/country_file.h"
#include "store/records.h"

namespace tallyrig {

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 character pass through
// as they are.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

struct ModeWord {
    // Must be upper case, since modeGroupOf compares it with upper-cased text.
    std::string_view word;
    QsoModeGroup group;
};

// The groups' own names first, then what loggers, clusters and contest logs write.
constexpr std::array<ModeWord, 22> kModeWords = {{
    {"CW", QsoModeGroup::Cw},           {"PHONE", QsoModeGroup::Phone},
    {"DIGITAL", QsoModeGroup::Digital}, {"SAT", QsoModeGroup::Sat},
    {"PH", QsoModeGroup::Phone},        {"SSB", QsoModeGroup::Phone},
    {"USB", QsoModeGroup::Phone},       {"LSB", QsoModeGroup::Phone},
    {"FM", QsoModeGroup::Phone},        {"DG", QsoModeGroup::Digital},
    {"DATA", QsoModeGroup::Digital},    {"RY", QsoModeGroup::Digital},
    {"RTTY", QsoModeGroup::Digital},    {"FT8", QsoModeGroup::Digital},
    {"FT4", QsoModeGroup::Digital},     {"PSK", QsoModeGroup::Digital},
    {"PSK31", QsoModeGroup::Digital},   {"MFSK", QsoModeGroup::Digital},
    {"JT9", QsoModeGroup::Digital},     {"JT65", QsoModeGroup::Digital},
    {"JS8", QsoModeGroup::Digital},     {"Q65", QsoModeGroup::Digital},
}};

// Indexed by the numeric value of QsoModeGroup, so the order must follow that enum.
constexpr std::array<std::string_view, 4> kModeGroupNames = {"CW", "PHONE", "DIGITAL", "SAT"};

// Indexed by NeededStatus: a status added or moved there needs its text at the same position here.
constexpr std::array<std::string_view, 6> kStatusTexts = {
    "new one", "new band", "new mode", "new band and mode", "worked, not confirmed", "confirmed"};

/// A slot's tallies: the value is worked there, and confirmed there. A slot of the awards
/// beside the award table reads the status bits of one column of its count instead.
struct SlotTallies {
    // Both pointers are null in a slot of the awards beside the table, so more has to be tested
    // before either is followed.
    const DistinctTally* worked = nullptr;
    const DistinctTally* confirmed = nullptr;
    std::size_t tally = 0;  ///< the Worked tally's number
    const NeededCheck::MoreRows* more = nullptr;
    std::size_t column = 0;
};

template <typename Tallies>
SlotTallies slotOf(const Tallies& t, std::size_t workedTally) {
    // Keeps the addresses of two tallies, so t must refer into the AwardTally and not to a
    // temporary.
    return {&t[AwardStatus::Worked], &t[AwardStatus::Confirmed], workedTally};
}

/// The spellings under which the tallies may hold one value (a zone 5 also as "05").
using Spellings = std::vector<std::string>;

bool holds(const DistinctTally& tally, const Spellings& values) {
    return std::any_of(values.begin(), values.end(),
                       [&](const std::string& v) { return tally.contains(v); });
}

/// The status bits of any spelling of the value in a column of an award beside the table.
std::uint8_t moreBits(const NeededCheck::MoreRows& more, std::size_t column,
                      const Spellings& values) {
    // The bits are joined over the spellings: zone 5 worked as "5" and confirmed as "05" reads as
    // worked and confirmed. A spelling without a row adds nothing, so a value never logged gives
    // 0.
    std::uint8_t bits = 0;
    for (const std::string& v : values)
        if (const auto it = more.rows.find(v); it != more.rows.end())
            bits |= more.count->statusAt(it->second, column);
    return bits;
}

bool worked(const SlotTallies& slot, const Spellings& values) {
    return slot.more ? (moreBits(*slot.more, slot.column, values) & kWorkedBit) != 0
                     : holds(*slot.worked, values);
}

// Expects a slot already known to be worked. An unworked one would come back as WorkedNotConfirmed
// too, which is why the callers test that first.
NeededStatus workedStatus(const SlotTallies& slot, const Spellings& values) {
    const bool confirmed = slot.more
                               ? (moreBits(*slot.more, slot.column, values) & kConfirmedBit) != 0
                               : holds(*slot.confirmed, values);
    return confirmed ? NeededStatus::Confirmed : NeededStatus::WorkedNotConfirmed;
}

SlotTallies moreSlot(const NeededCheck::MoreRows& more, std::size_t column) {
    SlotTallies slot;
    slot.more = &more;
    slot.column = column;
    return slot;
}

/// One award with a mixed column, perhaps a mode column and perhaps a band column: each
/// column's status as the ladder reads it.
struct LadderAward {
    const char* award;
    SlotTallies mixed;
    std::optional<std::pair<const char*, SlotTallies>> mode;
    std::optional<std::pair<const char*, SlotTallies>> band;
};

// The mixed slot decides first: if it lacks the value, the award's other slots say NewOne as well.
// Otherwise band and mode are judged apart from each other. A value worked on 20m CW and 40m phone
// is therefore neither a new band nor a new mode for 20m phone, though that pair was never worked.
void climb(const LadderAward& a, const Spellings& values, std::vector<NeededItem>& out) {
    const bool held = worked(a.mixed, values);
    // A slot that was not asked for counts as not new, so a check without a mode can give NewBand
    // but not NewBandAndMode.
    const bool bandNew = a.band && !worked(a.band->second, values);
    const bool modeNew = a.mode && !worked(a.mode->second, values);
    const bool beside = a.mixed.more != nullptr;
    out.push_back({a.award, "MIXED", held ? workedStatus(a.mixed, values) : NeededStatus::NewOne,
                   a.mixed.tally, beside});
    if (a.mode) {
        // With just 20m CW worked, a QSO on 40m CW leaves this slot at its worked status while the
        // band slot says NewBand; on 40m phone both slots say NewBandAndMode.
        NeededStatus s = NeededStatus::NewOne;
        if (held) {
            s = modeNew ? (bandNew ? NeededStatus::NewBandAndMode : NeededStatus::NewMode)
                        : workedStatus(a.mode->second, values);
        }
        out.push_back({a.award, a.mode->first, s, a.mode->second.tally, beside});
    }
    if (a.band) {
        NeededStatus s = NeededStatus::NewOne;
        if (held) {
            s = bandNew ? (modeNew ? NeededStatus::NewBandAndMode : NeededStatus::NewBand)
                        : workedStatus(a.band->second, values);
        }
        out.push_back({a.award, a.band->first, s, a.band->second.tally, beside});
    }
}

// Zone 5 gives "5" and "05", zone 14 just "14".
Spellings zoneSpellings(int zone) {
    Spellings spellings = {std::to_string(zone)};
    if (zone < 10) spellings.push_back("0" + spellings[0]);
    return spellings;
}

// Pads to the three digits the tallies are looked up by: 1 becomes "001", and 291 stays as it is.
std::string dxccCode(int dxcc) {
    std::string code = std::to_string(dxcc);
    if (code.size() < 3) code.insert(0, 3 - code.size(), '0');
    return code;
}

}  // namespace

std::string_view neededStatusText(NeededStatus status) {
    return kStatusTexts[static_cast<std::size_t>(status)];
}

// The whole word has to match: "ssb" finds Phone once upper-cased, while "AM" or a word with a
// blank behind it finds nothing.
std::optional<QsoModeGroup> modeGroupOf(std::string_view text) {
    const std::string word = upperText(text);
    for (const ModeWord& m : kModeWords)
        if (m.word == word) return m.group;
    return std::nullopt;
}

std::string_view modeGroupName(QsoModeGroup group) {
    return kModeGroupNames[static_cast<std::size_t>(group)];
}

// Checks the form, not whether such a band exists, so "999m" passes.
std::optional<std::string> bandName(std::string_view text) {
    std::string band;
    for (char c : text) band += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    std::size_t digits = 0;
    bool point = false;
    std::size_t i = 0;
    // Reads the number and stops at the first character that cannot belong to it. In "1.25m" that
    // is index 4, leaving the unit "m"; in "1.2.3m" the second point stops it, and the unit ".3m"
    // is refused.
    for (; i < band.size(); ++i) {
        if (band[i] >= '0' && band[i] <= '9') {
            ++digits;
        } else if (band[i] == '.' && !point && digits > 0) {
            point = true;
        } else {
            break;
        }
    }
    const std::string_view unit = std::string_view(band).substr(i);
    // digits == 0 has to be tested first: with no digit read i is 0, and band[i - 1] would lie
    // before the string. The point test refuses a number that ends in a point, as in "20.m".
    if (digits == 0 || band[i - 1] == '.' || (unit != "m" && unit != "cm" && unit != "mm"))
        return std::nullopt;
    return band;
}

// Reports the first problem found and stops there. Lower-case letters are accepted, as each
// character is tested in upper case.
std::string callsignProblem(std::string_view text) {
    if (text.empty()) return "no callsign given";
    if (text.size() > kLongestCallsign) {
        return "a callsign has at most " + std::to_string(kLongestCallsign) + " characters, \"" +
               std::string(text.substr(0, kLongestCallsign)) + "...\" has " +
               std::to_string(text.size());
    }
    for (char c : text) {
        const char u = upper(c);
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/')) {
            // The cast keeps bytes from 0x80 up from turning negative where char is signed, so
            // 0xC3 is reported as "byte 195".
            const auto byte = static_cast<unsigned char>(c);
            const std::string shown = c == ' ' ? std::string("a blank")
                                      : byte >= 0x21 && byte < 0x7F
                                          ? "'" + std::string(1, c) + "'"
                                          : "byte " + std::to_string(static_cast<int>(byte));
            return "a callsign holds letters, digits and '/' only, not " + shown;
        }
    }
    return {};
}

// The match is exact and case-sensitive, so the band should have passed through bandName, which
// lower-cases it. An empty band gives nothing, and check then leaves out the band slots.
std::optional<std::size_t> awardBandIndex(std::string_view band) {
    for (std::size_t b = 0; b < kAwardBandCount; ++b)
        if (band == kAwardBandHeads[b]) return b;
    return std::nullopt;
}

NeededCheck::NeededCheck(const AwardTally& tally, const CountryFile& countries,
                         const MoreAwardsTally* more)
    : m_tally(tally), m_countries(countries) {
    // Without more the counts in m_more stay null, and m_haveMore keeps check from calling
    // climbMore, which would follow them.
    if (!more) return;
    for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
        const MoreAwardCount& count = more->awards[a];
        MoreRows& rows = m_more[a];
        rows.count = &count;
        // Maps a value to its row so that lookups need not search the list. The map copies the
        // text, but rows.count points into more, which therefore has to outlive the check.
        for (std::size_t r = 0; r < count.values.size(); ++r) rows.rows.emplace(count.values[r], r);
    }
    m_haveMore = true;
}

void NeededCheck::climbMore(const NeededAnswer& answer, std::string_view call,
                            std::optional<std::size_t> band, std::optional<std::size_t> modeColumn,
                            std::vector<NeededItem>& out) const {
    // Runs after the call has been resolved and before check sorts, so items can be appended in
    // award order. modeColumn is 1 for CW up to 4 for SAT, column 0 being MIXED.
    const auto rowsOf = [&](MoreAward a) -> const MoreRows& {
        return m_more[static_cast<std::size_t>(a)];
    };
    const auto name = [](MoreAward a) { return moreAwardName(a).data(); };
    // WPX and WITUZ have the award table's columns: MIXED, the mode groups, the ten bands.
    const auto modeBand = [&](MoreAward a, const Spellings& values) {
        const MoreRows& rows = rowsOf(a);
        const std::vector<std::string>& heads = moreAwardColumns(a);
        // The heads are passed on as bare pointers, which is enough because climb copies them into
        // the items.
        LadderAward l{name(a), moreSlot(rows, 0), {}, {}};
        if (modeColumn) l.mode.emplace(heads[*modeColumn].c_str(), moreSlot(rows, *modeColumn));
        if (band)
            l.band.emplace(heads[kAwardCategoryCount + *band].c_str(),
                           moreSlot(rows, kAwardCategoryCount + *band));
        climb(l, values, out);
    };
    // A call that yields no prefix gets no WPX items, just as an ITU zone of 0 gives no WITUZ
    // ones.
    if (const std::optional<std::string> prefix = wpxPrefix(call))
        modeBand(MoreAward::Wpx, {*prefix});
    if (answer.entity.ituZone > 0)
        modeBand(MoreAward::Wituz, {std::to_string(answer.entity.ituZone)});

    // The 5-band awards count a value band by band on 80m .. 10m only.
    if (!band) return;
    const std::vector<std::string>& five = moreAwardColumns(MoreAward::FiveBandDxcc);
    const auto column = std::find(five.begin(), five.end(), kAwardBandHeads[*band]);
    // The last column is no single band, so it is treated like a band the award lacks. Testing
    // end() first matters for an empty list, where end() - 1 would be invalid.
    if (column == five.end() || column == five.end() - 1) return;
    const std::size_t c = static_cast<std::size_t>(column - five.begin());
    // These awards have no mixed column for climb to start from, so whether the value is held at
    // all is found by scanning the band columns. The column c found in the 5BDXCC heads serves
    // 5BWAZ too, so both awards must keep their bands in the same order.
    const auto fiveBand = [&](MoreAward a, const Spellings& values) {
        const MoreRows& rows = rowsOf(a);
        bool anyBand = false;
        for (std::size_t b = 0; b + 1 < five.size(); ++b)
            anyBand |= (moreBits(rows, b, values) & kWorkedBit) != 0;
        const SlotTallies slot = moreSlot(rows, c);
        const NeededStatus s = !anyBand               ? NeededStatus::NewOne
                               : worked(slot, values) ? workedStatus(slot, values)
                                                      : NeededStatus::NewBand;
        // The 0 is a filler, yet NeededQsos also keeps records under the number 0, so beside has
        // to be tested before tally is used.
        out.push_back({name(a), five[c], s, 0, true});
    };
    // 5BDXCC is the DXCC Challenge's bands: current entities only.
    const std::string code = dxccCode(answer.entity.dxcc);
    if (!isDeletedDxcc(code)) fiveBand(MoreAward::FiveBandDxcc, {code});
    if (answer.entity.cqZone > 0)
        fiveBand(MoreAward::FiveBandWaz, zoneSpellings(answer.entity.cqZone));
}

NeededAnswer NeededCheck::check(std::string_view call, std::string_view band,
                                std::optional<QsoModeGroup> mode) const {
    NeededAnswer answer;
    answer.call = upperText(call);
    CountryMatch match;
    // The converter's own resolver: what it would fill is what the log counts.
    const CallLookup found = m_countries.lookup(call, match);
    // A call that is not resolved returns with the entity at its defaults and no items;
    // answer.call is already set, as neededLines prints it in this case too.
    if (found != CallLookup::Found) {
        answer.resolution =
            found == CallLookup::NoEntity ? CallResolution::MobileAtSea : CallResolution::Unknown;
        return answer;
    }
    answer.resolution = CallResolution::Found;
    // The name comes from the entity listed under the DXCC number, or from the matched entity if
    // there is none. Continent and zones come from the match itself.
    const CountryEntity* own = m_countries.entity(match.dxcc);
    answer.entity = {match.dxcc, own ? own->name : match.entity->name, std::string(match.continent),
                     match.cqZone, match.ituZone};

    const std::optional<std::size_t> b = awardBandIndex(band);
    // QsoModeGroup has no mixed value, so it is shifted by one to reach the award categories: Cw,
    // 0, becomes 1 and Sat, 3, becomes 4. Both enums must keep this order.
    const auto modeIndex =
        mode ? std::optional<std::size_t>(1 + static_cast<std::size_t>(*mode)) : std::nullopt;
    auto category = [&](std::size_t index) { return static_cast<AwardCategory>(index); };
    // current picks the tally numbers, while categories and bands bring the tallies themselves.
    // They must match, or an item would name the records of another tally.
    auto dxccAward = [&](const char* title, bool current, const auto& categories,
                         const auto& bands) {
        const auto worked = AwardStatus::Worked;
        LadderAward a{title,
                      slotOf(categories[AwardCategory::Mixed],
                             dxccTallyIndex(current, AwardCategory::Mixed, worked)),
                      {},
                      {}};
        if (modeIndex)
            a.mode.emplace(kAwardCategoryHeads[*modeIndex],
                           slotOf(categories[category(*modeIndex)],
                                  dxccTallyIndex(current, category(*modeIndex), worked)));
        if (b)
            a.band.emplace(kAwardBandHeads[*b],
                           slotOf(bands[*b], bandTallyIndex(current, *b, worked)));
        return a;
    };

    const Spellings code = {dxccCode(match.dxcc)};
    std::vector<NeededItem>& out = answer.needed;
    // Room for the fullest answer: three items each for the two DXCC awards, WPX and WITUZ, two
    // each for WAC and WAZ, and one each for the Challenge, 5BDXCC and 5BWAZ make 19.
    out.reserve(24);
    climb(dxccAward("DXCC all-time", false, m_tally.dxccAllTime, m_tally.bandAllTime), code, out);
    // A deleted entity counts for no current award.
    if (!isDeletedDxcc(code[0])) {
        climb(dxccAward("DXCC current", true, m_tally.dxccCurrent, m_tally.bandCurrent), code, out);
        if (b) {
            // The Challenge counts entity and band: new where no current band holds it.
            const bool anyBand = std::any_of(
                m_tally.bandCurrent.begin(), m_tally.bandCurrent.end(),
                [&](const StatusTallies& t) { return holds(t[AwardStatus::Worked], code); });
            const SlotTallies slot =
                slotOf(m_tally.bandCurrent[*b], bandTallyIndex(true, *b, AwardStatus::Worked));
            const NeededStatus s = !anyBand                    ? NeededStatus::NewOne
                                   : holds(*slot.worked, code) ? workedStatus(slot, code)
                                                               : NeededStatus::NewBand;
            out.push_back({"DXCC Challenge", kAwardBandHeads[*b], s, slot.tally});
        }
    }
    if (!answer.entity.continent.empty()) {
        LadderAward wac{"WAC",
                        slotOf(m_tally.wacTally[AwardCategory::Mixed],
                               wacTallyIndex(AwardCategory::Mixed, AwardStatus::Worked)),
                        {},
                        {}};
        if (modeIndex)
            wac.mode.emplace(kAwardCategoryHeads[*modeIndex],
                             slotOf(m_tally.wacTally[category(*modeIndex)],
                                    wacTallyIndex(category(*modeIndex), AwardStatus::Worked)));
        climb(wac, {answer.entity.continent}, out);
    }
    if (answer.entity.cqZone > 0) {
        // Logs write a zone 5 as "5" or "05", and the tallies keep what they write.
        const Spellings zone = zoneSpellings(answer.entity.cqZone);
        LadderAward waz{"WAZ",
                        slotOf(m_tally.wazTally[WazCategory::Mixed],
                               wazTallyIndex(WazCategory::Mixed, AwardStatus::Worked)),
                        {},
                        {}};
        if (mode) {
            // Maps by name, so the WAZ categories need not follow the order of QsoModeGroup. This
            // array has to, as the mode is its index.
            constexpr std::array<WazCategory, 4> kWaz = {WazCategory::Cw, WazCategory::Phone,
                                                         WazCategory::Digital, WazCategory::Sat};
            const WazCategory c = kWaz[static_cast<std::size_t>(*mode)];
            waz.mode.emplace(kWazCategoryHeads[static_cast<std::size_t>(c)],
                             slotOf(m_tally.wazTally[c], wazTallyIndex(c, AwardStatus::Worked)));
        }
        climb(waz, zone, out);
    }
    if (m_haveMore) climbMore(answer, call, b, modeIndex, out);
    // Compares the enum values, so reordering NeededStatus changes the ranking. std::sort would
    // not keep the award order among equals.
    std::stable_sort(out.begin(), out.end(),
                     [](const NeededItem& x, const NeededItem& y) { return x.status < y.status; });
    return answer;
}

std::vector<std::string> neededValues(const NeededAnswer& answer, const NeededItem& item) {
    // Compares the titles that check writes, so a title changed there must change here. Whatever
    // is neither WAC nor WAZ gets the DXCC code, which suits the three DXCC awards of the table.
    if (item.award == "WAC") return {answer.entity.continent};
    if (item.award == "WAZ") return zoneSpellings(answer.entity.cqZone);
    return {dxccCode(answer.entity.dxcc)};
}

void NeededQsos::take(std::size_t tally, std::uint32_t record, std::string_view value) {
    // Worked tallies only: the first of each award's three (DXCC) or two (WAC, WAZ).
    using namespace award_tally_at;
    // Below kWac the tallies come in threes, so 6 is kept while 7 and 8 are dropped. From kWac up
    // to kIota they come in pairs counted from kWac, and from kIota on nothing is kept.
    const bool worked = tally < kWac ? tally % 3 == 0 : tally < kIota && (tally - kWac) % 2 == 0;
    if (!worked) return;
    // The tab keeps number and value apart: without it tally 3 with "05" and tally 30 with "5"
    // would share the key "305". m_key is a member so that its buffer is reused from one record to
    // the next.
    m_key.assign(std::to_string(tally)).append(1, '\t').append(value);
    auto it = m_records.find(std::string_view(m_key));
    if (it == m_records.end()) it = m_records.emplace(m_key, std::vector<std::uint32_t>{}).first;
    it->second.push_back(record);
}

std::vector<std::uint32_t> NeededQsos::records(std::size_t tally,
                                               const std::vector<std::string>& values) const {
    std::vector<std::uint32_t> all;
    for (const std::string& v : values) {
        const auto it = m_records.find(std::to_string(tally) + "\t" + v);
        if (it != m_records.end()) all.insert(all.end(), it->second.begin(), it->second.end());
    }
    // The lists of two spellings can overlap: {3, 9} and {5, 9} become {3, 5, 9}. The sort must
    // come first, since std::unique drops only neighbouring duplicates.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

Walked<NeededCount> countNeeded(const LogStore& store, const Selection& selection,
                                const WalkState& before, const Progress& progress) {
    Walked<NeededCount> result;
    // The sink is filled during this same walk, so the records it holds belong to the tallies
    // returned here.
    Walked<AwardTally> counted = countAwards(store, selection, before, progress, &result.tally.behind);
    result.tally.awards = std::move(counted.tally);
    // Takes the finished award tally as input, so it has to follow the move above.
    result.tally.more = moreAwardsBeside(store, selection, before, result.tally.awards);
    result.after = std::move(counted.after);
    return result;
}

std::vector<std::string> neededLines(const NeededAnswer& answer) {
    std::vector<std::string> lines;
    switch (answer.resolution) {
        case CallResolution::MobileAtSea:
            lines.push_back(answer.call + ": maritime or aeronautical mobile, no DXCC entity");
            return lines;
        case CallResolution::Unknown:
            lines.push_back(answer.call + ": no entity of the country file fits this callsign");
            return lines;
        case CallResolution::Found:
            break;
    }
    const NeededEntity& e = answer.entity;
    std::string head = answer.call + ": " + e.name + " (DXCC " + std::to_string(e.dxcc) + ")";
    // An unknown continent or zone is left out instead of being shown as empty or 0.
    if (!e.continent.empty()) head += ", " + e.continent;
    if (e.cqZone > 0) head += ", CQ zone " + std::to_string(e.cqZone);
    if (e.ituZone > 0) head += ", ITU zone " + std::to_string(e.ituZone);
    lines.push_back(head);
    // The widths are measured over all items first, because the padding of the first line already
    // depends on the longest name.
    std::size_t awardWidth = 0;
    std::size_t columnWidth = 0;
    for (const NeededItem& item : answer.needed) {
        awardWidth = std::max(awardWidth, item.award.size());
        columnWidth = std::max(columnWidth, item.column.size());
    }
    for (const NeededItem& item : answer.needed) {
        std::string line = "  " + item.award;
        // Two blanks follow the longest name: next to "DXCC Challenge" with 14 characters, "WAC"
        // is padded with 14 - 3 + 2 = 13.
        line.append(awardWidth - item.award.size() + 2, ' ');
        line += item.column;
        line.append(columnWidth - item.column.size() + 2, ' ');
        line += neededStatusText(item.status);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tallyrig
