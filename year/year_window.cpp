/*
 * Shows the counted summary of one year in a fixed-size window with three grids and a note, and
 * opens a chart of the same counters from its menu. The constructor creates the widgets, gives the
 * grids their header cells and sizes, and then writes the counted cells over them. The tally is
 * copied into the window, so the chart works from that copy without a new count. Listing the QSOs
 * behind a cell is set up separately through listQsosFrom, which repeats the year walk when a grid
 * asks for them.
 */
#include "year/year_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

#include "year/year_chart_window.h"
#include "ui/application.h"
#include "ui/grid_qsos.h"
#include "ui/grid_view.h"
#include "year/year_cells.h"
#include "ui/hand_over.h"
#include "ui/twips.h"

namespace tallyrig {

namespace {

constexpr int kColumnWidth = 700;  // twips, as every size below
// The two small grids get no row height of their own: this one shows both rows whole.
constexpr int kRowHeight = 240;

GridView* grid(QWidget* parent, const char* name) {
    auto* g = new GridView(parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

}  // namespace

// The order of the steps matters: layOut creates the grids that setUpGrids and showSummary
// dereference, and it fixes the size before the window is centred. The title set here lasts only
// until showSummary replaces it with the caption.
YearSummaryWindow::YearSummaryWindow(const YearSummary& summary, std::string year,
                                     std::function<void()> whenClosed, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_whenClosed(std::move(whenClosed)),
      m_year(std::move(year)) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Form9"));
    layOut();
    setUpGrids();
    showSummary(summary);
    centreOnScreen(this);
}

void YearSummaryWindow::layOut() {
    setFont(appFont());
    auto* client = new QWidget(this);
    setCentralWidget(client);

    QAction* chart = menuBar()->addAction(QStringLiteral("Chart"));
    chart->setObjectName(QStringLiteral("mnuChart"));
    connect(chart, &QAction::triggered, this, &YearSummaryWindow::openChart);

    setFixedSize(twipsToPixels(6770), twipsToPixels(5500));
    m_bandContinentGrid = grid(client, "MSFlexGrid1");
    m_bandContinentGrid->moveTwips(0, 0);
    m_bandContinentGrid->setSizeTwips(6650, 3390);
    m_modeGrid = grid(client, "MSFlexGrid2");
    m_modeGrid->moveTwips(0, 3450);
    m_modeGrid->setSizeTwips(4250, 550);
    m_entityZoneGrid = grid(client, "MSFlexGrid3");
    m_entityZoneGrid->moveTwips(0, 4050);
    m_entityZoneGrid->setSizeTwips(2150, 550);

    m_allOperatorsNote =
        new QLabel(QStringLiteral("Note: This is summary for all operators"), client);
    m_allOperatorsNote->setObjectName(QStringLiteral("Label1"));
    m_allOperatorsNote->setFont(appFont(8.25));
    QPalette red = m_allOperatorsNote->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_allOperatorsNote->setPalette(red);
    m_allOperatorsNote->setGeometry(twipsToPixels(3360), twipsToPixels(4300), twipsToPixels(3375),
                                    twipsToPixels(255));
}

void YearSummaryWindow::setUpGrids() {
    const std::array<GridText, 3> headers = yearHeaderGrids();
    m_bandContinentGrid->setCells(headers[0]);
    // The width for all columns comes first, since it would overwrite the wider first column. The
    // 14 x 9 grid then takes 1000 + 8 * 700 = 6600 twips of its 6650, and 14 * 240 = 3360 of its
    // 3390.
    m_bandContinentGrid->setColumnWidthTwips(GridView::kAll, kColumnWidth);
    m_bandContinentGrid->setColumnWidthTwips(0, 1000);
    m_bandContinentGrid->setRowHeightTwips(GridView::kAll, kRowHeight);
    m_bandContinentGrid->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    for (auto [g, cells] : {std::pair{m_modeGrid, &headers[1]}, {m_entityZoneGrid, &headers[2]}}) {
        g->setCells(*cells);
        g->setColumnWidthTwips(GridView::kAll, kColumnWidth);
        g->setRowHeightTwips(GridView::kAll, kRowHeight);
        g->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    }
}

// Changing a window flag hides a visible Qt window, so calling this after show() would need
// another show().
void YearSummaryWindow::showSummary(const YearSummary& summary) {
    yearTally = summary.tally;
    m_bandContinentGrid->setCells(summary.grids[0]);
    m_modeGrid->setCells(summary.grids[1]);
    m_entityZoneGrid->setCells(summary.grids[2]);
    setWindowTitle(logText(summary.caption));
    // Shown by its opener, which hides itself first.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void YearSummaryWindow::openChart() {
    openInPlaceOf(this, new YearChartWindow(yearTally.counters, m_year, this));
}

void YearSummaryWindow::closeEvent(QCloseEvent* event) {
    // The callback is optional, and calling an empty std::function would throw.
    if (m_whenClosed) m_whenClosed();
    event->accept();
}

void YearSummaryWindow::listQsosFrom(const LogStore& store, const Selection& selection,
                                     const WalkState& before) {
    // Same order as the summary's grids, because the index g tells yearCellTallies which grid a
    // cell is in.
    const std::array<GridView*, 3> grids = {m_bandContinentGrid, m_modeGrid, m_entityZoneGrid};
    for (std::size_t g = 0; g < grids.size(); ++g) {
        offerGridQsos(grids[g],
                      {&store,
                       [g](std::size_t row, std::size_t column) {
                           return yearCellTallies(g, row, column);
                       },
                       [&store, selection, before](QsoCollector collector) {
                           return collectYearQsos(store, selection, before, std::move(collector));
                       },
                       m_year});
    }
}

}  // namespace tallyrig
