#include "qsl/qsl_summary_window.h"

#include "ui/application.h"
#include "ui/grid_view.h"
#include "ui/twips.h"

namespace tallyrig {

QslSummaryWindow::QslSummaryWindow(LogStore& store, const Progress& progress, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("QSL summary"));
    setFont(appFont());
    MSFlexGrid1 = new GridView(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // The walk runs first, with the main window and its progress bar still in view.
    const QslSummary summary = qslSummary(store, progress);
    layOut();
    CheckQSLShow(summary);
}

void QslSummaryWindow::layOut() {
    setFixedSize(twipsToPixels(5600), twipsToPixels(1400));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    centreOnScreen(this);
}

void QslSummaryWindow::CheckQSLShow(const QslSummary& summary) {
    tally = summary.tally;
    MSFlexGrid1->setCells(summary.grid);
    MSFlexGrid1->setSizeTwips(5500, 970);
    MSFlexGrid1->setColumnWidthTwips(GridView::kAll, 1100);
    MSFlexGrid1->setRowHeightTwips(GridView::kAll, 240);
    MSFlexGrid1->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    MSFlexGrid1->moveTwips(0, 0);
    // The cells fill the grid's size: its frame goes around them.
    MSFlexGrid1->growToShowEveryCell();
    setWindowTitle(logText(summary.caption));
}

}  // namespace tallyrig
