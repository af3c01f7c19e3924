#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string>

#include "continents/continent_counter.h"

class QLabel;

namespace tallyrig {

class GridView;

/// Form2: the QSO counts by continent and band, counted once while it opens, for the
/// operator chosen at that moment. Its Chart menu shows the counts as bars in its place.
class ContinentWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Lays out summary, counted by its opener for operatorItem ("All" or one operator).
    ContinentWindow(const ContinentSummary& summary, std::string operatorItem,
                    QWidget* parent = nullptr);

    /// The counts shown; the chart reads them.
    ContinentTally tally;

    /// Lets the counts list their QSOs (double click, Enter, "Show QSOs"): the count again
    /// on store, for selection, from before, the walk state the shown count started from.
    /// store must outlive the window.
    void listQsosFrom(const LogStore& store, const Selection& selection, const WalkState& before);

    /// The Chart menu (mnuChat): the chart takes this window's place until it is closed.
    void openChart();
    /// The chart while it is open, else null.
    QWidget* chart() const { return m_chart; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenus();
    void layOut();

    void showSummary(const ContinentSummary& summary);

    std::string m_operator;
    QPointer<QWidget> m_chart;

    GridView* m_continentGrid = nullptr;  // MSFlexGrid1
    QLabel* m_bandNoteLabel = nullptr;    // Label1
};

}  // namespace tallyrig
