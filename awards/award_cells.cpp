#include "awards/award_cells.h"

#include <array>
#include <unordered_map>
#include <unordered_set>

#include "awards/award_count_ranges.h"
#include "awards/award_summary.h"
#include "awards/more_awards.h"
#include "store/range_walk.h"

namespace tallyrig {

namespace {

constexpr std::string_view kDot = " \xc2\xb7 ";  // a middle dot between the parts

constexpr std::array<const char*, 3> kStatusNames = {"Worked", "Confirmed", "Granted"};
constexpr std::array<const char*, kAwardGridCount> kGridTitles = {
    "DXCC all-time", "DXCC current", "DXCC all-time", "DXCC current", "WAC", "WAZ", ""};

QsoCellTallies distinct(std::vector<std::size_t> tallies, std::string noun) {
    QsoCellTallies t;
    t.kind = QsoListKind::Distinct;
    t.tallies = std::move(tallies);
    t.noun = std::move(noun);
    return t;
}

/// The status a row of the grid counts: rows 1 to 3 are Worked, Confirmed, Granted.
AwardStatus statusOfRow(std::size_t row) {
    return static_cast<AwardStatus>(row - 1);
}

/// The Worked tally of a progress column.
std::size_t workedTally(ProgressAward award, std::size_t column) {
    constexpr std::size_t kCategories = kAwardCategoryHeads.size();
    const AwardStatus worked = AwardStatus::Worked;
    switch (award) {
        case ProgressAward::DxccAllTime:
        case ProgressAward::DxccCurrent: {
            const bool current = award == ProgressAward::DxccCurrent;
            if (column < kCategories)
                return dxccTallyIndex(current, static_cast<AwardCategory>(column), worked);
            return bandTallyIndex(current, column - kCategories, worked);
        }
        case ProgressAward::Wac:
            return wacTallyIndex(static_cast<AwardCategory>(column), worked);
        case ProgressAward::Waz:
            return wazTallyIndex(static_cast<WazCategory>(column), worked);
        case ProgressAward::Iota:
            return iotaTallyIndex(worked);
        default:
            return usacaTallyIndex(worked);
    }
}

const char* nounOf(ProgressAward award) {
    switch (award) {
        case ProgressAward::Wac:
            return "continents";
        case ProgressAward::Waz:
            return "zones";
        case ProgressAward::Iota:
            return "islands";
        case ProgressAward::Usaca:
            return "counties";
        case ProgressAward::Was:
        case ProgressAward::FiveBandWas:
            return "states";
        case ProgressAward::Vucc:
            return "grids";
        case ProgressAward::Wpx:
            return "prefixes";
        case ProgressAward::Wituz:
        case ProgressAward::FiveBandWaz:
            return "zones";
        default:
            return "entities";
    }
}

}  // namespace

std::optional<QsoCellTallies> awardCellTallies(std::size_t grid, std::size_t row,
                                               std::size_t column) {
    if (grid >= kAwardGridCount || row < 1 || column < 1) return std::nullopt;
    const AwardGridLayout& layout = kAwardGridLayouts[grid];
    if (row >= static_cast<std::size_t>(layout.rows) ||
        column >= static_cast<std::size_t>(layout.columns))
        return std::nullopt;
    const AwardStatus status = statusOfRow(row);
    const std::size_t c = column - 1;
    switch (grid) {
        case 0:
        case 1:
            return distinct({dxccTallyIndex(grid == 1, static_cast<AwardCategory>(c), status)},
                            "entities");
        case 2:
        case 3:
            return distinct({bandTallyIndex(grid == 3, c, status)}, "entities");
        case 4:
            return distinct({wacTallyIndex(static_cast<AwardCategory>(c), status)}, "continents");
        case 5:
            return distinct({wazTallyIndex(static_cast<WazCategory>(c), status)}, "zones");
        default:
            break;
    }
    if (column == 1) return distinct({iotaTallyIndex(status)}, "islands");
    if (column == 2) return distinct({usacaTallyIndex(status)}, "counties");
    // One entity on two bands is two of the Challenge's points.
    const auto bands = challengeTallyIndices(status);
    QsoCellTallies t = distinct({bands.begin(), bands.end()}, "band-entity pairs");
    t.tallyNames.assign(kAwardBandHeads.begin(), kAwardBandHeads.end());
    return t;
}

std::string awardCellCaption(std::size_t grid, std::size_t row, std::size_t column) {
    if (!awardCellTallies(grid, row, column)) return {};
    const std::string status = kStatusNames[row - 1];
    const std::size_t c = column - 1;
    switch (grid) {
        case 0:
        case 1:
        case 4:
            return std::string(kGridTitles[grid]) + std::string(kDot) + kAwardCategoryHeads[c] +
                   std::string(kDot) + status;
        case 2:
        case 3:
            return std::string(kGridTitles[grid]) + std::string(kDot) + kAwardBandHeads[c] +
                   std::string(kDot) + status;
        case 5:
            return std::string(kGridTitles[grid]) + std::string(kDot) + kWazCategoryHeads[c] +
                   std::string(kDot) + status;
        default:
            break;
    }
    static constexpr std::array<const char*, 3> kLastTitles = {"IOTA", "USA-CA", "DXCC Challenge"};
    return std::string(kLastTitles[c]) + std::string(kDot) + status;
}

namespace {

/// The award table's band index of a band head ("80m"), for the 5-band awards' columns.
std::size_t bandIndexOf(std::string_view head) {
    for (std::size_t b = 0; b < kAwardBandHeads.size(); ++b) {
        if (head == kAwardBandHeads[b]) return b;
    }
    return 0;
}

/// The Worked tallies of one column of an award of the More awards, in the numbering of
/// the walk that counts it. A "5 bands" column holds a value worked on each of the five:
/// its records are those of the five bands.
std::vector<std::size_t> moreWorkedTallies(const AwardProgress& award, std::size_t column) {
    const AwardStatus worked = AwardStatus::Worked;
    const auto more =
        static_cast<MoreAward>(static_cast<std::size_t>(award.award) - kAwardTableProgressCount);
    const bool fiveBand = more == MoreAward::FiveBandDxcc || more == MoreAward::FiveBandWaz ||
                          more == MoreAward::FiveBandWas;
    std::vector<std::size_t> columns = {column};
    if (fiveBand && column + 1 == award.columns.size()) {
        columns.clear();
        for (std::size_t c = 0; c + 1 < award.columns.size(); ++c) columns.push_back(c);
    }
    std::vector<std::size_t> tallies;
    for (std::size_t c : columns) {
        const std::size_t band = bandIndexOf(award.columns[c]);
        switch (more) {
            case MoreAward::FiveBandDxcc:  // the DXCC Challenge's bands, in the award count
                tallies.push_back(bandTallyIndex(true, band, worked));
                break;
            case MoreAward::FiveBandWas:  // WAS's own band columns
                tallies.push_back(
                    moreAwardsSinkTally(MoreAward::Was, kAwardCategoryHeads.size() + band, worked));
                break;
            default:
                tallies.push_back(moreAwardsSinkTally(more, c, worked));
                break;
        }
    }
    return tallies;
}

/// Whether the award's records come from the More awards' walk rather than the award count.
bool walksMoreAwards(ProgressAward award) {
    return static_cast<std::size_t>(award) >= kAwardTableProgressCount &&
           award != ProgressAward::FiveBandDxcc;
}

/// The More awards' walk again, shared out over pieces of the log: it tells each record
/// from that record alone, so the pieces' collectors joined in order hear one walk.
QsoList collectMoreAwardsQsos(const LogStore& store, const Selection& selection,
                              const WalkState& before, const QsoCollector& collector) {
    return collectRangeWalk(collector, listWalkRanges(store.allQso.size()),
                            [&](const std::vector<RecordSink*>& sinks) {
                                countMoreAwardsWithPieceSinks(store, selection, before, sinks,
                                                              MoreAwardsRows::ToldOnly);
                            });
}

}  // namespace

QsoCellTallies progressCellTallies(const AwardProgress& award, std::optional<std::size_t> column) {
    const bool table = static_cast<std::size_t>(award.award) < kAwardTableProgressCount;
    std::vector<std::size_t> tallies;
    for (std::size_t c = 0; c < award.columns.size(); ++c) {
        if (column && *column != c) continue;
        if (table) {
            tallies.push_back(workedTally(award.award, c));
        } else {
            for (std::size_t t : moreWorkedTallies(award, c)) tallies.push_back(t);
        }
    }
    return distinct(std::move(tallies), nounOf(award.award));
}

QsoList collectProgressQsos(const LogStore& store, const Selection& selection,
                            const WalkState& before, const AwardProgress& award, std::size_t row,
                            std::optional<std::size_t> column) {
    QsoCollector collector = progressCellTallies(award, column).collector();
    // A "5 bands" column holds only the values of all five bands, though each band's
    // records are there: a value the column does not hold lists none.
    if (column && (award.rows[row].status[*column] & kWorkedBit) == 0) return collector.finish();
    collector.keepOnlyValue(award.rows[row].value);
    if (!walksMoreAwards(award.award))
        return collectAwardQsos(store, selection, before, std::move(collector));
    return collectMoreAwardsQsos(store, selection, before, collector);
}

QsoList collectNotConfirmedQsos(const LogStore& store, const Selection& selection,
                                const WalkState& before, const AwardProgress& award,
                                std::size_t column) {
    std::unordered_set<std::string> open;
    for (std::size_t r : filteredRows(award, column, ProgressFilter::NotConfirmed))
        open.insert(award.rows[r].value);
    QsoCollector collector = progressCellTallies(award, column).collector();
    const QsoList all = walksMoreAwards(award.award)
                            ? collectMoreAwardsQsos(store, selection, before, collector)
                            : collectAwardQsos(store, selection, before, std::move(collector));
    // The records of the values still to confirm, in record order, their values renumbered.
    QsoList list;
    list.kind = all.kind;
    std::unordered_map<std::uint32_t, std::uint32_t> renumbered;
    for (std::size_t i = 0; i < all.rows(); ++i) {
        const std::string_view value = all.value(i);
        if (!open.count(std::string(value))) continue;
        const std::uint32_t old = all.valueOf[i];
        auto [it, added] =
            renumbered.try_emplace(old, static_cast<std::uint32_t>(list.values.size()));
        if (added) list.values.emplace_back(value);
        list.records.push_back(all.records[i]);
        list.valueOf.push_back(it->second);
    }
    return list;
}

std::string progressCellCaption(const AwardProgress& progress, std::size_t row,
                                std::optional<std::size_t> column) {
    const ProgressRow& r = progress.rows[row];
    std::string caption = progress.title + std::string(kDot) + r.value;
    if (!r.name.empty() && r.name != r.value) caption += " " + r.name;
    if (column && *column < progress.columns.size())
        caption += std::string(kDot) + progress.columns[*column];
    return caption;
}

QsoList collectAwardQsos(const LogStore& store, const Selection& selection, const WalkState& before,
                         QsoCollector collector) {
    // A range after range walk hears each pass's records in the order of one walk, but
    // the passes of each range in turn: a cell of both passes takes one range, so that
    // its values come in the same order of first appearance.
    bool allTime = false;
    bool current = false;
    for (std::size_t t = 0; t < kAwardTallyCount; ++t) {
        if (!collector.wants(t)) continue;
        const bool ofCurrent =
            (t >= award_tally_at::kDxccCurrent && t < award_tally_at::kBandAllTime) ||
            (t >= award_tally_at::kBandCurrent && t < award_tally_at::kWac);
        (ofCurrent ? current : allTime) = true;
    }
    const std::size_t ranges = allTime && current ? 1 : awardCountThreads(store.allQso.size());
    return collectRangeWalk(collector, ranges, [&](const std::vector<RecordSink*>& sinks) {
        listAwardsWithRangeSinks(store, selection, before, sinks);
    });
}

}  // namespace tallyrig
