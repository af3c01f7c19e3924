#pragma once

#include <QChartView>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "store/chart_table.h"

namespace tallyrig {

/// The bar chart every chart window shows: a table of counts drawn as one group of bars
/// per row, under the row's label, with one bar per series named in the legend.
/// The calls below are made once while a window loads, in this order. The user may save
/// the chart as shown as an image from its context menu.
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
    /// bars as showTable draws them, scaled on the right, and over them one line per
    /// series of lines (rows as bars' rows), scaled on the left: totals and their steps.
    /// Line k takes the colour of bar series k, deeper; the axes are titled as given.
    void showBarsAndLines(const ChartTable& bars, const ChartTable& lines,
                          const QString& barsTitle, const QString& linesTitle);

    int rowCount() const { return static_cast<int>(m_counts.size()); }
    int columnCount() const { return m_columns; }

    /// Whether images can be saved as SVG in this build, besides PNG.
    static bool canSaveSvg();
    /// Asks for a file and saves the chart to it; a failure is shown.
    void saveImage();
    /// Saves the chart as shown, at the view's size: SVG for a name ending in .svg, else
    /// the raster format the extension names, PNG for a name without one. The file is
    /// replaced whole or not at all; a failure is shown. True when written.
    bool writeImage(const QString& path);

private:
    void createActions();
    void resizeTable(int rows, int columns);
    void rebuild();

    int m_columns = 0;
    std::vector<std::vector<std::int64_t>> m_counts;
    QStringList m_rowLabels;
    QStringList m_legend;
    ChartTable m_lines;  // no series: a plain bar chart
    QString m_barsTitle;
    QString m_linesTitle;
    /// While showTable runs its steps: the chart is rebuilt once, after the last.
    bool m_holdRebuild = false;
};

}  // namespace tallyrig
