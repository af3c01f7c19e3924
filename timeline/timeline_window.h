#pragma once

#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>

#include "timeline/timeline.h"

class QComboBox;
class QLabel;

namespace tallyrig {

class ChartView;
class GridView;
class LogStore;

/// FormTimeline: when each value of an award column came. A chart of the totals by year
/// over the new ones, the year table, and the values with their first QSOs.
class TimelineWindow : public QWidget {
    Q_OBJECT

public:
    /// source: what the award walk for selectedOperator left; store: the log it walked,
    /// which outlives the window.
    TimelineWindow(const LogStore& store, TimelineSource source,
                   const std::string& selectedOperator, QWidget* parent = nullptr);

    /// Shows column `column` of award `award` (indexes into the source's awards).
    void showColumn(std::size_t award, std::size_t column);
    std::size_t award() const { return m_award; }
    std::size_t column() const { return m_column; }
    const Timeline& timeline() const { return m_timeline; }

    /// Told of a double click (or Enter) on a value of the list.
    using ValueOpener = std::function<void(const TimelineAward& award, std::size_t column,
                                           const std::string& value)>;
    void setValueOpener(ValueOpener open) { m_openValue = std::move(open); }

    /// Orders the values by a column of their list; the same column again reverses it.
    void sortValues(int column);

private:
    void createControls();
    void layOut();
    void fillColumnSelector();
    void showTimeline();
    void showValues();
    void activateValue(int row);

    const LogStore& m_store;
    TimelineSource m_source;
    Timeline m_timeline;
    GridText m_values;  // the list as shown, in the log's own bytes
    std::size_t m_award = 0;
    std::size_t m_column = 0;
    int m_sortColumn = -1;  // -1: by first worked, as built
    bool m_sortDescending = false;
    ValueOpener m_openValue;

    QComboBox* m_awardSelector = nullptr;   // Combo1
    QComboBox* m_columnSelector = nullptr;  // Combo2
    QComboBox* m_sortSelector = nullptr;    // Combo3
    QLabel* m_noDateLabel = nullptr;        // Label1
    ChartView* m_chart = nullptr;           // MSChart1
    GridView* m_yearGrid = nullptr;         // MSFlexGrid1
    GridView* m_valueGrid = nullptr;        // MSFlexGrid2
};

}  // namespace tallyrig
