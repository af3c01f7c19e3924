/*
 * Shows a finished continent count in a grid, with a note below it and a menu entry that opens the
 * chart. The constructor builds the controls, sizes them around a grid of headings and then fills
 * in the summary; nothing is counted here. The window keeps its own copy of the tally and the
 * operator, from which the chart is built on request. Double clicks and the like can list a cell's
 * QSOs once listQsosFrom has been called.
 */
#include "continents/continent_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

#include "continents/continent_chart_window.h"
#include "ui/application.h"
#include "continents/continent_cells.h"
#include "ui/grid_qsos.h"
#include "ui/grid_view.h"
#include "ui/hand_over.h"
#include "ui/twips.h"

namespace tallyrig {

ContinentWindow::ContinentWindow(const ContinentSummary& summary, std::string operatorItem,
                                 QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_operator(std::move(operatorItem)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Continent Summary"));
    setFont(appFont());
    createControls();
    createMenus();
    // layOut uses the grid and label made by createControls, and showSummary then replaces the
    // headings-only cells and the plain title.
    layOut();
    showSummary(summary);
}

void ContinentWindow::createControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    m_continentGrid = new GridView(client);
    m_continentGrid->setObjectName(QStringLiteral("MSFlexGrid1"));

    m_bandNoteLabel = new QLabel(client);
    m_bandNoteLabel->setObjectName(QStringLiteral("Label1"));
    m_bandNoteLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_bandNoteLabel->setWordWrap(true);
    QPalette p = m_bandNoteLabel->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    m_bandNoteLabel->setPalette(p);
}

void ContinentWindow::createMenus() {
    // The action sits directly on the menu bar with no submenu, so one click on it opens the
    // chart.
    QAction* chart = menuBar()->addAction(QStringLiteral("Chart"));
    chart->setObjectName(QStringLiteral("mnuChat"));
    connect(chart, &QAction::triggered, this, &ContinentWindow::openChart);
}

void ContinentWindow::layOut() {
    m_bandNoteLabel->setGeometry(twipsToPixels(240), twipsToPixels(3500), twipsToPixels(7000),
                                 twipsToPixels(615));
    m_bandNoteLabel->setText(QString::fromLatin1(
        kContinentBandNote.data(), static_cast<qsizetype>(kContinentBandNote.size())));
    setFixedSize(twipsToPixels(7300), twipsToPixels(4600));

    // The headings give the grid its 14 rows and 8 columns before the sizes are set: 8 columns of
    // 900 twips make the 7200 width, and 14 rows of 240 make 3360 of the 3370 height.
    m_continentGrid->setCells(continentHeaderGrid());
    m_continentGrid->setColumnWidthTwips(GridView::kAll, 900);
    m_continentGrid->setRowHeightTwips(GridView::kAll, 240);
    m_continentGrid->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    m_continentGrid->setSizeTwips(7200, 3370);
    m_continentGrid->moveTwips(0, 0);
    // The cells fill the grid's size exactly: its frame goes around them.
    m_continentGrid->growToShowEveryCell();
}

void ContinentWindow::showSummary(const ContinentSummary& summary) {
    // Copied, because the chart may be opened long after the opener's summary is gone.
    tally = summary.tally;
    m_continentGrid->setCells(summary.grid);
    setWindowTitle(logText(summary.caption));
    // Hiding the main window and showing this one is the opener's hand-over.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    centreOnScreen(this);
}

void ContinentWindow::openChart() {
    // The pointer is a QPointer, which turns null when the chart is destroyed: a second request
    // does nothing while it exists, and a later one builds a new chart.
    if (m_chart != nullptr) return;
    m_chart = new ContinentChartWindow(tally, m_operator, this);
    openInPlaceOf(this, m_chart);
}

void ContinentWindow::closeEvent(QCloseEvent* event) {
    // A chart still open goes first: deleted, not closed, which would bring this window back.
    delete m_chart.data();
    event->accept();
}

void ContinentWindow::listQsosFrom(const LogStore& store, const Selection& selection,
                                   const WalkState& before) {
    // The callback holds store by reference but copies selection and before, so the caller may
    // drop those two. Starting again from the same walk state credits records without a usable
    // operator as the shown count did.
    offerGridQsos(m_continentGrid,
                  {&store, continentCellTallies,
                   [&store, selection, before](QsoCollector collector) {
                       return collectContinentQsos(store, selection, before, std::move(collector));
                   },
                   {}});
}

}  // namespace tallyrig
