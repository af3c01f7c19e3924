#pragma once

#include <QWidget>
#include <string>

#include "store/qso_list.h"

class QLabel;
class QTableView;

namespace tallyrig {

class CountryFile;
class LogStore;
class QsoTableModel;

/// What a list window says of its cell.
struct QsoListTitle {
    /// Names the cell: "DXCC all-time · CW · Confirmed", "20m · CW". UTF-8.
    std::string caption;
    /// What a distinct cell counts, plural ("entities", "zones"); empty for a cell of QSOs.
    std::string distinctNoun;
};

/// The QSOs behind one cell: a sortable table over the records, the cell's caption and
/// count, Copy and Save as CSV as every grid has them, and Save as ADIF. Escape closes it.
class QsoListWindow : public QWidget {
    Q_OBJECT

public:
    /// store and countryFile (may be null) must outlive the window.
    QsoListWindow(const LogStore& store, QsoList list, const CountryFile* countryFile,
                  QsoListTitle title, QWidget* opener = nullptr);

    /// Shows the cell's list above opener: the window already open for the same cell, or a
    /// new one that goes with opener and deletes itself when closed.
    static QsoListWindow* open(QWidget* opener, const LogStore& store, QsoList list,
                               const CountryFile* countryFile, QsoListTitle title);

    const QsoListTitle& title() const { return m_title; }
    /// "N QSOs", and " of M entities" for a distinct cell.
    QString countLine() const;
    QTableView* table() const { return m_table; }
    QsoTableModel* model() const { return m_model; }

    /// Puts the selected rows (every row when none is) with the head on the clipboard.
    void copy();
    /// Ask for a file, then write; a failure is shown with the file and the reason.
    void saveAsCsv();
    void saveAsAdif();
    /// The shown rows, as sorted, as CSV; true when written.
    bool writeCsv(const QString& path);
    /// The records' own lines in log order after a header naming the cell; true when written.
    bool writeAdif(const QString& path);

private:
    void createActions();

    const LogStore& m_store;
    QsoListTitle m_title;
    QsoTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_count = nullptr;
};

}  // namespace tallyrig
