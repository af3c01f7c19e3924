#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/record_sink.h"

namespace tallyrig {

class LogStore;

/// What a cell counts: records, or the distinct values its records add.
enum class QsoListKind { Qsos, Distinct };

/// The records behind one cell: indices into LogStore::allQso, in record order, each with
/// the value it adds to a distinct tally. Holds no text of the log: a row costs 8 bytes.
struct QsoList {
    QsoListKind kind = QsoListKind::Qsos;
    std::vector<std::uint32_t> records;
    /// Per record, its value's index in values; empty for a list of QSOs.
    std::vector<std::uint32_t> valueOf;
    /// The distinct values, in order of first appearance.
    std::vector<std::string> values;

    std::size_t rows() const { return records.size(); }
    /// The cell's number: rows for QSOs, distinct values otherwise.
    std::size_t count() const { return kind == QsoListKind::Qsos ? rows() : values.size(); }
    /// The value row i adds; empty for a list of QSOs.
    std::string_view value(std::size_t row) const {
        return valueOf.empty() ? std::string_view() : std::string_view(values[valueOf[row]]);
    }
};

/// Collects the records that a set of a counter's tallies take: one tally for a cell, or
/// several for a total (a band's column, a grid's total). For QSOs a record is listed once
/// for each of the tallies that count it, as a total adds it up; for distinct values once
/// for each value it adds, however many of the tallies (or passes of a walk) take it.
class QsoCollector : public RecordSink {
public:
    QsoCollector(QsoListKind kind, std::vector<std::size_t> tallies);
    /// One tally's records.
    QsoCollector(QsoListKind kind, std::size_t tally) : QsoCollector(kind, std::vector{tally}) {}

    void take(std::size_t tally, std::uint32_t record, std::string_view value) override;
    bool wants(std::size_t tally) const override {
        return tally < m_placeOf.size() && m_placeOf[tally] >= 0;
    }
    /// Only records adding exactly this value are kept (a value of a distinct cell, such as
    /// one entity of the progress table).
    void keepOnlyValue(std::string value) { m_onlyValue = std::move(value), m_filtered = true; }
    /// For a cell whose tallies count apart (the DXCC Challenge: one entity on two bands
    /// is two), each value is named with its tally's name first: "20m 291". names run
    /// parallel to the tallies given to the constructor.
    void nameValuesByTally(std::vector<std::string> names);

    /// The list, in record order; the collector is empty after.
    QsoList finish();

    /// The list of one collector that heard what parts heard, part after part: parts are
    /// copies of one collector, each fed a range of a walk, in the order of the ranges.
    static QsoList join(std::vector<QsoCollector> parts);

private:
    QsoList m_list;
    std::vector<std::size_t> m_tallies;
    std::vector<std::string> m_tallyNames;  // parallel to m_tallies; empty: values alone
    std::vector<std::uint32_t> m_tallyOf;   // of each record taken, for QSOs of many tallies
    struct ValueHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view v) const {
            return std::hash<std::string_view>{}(v);
        }
    };
    using ValueIndex = std::unordered_map<std::string, std::uint32_t, ValueHash, std::equal_to<>>;
    /// Each tally's place in m_tallies by its number, -1 for the tallies not collected.
    std::vector<std::int32_t> m_placeOf;
    /// Values to their index in the list: one map, or one per tally when they count apart.
    std::vector<ValueIndex> m_valueIndex;
    /// Before each map, the index of each short value of digits or capitals (codes, zones,
    /// continents, most of the values), or -1: most takes then need no hashing.
    std::vector<std::vector<std::int32_t>> m_shortIndex;
    std::uint32_t indexOf(std::size_t map, std::string_view value, std::size_t place);
    bool m_inOrder = true;
    bool m_filtered = false;
    std::string m_onlyValue;
};

/// What one cell of a grid counts, for its list: the counter's tallies that make it.
struct QsoCellTallies {
    QsoListKind kind = QsoListKind::Qsos;
    std::vector<std::size_t> tallies;
    /// For tallies that count apart, each one's name (see nameValuesByTally); else empty.
    std::vector<std::string> tallyNames;
    /// What a distinct cell counts, plural: "entities", "zones"; empty for QSOs.
    std::string noun;

    /// A collector of these tallies.
    QsoCollector collector() const {
        QsoCollector c(kind, tallies);
        if (!tallyNames.empty()) c.nameValuesByTally(tallyNames);
        return c;
    }
};

/// A grid of QSO counts, its head row and column aside: `rows` x `columns` counted cells,
/// then a Total row and a Total column where the grid has them.
struct TotalledGrid {
    std::size_t rows = 0;
    std::size_t columns = 0;
    bool totalRow = true;
    bool totalColumn = true;
};

/// The tallies of a cell of grid (row and column as the grid numbers them, from its heads):
/// tally(r, c) for a counted cell, 0-based, all of a row's, a column's or the grid's for a
/// total; none outside the grid.
template <typename Tally>
std::optional<QsoCellTallies> totalledGridCell(const TotalledGrid& grid, std::size_t row,
                                               std::size_t column, Tally tally) {
    const std::size_t lastRow = grid.rows + (grid.totalRow ? 1 : 0);
    const std::size_t lastColumn = grid.columns + (grid.totalColumn ? 1 : 0);
    if (row < 1 || row > lastRow || column < 1 || column > lastColumn) return std::nullopt;
    QsoCellTallies cell;
    for (std::size_t c = 0; c < grid.columns; ++c) {
        if (column != c + 1 && column <= grid.columns) continue;
        for (std::size_t r = 0; r < grid.rows; ++r) {
            if (row == r + 1 || row > grid.rows) cell.tallies.push_back(tally(r, c));
        }
    }
    return cell;
}

/// A counter's walk again, telling collector: walk(sink) runs it. The list it heard.
template <typename Walk>
QsoList collectWalk(QsoCollector collector, Walk walk) {
    walk(static_cast<RecordSink*>(&collector));
    return collector.finish();
}

/// A counter's walk cut into ranges: walk(sinks) runs it with one copy of collector a range
/// (up to `ranges` of them), each hearing its range's records in record order. The list is
/// the one collector would have made of the same takes, range after range.
template <typename Walk>
QsoList collectRangeWalk(const QsoCollector& collector, std::size_t ranges, Walk walk) {
    std::vector<QsoCollector> parts(std::max<std::size_t>(ranges, 1), collector);
    std::vector<RecordSink*> sinks;
    sinks.reserve(parts.size());
    for (QsoCollector& part : parts) sinks.push_back(&part);
    walk(sinks);
    return QsoCollector::join(std::move(parts));
}

/// A list of every record of the store, in order: the cell that counts them all.
QsoList allRecordsList(const LogStore& store);

}  // namespace tallyrig
