#pragma once

#include <QChartView>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "charts/chart_table.h"

namespace tallyrig {

/// The bar chart every chart window shows: a table of counts drawn as one group of bars
/// per row, under the row's label, with one bar per series named in the legend.
/// The calls below are made once while a window loads, in this order.
class ChartView : public QChartView {
    Q_OBJECT

public:
    explicit ChartView(QWidget* parent = nullptr);

    /// Bars side by side, in two dimensions: the only kind the program draws.
    void setBarChart();
    void setColumnCount(int columns);
    void setRowCount(int rows);
    /// counts[row][column]. Sets the row and column counts to the table's own.
    void setChartData(const std::vector<std::vector<std::int64_t>>& counts);
    /// row from 1 to rowCount().
    void setRowLabel(int row, const QString& label);
    /// series from 1 to columnCount(); series c shows column c - 1 of the table.
    void setLegendText(int series, const QString& text);
    void setShowLegend(bool show);

    /// Every step above in its order, for a table built by the core.
    void showTable(const ChartTable& table);

    int rowCount() const { return static_cast<int>(m_counts.size()); }
    int columnCount() const { return m_columns; }

private:
    void resizeTable(int rows, int columns);
    void rebuild();

    int m_columns = 0;
    std::vector<std::vector<std::int64_t>> m_counts;
    QStringList m_rowLabels;
    QStringList m_legend;
};

}  // namespace tallyrig
