#include "year/year_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

#include "charts/year_chart_window.h"
#include "ui/application.h"
#include "ui/grid_view.h"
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

YearSummaryWindow::YearSummaryWindow(LogStore& store, std::function<void()> whenClosed,
                                     QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_store(store),
      m_whenClosed(std::move(whenClosed)) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Form9"));
    layOut();
    setUpGrids();
    CheckYear();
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
    MSFlexGrid1 = grid(client, "MSFlexGrid1");
    MSFlexGrid1->moveTwips(0, 0);
    MSFlexGrid1->setSizeTwips(6650, 3390);
    MSFlexGrid2 = grid(client, "MSFlexGrid2");
    MSFlexGrid2->moveTwips(0, 3450);
    MSFlexGrid2->setSizeTwips(4250, 550);
    MSFlexGrid3 = grid(client, "MSFlexGrid3");
    MSFlexGrid3->moveTwips(0, 4050);
    MSFlexGrid3->setSizeTwips(2150, 550);

    Label1 = new QLabel(QStringLiteral("Note: This is summary for all operators"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(appFont(8.25));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    Label1->setGeometry(twipsToPixels(3360), twipsToPixels(4300), twipsToPixels(3375),
                        twipsToPixels(255));
}

void YearSummaryWindow::setUpGrids() {
    const std::array<GridText, 3> headers = yearHeaderGrids();
    MSFlexGrid1->setCells(headers[0]);
    MSFlexGrid1->setColumnWidthTwips(GridView::kAll, kColumnWidth);
    MSFlexGrid1->setColumnWidthTwips(0, 1000);
    MSFlexGrid1->setRowHeightTwips(GridView::kAll, kRowHeight);
    MSFlexGrid1->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    for (auto [g, cells] : {std::pair{MSFlexGrid2, &headers[1]}, {MSFlexGrid3, &headers[2]}}) {
        g->setCells(*cells);
        g->setColumnWidthTwips(GridView::kAll, kColumnWidth);
        g->setRowHeightTwips(GridView::kAll, kRowHeight);
        g->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    }
}

void YearSummaryWindow::CheckYear() {
    m_year = m_store.selectedYear;
    tallyrig::CheckYear(m_store, yearTally);
    YearShow();
}

void YearSummaryWindow::YearShow() {
    formYearSums(yearTally);
    const std::array<GridText, 3> grids = yearGrids(yearTally);
    MSFlexGrid1->setCells(grids[0]);
    MSFlexGrid2->setCells(grids[1]);
    MSFlexGrid3->setCells(grids[2]);
    setWindowTitle(logText(yearCaption(m_store.selectedYear)));
    // Shown by its opener, which hides itself first.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void YearSummaryWindow::openChart() {
    openInPlaceOf(this, new YearChartWindow(yearTally.counters, m_year, this));
}

void YearSummaryWindow::closeEvent(QCloseEvent* event) {
    if (m_whenClosed) m_whenClosed();
    event->accept();
}

}  // namespace tallyrig
