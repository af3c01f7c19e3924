#include "timeline/timeline_window.h"

#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <utility>

#include "store/log_store.h"
#include "ui/application.h"
#include "ui/chart_view.h"
#include "ui/grid_view.h"
#include "ui/twips.h"

namespace tallyrig {

namespace {

// The window in twips: selectors over a chart as wide as the window, the year table and
// the values side by side beneath.
constexpr int kWindowWidth = 14400;
constexpr int kWindowHeight = 10200;
constexpr int kSelectorTop = 120;
constexpr int kSelectorHeight = 315;
constexpr int kChartTop = 560;
constexpr int kChartHeight = 4800;
constexpr int kGridTop = 5460;
constexpr int kGridHeight = kWindowHeight - kGridTop;
constexpr int kYearGridWidth = 5000;
constexpr int kRowHeight = 240;
constexpr int kYearColumnWidths[] = {600, 1100, 1300, 900, 1000};
// Value, name, date, time, call, band, mode, confirmed.
constexpr int kValueColumnWidths[] = {700, 2500, 1100, 800, 1150, 600, 800, 1350};

}  // namespace

TimelineWindow::TimelineWindow(const LogStore& store, TimelineSource source,
                               const std::string& selectedOperator, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowStaysOnTopHint),
      m_store(store),
      m_source(std::move(source)) {
    setObjectName(QStringLiteral("FormTimeline"));
    setWindowTitle(logText(timelineCaption(selectedOperator)));
    setFont(appFont());
    createControls();
    layOut();
    showColumn(0, 0);
    centreOnScreen(this);
}

void TimelineWindow::createControls() {
    m_awardSelector = new QComboBox(this);
    m_awardSelector->setObjectName(QStringLiteral("Combo1"));
    for (const TimelineAward& a : m_source.awards) m_awardSelector->addItem(latin1(a.title));
    connect(m_awardSelector, &QComboBox::activated, this,
            [this](int index) { showColumn(static_cast<std::size_t>(index), 0); });

    m_columnSelector = new QComboBox(this);
    m_columnSelector->setObjectName(QStringLiteral("Combo2"));
    connect(m_columnSelector, &QComboBox::activated, this,
            [this](int index) { showColumn(m_award, static_cast<std::size_t>(index)); });

    m_sortSelector = new QComboBox(this);
    m_sortSelector->setObjectName(QStringLiteral("Combo3"));
    connect(m_sortSelector, &QComboBox::activated, this, [this](int index) {
        // Choosing from the list sorts ascending, whatever the last click on a head did.
        m_sortColumn = -1;
        sortValues(index);
    });

    m_noDateLabel = new QLabel(this);
    m_noDateLabel->setObjectName(QStringLiteral("Label1"));
    QPalette p = m_noDateLabel->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    m_noDateLabel->setPalette(p);

    m_chart = new ChartView(this);
    m_chart->setObjectName(QStringLiteral("MSChart1"));

    m_yearGrid = new GridView(this);
    m_yearGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_yearGrid->keepHeaderRowInView();

    m_valueGrid = new GridView(this);
    m_valueGrid->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_valueGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_valueGrid->keepHeaderRowInView();
    connect(m_valueGrid, &GridView::cellChosen, this, [this](int row, int) { activateValue(row); });
    // The head row takes clicks where it is the grid's own row 0, before any scrolling.
    connect(m_valueGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row == 0) sortValues(column);
    });
}

void TimelineWindow::layOut() {
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));
    m_awardSelector->setGeometry(twipsToPixels(120), twipsToPixels(kSelectorTop),
                                 twipsToPixels(2200), twipsToPixels(kSelectorHeight));
    m_columnSelector->setGeometry(twipsToPixels(2440), twipsToPixels(kSelectorTop),
                                  twipsToPixels(1200), twipsToPixels(kSelectorHeight));
    m_noDateLabel->setGeometry(twipsToPixels(3800), twipsToPixels(kSelectorTop),
                               twipsToPixels(kWindowWidth - 3800 - 2500),
                               twipsToPixels(kSelectorHeight));
    m_sortSelector->setGeometry(twipsToPixels(kWindowWidth - 2320), twipsToPixels(kSelectorTop),
                                twipsToPixels(2200), twipsToPixels(kSelectorHeight));
    m_chart->setGeometry(0, twipsToPixels(kChartTop), twipsToPixels(kWindowWidth),
                         twipsToPixels(kChartHeight));
    m_yearGrid->moveTwips(0, kGridTop);
    m_yearGrid->setSizeTwips(kYearGridWidth, kGridHeight);
    m_yearGrid->setRowHeightTwips(GridView::kAll, kRowHeight);
    m_yearGrid->setColumnAlignment(GridView::kAll, Qt::AlignRight | Qt::AlignVCenter);
    m_valueGrid->moveTwips(kYearGridWidth, kGridTop);
    m_valueGrid->setSizeTwips(kWindowWidth - kYearGridWidth, kGridHeight);
    m_valueGrid->setRowHeightTwips(GridView::kAll, kRowHeight);
}

