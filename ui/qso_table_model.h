#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "store/grid_text.h"
#include "store/qso_fields.h"
#include "store/qso_list.h"

namespace tallyrig {

class CountryFile;
class LogStore;

/// The rows of a QSO list over the store's records: it keeps the list's indices and an
/// order, never a copy of the log's text, so 300000 rows cost what 30 do until they show.
/// Rows start sorted by date and time; every column sorts.
class QsoTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    /// store and countryFile (may be null) must outlive the model.
    QsoTableModel(const LogStore& store, QsoList list, const CountryFile* countryFile,
                  QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    /// Stable: rows alike in the column keep their order by date and time.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QsoList& list() const { return m_list; }
    /// The list's row shown at row.
    std::uint32_t listRow(int row) const { return m_order[static_cast<std::size_t>(row)]; }
    /// The head and the shown texts of the rows (every row when rows is empty), in UTF-8,
    /// for Copy and Save as CSV.
    GridText shownText(const std::vector<int>& rows = {}) const;

private:
    /// What a column shows.
    enum class Shown { Value, Field, Dxcc, Line };
    struct Column {
        const char* head;
        Shown shown;
        QsoColumn field;
    };

    /// The text of one cell, in UTF-8; fields are read from the record's line.
    std::string cellText(std::uint32_t listRow, std::size_t column) const;
    const QsoFields& fieldsOf(std::uint32_t listRow) const;
    void sortByDateAndTime();

    const LogStore& m_store;
    QsoList m_list;
    const CountryFile* m_countryFile;
    std::vector<Column> m_columns;
    std::vector<std::uint32_t> m_order;
    // The last row read: a view paints a row's cells one after another.
    mutable std::uint32_t m_cachedRow = UINT32_MAX;
    mutable QsoFields m_cachedFields;
};

}  // namespace tallyrig
