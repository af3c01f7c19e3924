/*
 * Shows a finished summary in a fixed-size window holding one grid. The constructor creates the
 * grid first, because showSummary fills and sizes it. listQsosFrom is a separate step that ties
 * the grid's cells to a new count on the store.
 */
#include "qsl/qsl_summary_window.h"

#include "ui/application.h"
#include "qsl/qsl_cells.h"
#include "ui/grid_qsos.h"
#include "ui/grid_view.h"
#include "ui/twips.h"

namespace tallyrig {

QslSummaryWindow::QslSummaryWindow(const QslSummary& summary, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("QSL summary"));
    setFont(appFont());
    m_qslGrid = new GridView(this);
    m_qslGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    layOut();
    showSummary(summary);
}

void QslSummaryWindow::layOut() {
    setFixedSize(twipsToPixels(5600), twipsToPixels(1400));
    // Qt hides a widget whose window flags change, so this belongs in the constructor's path,
    // before the window is shown.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    centreOnScreen(this);
}

void QslSummaryWindow::showSummary(const QslSummary& summary) {
    tally = summary.tally;
    m_qslGrid->setCells(summary.grid);
    m_qslGrid->setSizeTwips(5500, 970);
    m_qslGrid->setColumnWidthTwips(GridView::kAll, 1100);
    m_qslGrid->setRowHeightTwips(GridView::kAll, 240);
    m_qslGrid->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    m_qslGrid->moveTwips(0, 0);
    // The cells fill the grid's size: its frame goes around them.
    m_qslGrid->growToShowEveryCell();
    // Replaces the plain title set in the constructor with the one that names the operator.
    setWindowTitle(logText(summary.caption));
}

void QslSummaryWindow::listQsosFrom(const LogStore& store, const Selection& selection,
                                    const WalkState& before) {
    // The lambda may run long after this call: it holds selection and before as copies, but store
    // only by reference.
    offerGridQsos(m_qslGrid, {&store, qslCellTallies,
                              [&store, selection, before](QsoCollector collector) {
                                  return collectQslQsos(store, selection, before,
                                                        std::move(collector));
                              },
                              {}});
}

}  // namespace tallyrig
