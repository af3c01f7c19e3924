#include "awards/award_cells.h"

#include <array>

#include "awards/award_summary.h"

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

std::size_t columnCount(ProgressAward award) {
    switch (award) {
        case ProgressAward::DxccAllTime:
        case ProgressAward::DxccCurrent:
            return kAwardCategoryHeads.size() + kAwardBandCount;
        case ProgressAward::Wac:
            return kAwardCategoryHeads.size();
        case ProgressAward::Waz:
            return kWazCategoryHeads.size();
        default:
            return 1;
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

QsoCellTallies progressCellTallies(ProgressAward award, std::optional<std::size_t> column) {
    std::vector<std::size_t> tallies;
    if (column) {
        tallies.push_back(workedTally(award, *column));
    } else {
        for (std::size_t c = 0; c < columnCount(award); ++c)
            tallies.push_back(workedTally(award, c));
    }
    return distinct(std::move(tallies), nounOf(award));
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
    return collectWalk(std::move(collector),
                       [&](RecordSink* sink) { countAwards(store, selection, before, {}, sink); });
}

}  // namespace tallyrig
