/*
 * Shows the continent chart in a window of fixed size. The constructor lays out the widgets, fills
 * the chart from the tally once and keeps no reference to it, so later changes to the counts do
 * not appear.
 */
#include "continents/continent_chart_window.h"

#include "ui/chart_view.h"
#include "continents/continent_chart.h"
#include "ui/application.h"
#include "ui/twips.h"

namespace tallyrig {

ContinentChartWindow::ContinentChartWindow(const ContinentTally& tally,
                                           const std::string& operatorItem, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Continent Chart"));
    layOut();
    // Needs layOut to have run, since that creates the chartView used here.
    buildChart(tally);
    setWindowTitle(logText(continentChartCaption(operatorItem)));
    centreOnScreen(this);
}

void ContinentChartWindow::layOut() {
    setFont(appFont());
    setFixedSize(twipsToPixels(7455), twipsToPixels(4770));
    // The window is the Qt parent and deletes the chart with itself.
    chartView = new ChartView(this);
    chartView->setObjectName(QStringLiteral("MSChart1"));
    chartView->setGeometry(twipsToPixels(120), twipsToPixels(120), twipsToPixels(7215),
                           twipsToPixels(4335));
}

void ContinentChartWindow::buildChart(const ContinentTally& tally) {
    chartView->showTable(continentChartTable(tally));
    chartView->setVisible(true);
}

}  // namespace tallyrig
