#pragma once

#include <QMainWindow>
#include <functional>
#include <string>

#include "year/year_counter.h"

class QLabel;

namespace tallyrig {

class GridView;

/// Form9: the summary of one year for all operators, in three grids: QSOs by
/// band and continent, by mode class, and the DXCC entities and CQ zones worked.
class YearSummaryWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Lays out summary, counted by its opener for year. whenClosed runs as the window
    /// closes (the main window sets its year selector back).
    YearSummaryWindow(const YearSummary& summary, std::string year,
                      std::function<void()> whenClosed = {}, QWidget* parent = nullptr);

    /// Lets the counts list their QSOs (double click, Enter, "Show QSOs"): the count again
    /// on store, for selection, from before, the walk state the shown count started from.
    /// store must outlive the window.
    void listQsosFrom(const LogStore& store, const Selection& selection, const WalkState& before);

    /// The counters of the year, as the grids show them; the year chart reads them.
    YearTally yearTally;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The Load handler's steps.
    void layOut();
    void setUpGrids();
    void showSummary(const YearSummary& summary);
    // The "Chart" menu.
    void openChart();

    std::function<void()> m_whenClosed;
    std::string m_year;  // the year counted, for the chart's caption

    GridView* m_bandContinentGrid = nullptr;  // MSFlexGrid1
    GridView* m_modeGrid = nullptr;           // MSFlexGrid2
    GridView* m_entityZoneGrid = nullptr;     // MSFlexGrid3
    QLabel* m_allOperatorsNote = nullptr;     // Label1
};

}  // namespace tallyrig
