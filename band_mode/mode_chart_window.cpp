/*
 * Shows a band/mode tally as a bar chart in a fixed-size window. The constructor lays out the
 * window, fills the chart once from the tally and then centres itself; the tally is not kept, so
 * later counts do not change an open window.
 */
#include "band_mode/mode_chart_window.h"

#include "ui/chart_view.h"
#include "band_mode/mode_chart.h"
#include "ui/application.h"
#include "ui/twips.h"

namespace tallyrig {

ModeChartWindow::ModeChartWindow(const BandModeTally& tally, const std::string& operatorItem,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Mode Chart"));
    // Must come before buildChart, which uses the chartView created here.
    layOut();
    buildChart(tally);
    setWindowTitle(logText(modeChartCaption(operatorItem)));
    centreOnScreen(this);
}

void ModeChartWindow::layOut() {
    setFont(appFont());
    setFixedSize(twipsToPixels(7350), twipsToPixels(4995));
    // Passing this as parent gives the window ownership: Qt deletes the chart with it.
    chartView = new ChartView(this);
    chartView->setObjectName(QStringLiteral("MSChart1"));
    chartView->setGeometry(0, 0, twipsToPixels(7335), twipsToPixels(4695));
}

void ModeChartWindow::buildChart(const BandModeTally& tally) {
    chartView->setBarChart();
    chartView->setColumnCount(3);
    chartView->setRowCount(10);
    const ChartTable table = modeChartTable(tally);
    chartView->setChartData(table.counts);
    for (std::size_t r = 0; r < table.rowLabels.size(); ++r) {
        // The chart numbers rows and columns from 1, the table from 0, hence the + 1 here and for
        // the legend.
        chartView->setRowLabel(static_cast<int>(r) + 1, logText(table.rowLabels[r]));
    }
    for (std::size_t c = 0; c < table.seriesNames.size(); ++c) {
        chartView->setLegendText(static_cast<int>(c) + 1, logText(table.seriesNames[c]));
    }
    chartView->setShowLegend(true);
    chartView->setVisible(true);
}

}  // namespace tallyrig
