#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "awards/award_progress.h"
#include "store/country_file.h"
#include "store/log_store.h"
#include "store/selection.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tallyrig {

class GridView;

/// Reads the country file at path for a progress window, the first time only (problem
/// empty and no file yet): file is then set, or problem says why not and what the window
/// does without it.
void readProgressCountryFile(const std::string& path, std::optional<CountryFile>& file,
                             QString& problem);

/// FormProgress: what each count of the award table is made of. One grid per award, a row
/// per value the award count holds, a letter per column (G, C or W), and the filters that
/// show what is still needed in the selected column.
class ProgressWindow : public QWidget {
    Q_OBJECT

public:
    /// awards as awardProgress() builds them, in selector order. Opens at place with its
    /// column selected. countryFileProblem, when not empty, says why DXCC entities have no
    /// names and no "not worked".
    ProgressWindow(std::vector<AwardProgress> awards, const std::string& selectedOperator,
                   ProgressPlace place, const QString& countryFileProblem,
                   QWidget* parent = nullptr);

    /// Lets its cells list their QSOs (double click, Enter, "Show QSOs"): a letter the
    /// value's QSOs in that column, the value itself all its QSOs; the award count again on
    /// store, for selection, from before. store and countryFile (may be null) must outlive
    /// the window.
    void listQsosFrom(const LogStore& store, const Selection& selection, const WalkState& before,
                      const CountryFile* countryFile);

    /// The award shown and the column its filter reads.
    ProgressAward award() const;
    std::size_t column() const { return m_column; }
    ProgressFilter filter() const { return m_filter; }
    /// The QSLs to chase: every QSO of the rows the "not confirmed" filter shows, in the
    /// selected column, in the list window. Offered once the cells list their QSOs.
    void showNotConfirmedQsos();

private:
    void createControls(const QString& countryFileProblem);
    void layOut();

    // The selectors' choices, and a click on another column.
    void chooseAward(int index);
    void chooseFilter(int index);
    void followCurrentColumn(int column);

    /// Offers the award's filters, keeping the one chosen where the award has it.
    void fillFilterSelector();
    /// Writes the grid for the award, its column and its filter, and the count beside it.
    void showRows();
    /// The grid and the window as wide as the award's columns and a scroll bar.
    void fitGridWidth();
    /// The width in pixels a column head needs.
    int headWidth(const std::string& head) const;
    void selectColumn();

    const AwardProgress& shown() const { return m_awards[m_award]; }
    /// The award's row and column (none for the value and its name) of a grid cell that
    /// lists QSOs.
    std::optional<std::pair<std::size_t, std::optional<std::size_t>>> listedCell(int row,
                                                                                 int column) const;
    void showQsos(int row, int column);

    std::vector<AwardProgress> m_awards;
    std::size_t m_award = 0;
    std::size_t m_column = 0;
    ProgressFilter m_filter = ProgressFilter::All;
    bool m_filling = false;  // the grid's own signals while it is rewritten
    std::vector<std::size_t> m_shownRows;  // the award's rows the grid shows, from its row 1

    const LogStore* m_store = nullptr;  // set when the cells list their QSOs
    Selection m_selection;
    WalkState m_before;
    const CountryFile* m_countryFile = nullptr;

    QComboBox* m_awardSelector = nullptr;   // Combo1
    QComboBox* m_filterSelector = nullptr;  // Combo2
    QLabel* m_filterCountLabel = nullptr;   // Label1
    QLabel* m_countryFileLabel = nullptr;   // Label2
    GridView* m_progressGrid = nullptr;     // MSFlexGrid1
    QPushButton* m_chaseButton = nullptr;   // Command1: "Show QSOs" of the "not confirmed" rows
};

}  // namespace tallyrig
