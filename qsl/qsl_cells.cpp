/*
 * Links the figures of the QSL windows to the tally numbers of the QSL walk. A grid place or a
 * sheet key becomes a one-flag set of tallies, and collectQslQsos then repeats the count with a
 * collector listening.
 */
#include "qsl/qsl_cells.h"

#include <array>
#include <utility>

#include "store/range_walk.h"

namespace tallyrig {

namespace {

QsoCellTallies flag(QslFlag f) {
    QsoCellTallies cell;
    cell.tallies = {static_cast<std::size_t>(f)};
    return cell;
}

}  // namespace

std::optional<QsoCellTallies> qslCellTallies(std::size_t row, std::size_t column) {
    // Rows QSL, LoTW, eQSL; columns Snt and Rcvd, as the flags are numbered.
    if (row < 1 || row > 3 || column < 1 || column > 2) return std::nullopt;
    // Row 2, column 1 gives (2 - 1) * 2 + 0 = 2, LotwSent; the bounds check keeps the result
    // within 0 to 5.
    return flag(static_cast<QslFlag>((row - 1) * 2 + (column - 1)));
}

std::optional<QsoCellTallies> qslRequestedTallies(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, QslFlag>, 4> kFigures = {{
        {"requested", QslFlag::QslSent},
        {"sase", QslFlag::QslRcvd},
        {"lotwSent", QslFlag::LotwSent},
        {"lotwRcvd", QslFlag::LotwRcvd},
    }};
    for (const auto& [name, f] : kFigures) {
        if (name == key) return flag(f);
    }
    return std::nullopt;
}

QsoList collectQslQsos(const LogStore& store, const Selection& selection, const WalkState& before,
                       QsoCollector collector) {
    return collectRangeWalk(collector, listWalkRanges(store.allQso.size()),
                            [&](const std::vector<RecordSink*>& sinks) {
                                // The walk must start from the same state as the count on show, or
                                // one operator's list could differ from its figure.
                                countQslWithRangeSinks(store, selection, before, sinks);
                            });
}

}  // namespace tallyrig
