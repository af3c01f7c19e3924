/*
 * Builds a fixed-size window and fills its chart once, during construction. layOut must run before
 * buildChart, which uses the chart view created there.
 */
#include "year/year_chart_window.h"

#include "ui/chart_view.h"
#include "year/year_chart.h"
#include "ui/application.h"
#include "ui/twips.h"

namespace tallyrig {

YearChartWindow::YearChartWindow(const YearCounters& counters, const std::string& year,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Continent summary"));
    layOut();
    // Replaces the title set above: year 2023 gives "2023 summary chart by Operator: All".
    setWindowTitle(logText(yearChartCaption(year)));
    buildChart(counters);
    centreOnScreen(this);
}

void YearChartWindow::layOut() {
    setFont(appFont());
    // At 96 dpi this is 426 by 310 pixels, and the chart's 425 by 289 fits inside.
    setFixedSize(twipsToPixels(6390), twipsToPixels(4650));
    // The window is the parent, so Qt deletes the view with it.
    chartView = new ChartView(this);
    chartView->setObjectName(QStringLiteral("MSChart1"));
    chartView->setGeometry(0, 0, twipsToPixels(6375), twipsToPixels(4335));
}

void YearChartWindow::buildChart(const YearCounters& counters) {
    chartView->showTable(yearChartTable(counters));
    chartView->setVisible(true);
}

}  // namespace tallyrig
