#pragma once

#include <QMainWindow>
#include <functional>
#include <string>

#include "store/log_store.h"
#include "year/year_counter.h"

class QLabel;

namespace tallyrig {

class GridView;

/// Form9: the summary of store.selectedYear for all operators, in three grids: QSOs by
/// band and continent, by mode class, and the DXCC entities and CQ zones worked.
class YearSummaryWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Lays out the window and counts the year at once. whenClosed runs as the window
    /// closes (the main window sets its year selector back).
    explicit YearSummaryWindow(LogStore& store, std::function<void()> whenClosed = {},
                               QWidget* parent = nullptr);

    /// The counters of the year, as the grids show them; the year chart reads them.
    YearTally yearTally;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The Load handler's steps.
    void layOut();
    void setUpGrids();
    void CheckYear();
    void YearShow();
    // The "Chart" menu.
    void openChart();

    LogStore& m_store;
    std::function<void()> m_whenClosed;
    std::string m_year;  // the year counted, for the chart's caption

    GridView* m_bandContinentGrid = nullptr;  // MSFlexGrid1
    GridView* m_modeGrid = nullptr;           // MSFlexGrid2
    GridView* m_entityZoneGrid = nullptr;     // MSFlexGrid3
    QLabel* m_allOperatorsNote = nullptr;     // Label1
};

}  // namespace tallyrig