void TimelineWindow::showColumn(std::size_t award, std::size_t column) {
    if (award >= m_source.awards.size()) return;
    const bool newAward = award != m_award || m_columnSelector->count() == 0;
    m_award = award;
    const TimelineAward& a = m_source.awards[m_award];
    m_column = column < a.columns.size() ? column : 0;
    m_awardSelector->setCurrentIndex(static_cast<int>(m_award));
    if (newAward) fillColumnSelector();
    m_columnSelector->setCurrentIndex(static_cast<int>(m_column));
    showTimeline();
}

void TimelineWindow::fillColumnSelector() {
    const TimelineAward& a = m_source.awards[m_award];
    m_columnSelector->clear();
    for (const TimelineColumn& c : a.columns) m_columnSelector->addItem(latin1(c.head));
    m_columnSelector->setEnabled(a.columns.size() > 1);
    m_sortSelector->clear();
    const GridText heads = timelineValueGrid(Timeline{}, a);
    for (const std::string& head : heads[0]) {
        m_sortSelector->addItem(QStringLiteral("Sort by ") + latin1(head));
    }
    m_sortColumn = -1;
    m_sortDescending = false;
}

void TimelineWindow::showTimeline() {
    const TimelineAward& a = m_source.awards[m_award];
    if (a.columns.empty()) {
        m_timeline = Timeline{};
    } else {
        m_timeline = buildTimeline(m_store, m_source.sink, a, m_column);
    }
    m_noDateLabel->setText(latin1(noDateText(m_timeline, a)));
    const TimelineChart chart = timelineChart(m_timeline);
    m_chart->showBarsAndLines(chart.bars, chart.lines, QStringLiteral("New in the year"),
                              QStringLiteral("Total at the end of the year"));
    m_yearGrid->setCells(timelineYearGrid(m_timeline));
    // Widths once the columns are there: a column added later takes the grid's default.
    for (int c = 0; c < static_cast<int>(std::size(kYearColumnWidths)); ++c) {
        m_yearGrid->setColumnWidthTwips(c, kYearColumnWidths[c]);
    }
    m_yearGrid->setColumnAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    showValues();
}

void TimelineWindow::showValues() {
    m_values = timelineValueGrid(m_timeline, m_source.awards[m_award]);
    if (m_sortColumn >= 0) {
        sortGridRows(m_values, static_cast<std::size_t>(m_sortColumn), m_sortDescending);
    }
    m_valueGrid->setCells(m_values);
    for (int c = 0; c < static_cast<int>(std::size(kValueColumnWidths)); ++c) {
        m_valueGrid->setColumnWidthTwips(c, kValueColumnWidths[c]);
    }
    m_valueGrid->clearSelection();
    if (m_sortColumn >= 0)
        m_sortSelector->setCurrentIndex(m_sortColumn);
    else
        m_sortSelector->setCurrentIndex(2);  // by first worked, as built
}

void TimelineWindow::sortValues(int column) {
    if (column < 0 || column >= m_sortSelector->count()) return;
    m_sortDescending = column == m_sortColumn && !m_sortDescending;
    m_sortColumn = column;
    showValues();
}

void TimelineWindow::activateValue(int row) {
    if (row < 1 || static_cast<std::size_t>(row) >= m_values.size() || !m_openValue) return;
    m_openValue(m_source.awards[m_award], m_column, m_values[static_cast<std::size_t>(row)][0]);
}

}  // namespace tallyrig
