/*
 * Shows award progress as a grid of values against status columns, one award at a time, and opens
 * lists of the QSOs behind it. A new award, filter or column leads to showRows, which filters the
 * award's rows and rewrites the grid; only a new column under the All filter needs no rewrite.
 * Grid rows are a filtered subset, so m_shownRows carries a grid position back to the award's own
 * row. m_filling keeps the grid's signals during a rewrite from being taken for the user's clicks.
 * Listing QSOs stays off until listQsosFrom supplies a store.
 */
#include "awards/progress_window.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "awards/award_cells.h"
#include "awards/award_summary.h"
#include "ui/application.h"
#include "ui/grid_view.h"
#include "ui/qso_list_window.h"
#include "ui/twips.h"

namespace tallyrig {

namespace {

// The window in twips. The grid is at most as wide as the fifteen DXCC columns with the
// entity names and a scroll bar; the window narrows to the grids of other awards, down to
// what its selectors and their count need.
constexpr int kWindowWidth = 12660;
constexpr int kNarrowestWindow = 8400;
constexpr int kWindowHeight = 7800;
constexpr int kSelectorTop = 120;
constexpr int kSelectorHeight = 315;
constexpr int kChaseWidth = 1300;
constexpr int kGridTop = 600;
// The grid ends at 600 + 6780 = 7380 twips, just above the note at kNoteTop, 7440. Change these
// together with the window height.
constexpr int kGridHeight = 6780;
constexpr int kNoteTop = 7440;
constexpr int kRowHeight = 240;
constexpr int kCodeWidth = 700;
constexpr int kCountyWidth = 2900;     // "CA,San Bernardino"
constexpr int kEntityWidth = 2900;     // "Tristan da Cunha & Gough Islands"
constexpr int kContinentWidth = 1500;  // "South America", "South Carolina"
constexpr int kCategoryWidth = 660;
constexpr int kBandWidth = 540;
// showRows uses this count both as a number of columns and as the index of the first band column,
// so the categories must come first among an award's columns.
constexpr std::size_t kDxccCategories = static_cast<std::size_t>(AwardCategory::kCount);

// FiveBandDxcc is left out on purpose of the callers: it gets no country file note, and showRows
// names it separately where it needs the entity width.
bool isDxcc(ProgressAward award) {
    return award == ProgressAward::DxccAllTime || award == ProgressAward::DxccCurrent;
}

}  // namespace

void readProgressCountryFile(const std::string& path, std::optional<CountryFile>& file,
                             QString& problem) {
    // Either output being set means an earlier call already tried. A failed load is therefore not
    // repeated, and its message stays as it was.
    if (file || !problem.isEmpty()) return;
    Result<CountryFile> loaded = CountryFile::load(path);
    if (loaded.ok()) {
        file = std::move(loaded).value();
        return;
    }
    // No file at all is the usual case, told briefly to fit the window; a file that is
    // there but cannot be used says why, its message starting the sentence.
    QString text = loaded.status().code() == StatusCode::Missing
                       ? QStringLiteral("No country file: ") + logText(path) +
                             QStringLiteral(" cannot be read")
                       : logText(loaded.status().message());
    text[0] = text[0].toUpper();
    // A non-empty problem also makes the next call return at once.
    problem = text + QStringLiteral(". Entities show their codes only, and \"not worked\" is not "
                                    "offered.");
}

ProgressWindow::ProgressWindow(std::vector<AwardProgress> awards,
                               const std::string& selectedOperator, ProgressPlace place,
                               const QString& countryFileProblem, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowStaysOnTopHint),
      m_awards(std::move(awards)) {
    setObjectName(QStringLiteral("FormProgress"));
    setWindowTitle(QStringLiteral("Award progress by Operator: ") + logText(selectedOperator));
    setFont(appFont());
    createControls(countryFileProblem);
    layOut();
    // The award's number serves as an index into m_awards, so the vector must be in that same
    // order. A number past the end opens the first award instead.
    const auto award = static_cast<std::size_t>(place.award);
    m_award = award < m_awards.size() ? award : 0;
    // Taken unchecked here, because showRows puts a column the award does not have back to 0.
    m_column = place.column;
    // Setting the index in code does not emit activated, so chooseAward does not run and the
    // filters and rows are filled by the two calls below.
    m_awardSelector->setCurrentIndex(static_cast<int>(m_award));
    fillFilterSelector();
    showRows();
    centreOnScreen(this);
}

ProgressAward ProgressWindow::award() const {
    // shown() indexes m_awards without a check, so each path that may meet an empty vector has to
    // test for it first, as here.
    return m_awards.empty() ? ProgressAward::DxccAllTime : shown().award;
}

void ProgressWindow::createControls(const QString& countryFileProblem) {
    m_awardSelector = new QComboBox(this);
    m_awardSelector->setObjectName(QStringLiteral("Combo1"));
    for (const AwardProgress& p : m_awards) m_awardSelector->addItem(latin1(p.title));
    connect(m_awardSelector, &QComboBox::activated, this, &ProgressWindow::chooseAward);

    m_chaseButton = new QPushButton(QStringLiteral("Show QSOs"), this);
    m_chaseButton->setObjectName(QStringLiteral("Command1"));
    m_chaseButton->hide();
    connect(m_chaseButton, &QPushButton::clicked, this, &ProgressWindow::showNotConfirmedQsos);

    m_filterSelector = new QComboBox(this);
    m_filterSelector->setObjectName(QStringLiteral("Combo2"));
    connect(m_filterSelector, &QComboBox::activated, this, &ProgressWindow::chooseFilter);

    m_filterCountLabel = new QLabel(this);
    m_filterCountLabel->setObjectName(QStringLiteral("Label1"));
    m_filterCountLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_progressGrid = new GridView(this);
    m_progressGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_progressGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_progressGrid->keepHeaderRowInView();
    // Only the new current column matters; the row and the previous cell are ignored. The signal
    // also comes when the code itself moves the current cell, which is why followCurrentColumn
    // tests m_filling.
    connect(m_progressGrid, &QTableWidget::currentCellChanged, this,
            [this](int, int column, int, int) { followCurrentColumn(column); });

    m_countryFileLabel = new QLabel(this);
    m_countryFileLabel->setObjectName(QStringLiteral("Label2"));
    // The text is set once and never changed. fillFilterSelector later reads whether it is empty
    // to decide if the note is shown.
    m_countryFileLabel->setText(countryFileProblem);
    QPalette p = m_countryFileLabel->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    m_countryFileLabel->setPalette(p);
    m_countryFileLabel->hide();
}

void ProgressWindow::layOut() {
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));
    m_awardSelector->setGeometry(twipsToPixels(120), twipsToPixels(kSelectorTop),
                                 twipsToPixels(2200), twipsToPixels(kSelectorHeight));
    m_filterSelector->setGeometry(twipsToPixels(2440), twipsToPixels(kSelectorTop),
                                  twipsToPixels(1900), twipsToPixels(kSelectorHeight));
    m_filterCountLabel->setGeometry(twipsToPixels(4560), twipsToPixels(kSelectorTop),
                                    twipsToPixels(kWindowWidth - 4680 - kChaseWidth),
                                    twipsToPixels(kSelectorHeight));
    m_chaseButton->setGeometry(twipsToPixels(kWindowWidth - 120 - kChaseWidth),
                               twipsToPixels(kSelectorTop), twipsToPixels(kChaseWidth),
                               twipsToPixels(kSelectorHeight));
    m_progressGrid->moveTwips(0, kGridTop);
    m_progressGrid->setSizeTwips(kWindowWidth, kGridHeight);
    m_progressGrid->setRowHeightTwips(GridView::kAll, kRowHeight);
    m_countryFileLabel->setGeometry(twipsToPixels(120), twipsToPixels(kNoteTop),
                                    twipsToPixels(kWindowWidth - 240), twipsToPixels(255));
}

// The column number is kept from the old award, so a switch stays in the same position where the
// new award has it. The filters must be refilled before the rows are drawn, since the chosen
// filter may not exist for the new award.
void ProgressWindow::chooseAward(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_awards.size()) return;
    m_award = static_cast<std::size_t>(index);
    fillFilterSelector();
    showRows();
}

void ProgressWindow::chooseFilter(int index) {
    if (index < 0) return;
    // The filter comes from the entry's data and not from its position, because filters the award
    // lacks are left out. If filter 1 is missing, the second entry stands for filter 2.
    m_filter = static_cast<ProgressFilter>(m_filterSelector->itemData(index).toInt());
    showRows();
}

// Turns a grid column into a status column by taking off the leading value and name columns: with
// the first status column at 2, grid column 5 picks 3. A click in the leading columns keeps the
// column chosen before.
void ProgressWindow::followCurrentColumn(int column) {
    if (m_filling || m_awards.empty()) return;
    const auto first = static_cast<int>(firstStatusColumn(shown()));
    if (column < first) return;
    const auto picked = static_cast<std::size_t>(column - first);
    // Picking the column already chosen would only rebuild the same rows.
    if (picked == m_column || picked >= shown().columns.size()) return;
    m_column = picked;
    // "all" shows the same rows for every column; the others are the column's own.
    if (m_filter == ProgressFilter::All) {
        // The rows are worked out again just for their number in the text; the grid and
        // m_shownRows stay as they are.
        const std::vector<std::size_t> rows = filteredRows(shown(), m_column, m_filter);
        m_filterCountLabel->setText(
            latin1(filterCountText(shown(), m_column, m_filter, rows.size())));
    } else {
        // After the click that chose the column: it would select its own cell in the new rows.
        QMetaObject::invokeMethod(this, &ProgressWindow::showRows, Qt::QueuedConnection);
    }
}

void ProgressWindow::fillFilterSelector() {
    if (m_awards.empty()) return;
    m_filterSelector->clear();
    // Settle the filter before the loop, which selects the entry equal to m_filter as it adds it.
    if (!offersFilter(shown(), m_filter)) m_filter = ProgressFilter::All;
    for (std::size_t f = 0; f < kProgressFilterCount; ++f) {
        const auto filter = static_cast<ProgressFilter>(f);
        if (!offersFilter(shown(), filter)) continue;
        m_filterSelector->addItem(latin1(filterName(filter)), static_cast<int>(f));
        if (filter == m_filter) m_filterSelector->setCurrentIndex(m_filterSelector->count() - 1);
    }
    // The note matters only where entity names would come from the country file, so it follows the
    // award and not the filter.
    m_countryFileLabel->setVisible(isDxcc(shown().award) && !m_countryFileLabel->text().isEmpty());
}

// Redraws everything that depends on the award, column and filter. It reads only the members, so
// callers set those first; it may be called again at any time, and does nothing without awards.
void ProgressWindow::showRows() {
    if (m_awards.empty()) return;
    const AwardProgress& p = shown();
    if (m_column >= p.columns.size()) m_column = 0;
    const std::vector<std::size_t> rows = filteredRows(p, m_column, m_filter);
    // Grid row 0 holds the heads, so entry 0 here belongs to grid row 1. With {4, 9}, grid row 2
    // is the award's row 9.
    m_shownRows = rows;
    // Replacing the cells and setting the current cell can both emit currentCellChanged. The flag
    // has to stay up until selectColumn is done, or followCurrentColumn would change m_column in
    // the middle.
    m_filling = true;
    m_progressGrid->clearSelection();
    m_progressGrid->setCells(progressGrid(p, rows));
    const int first = static_cast<int>(firstStatusColumn(p));
    const bool counties = p.award == ProgressAward::Usaca;
    m_progressGrid->setColumnWidthTwips(0, counties ? kCountyWidth : kCodeWidth);
    m_progressGrid->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
    if (counties) m_progressGrid->setColumnAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    if (p.hasNames) {
        m_progressGrid->setColumnWidthTwips(
            1, isDxcc(p.award) || p.award == ProgressAward::FiveBandDxcc ? kEntityWidth
                                                                         : kContinentWidth);
        m_progressGrid->setColumnAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The five categories are wider than the bands after them; a head wider still
    // ("USACA", "5 bands") takes what it needs.
    const bool bandsAfterCategories = p.columns.size() > kDxccCategories + 1;
    // These awards have no category columns, so their columns take the band width from the first
    // one on.
    const bool bandsOnly = p.award == ProgressAward::Vucc || p.award == ProgressAward::FiveBandDxcc ||
                           p.award == ProgressAward::FiveBandWaz ||
                           p.award == ProgressAward::FiveBandWas;
    for (std::size_t c = 0; c < p.columns.size(); ++c) {
        // With fifteen columns, 0 to 4 get the category width and 5 to 14 the band width. With six
        // or fewer, all keep the category width unless the award has bands only.
        const bool band = bandsOnly || (bandsAfterCategories && c >= kDxccCategories);
        const int column = first + static_cast<int>(c);
        m_progressGrid->setColumnWidthTwips(column, band ? kBandWidth : kCategoryWidth);
        // The width just set in twips is read back in pixels, so that it can be compared with what
        // the head needs.
        m_progressGrid->setColumnWidth(
            column, std::max(m_progressGrid->columnWidth(column), headWidth(p.columns[c])));
    }
    // Has to follow the loop, since it adds up the final column widths.
    fitGridWidth();
    selectColumn();
    m_filling = false;
    m_filterCountLabel->setText(latin1(filterCountText(p, m_column, m_filter, rows.size())));
    // The button needs a store to read QSOs from, and it stays visible but disabled when the
    // filter leaves no rows.
    m_chaseButton->setVisible(m_store != nullptr && m_filter == ProgressFilter::NotConfirmed);
    m_chaseButton->setEnabled(!rows.empty());
}

void ProgressWindow::showNotConfirmedQsos() {
    // The method is public and can be called without the button, so it checks for itself the
    // conditions under which the button is shown.
    if (m_store == nullptr || m_awards.empty() || m_filter != ProgressFilter::NotConfirmed) return;
    const AwardProgress& p = shown();
    QsoList list = collectNotConfirmedQsos(*m_store, m_selection, m_before, p, m_column);
    const QsoCellTallies tallies = progressCellTallies(p, m_column);
    QsoListWindow::open(this, *m_store, std::move(list), m_countryFile,
                        {p.title + " \xc2\xb7 " + p.columns[m_column] + " \xc2\xb7 not confirmed", tallies.noun});
}

void ProgressWindow::fitGridWidth() {
    // As wide as the award's columns and a scroll bar, so that no blank runs beside them.
    int width =
        2 * m_progressGrid->frameWidth() +
        m_progressGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_progressGrid);
    for (int c = 0; c < m_progressGrid->columnCount(); ++c) {
        width += m_progressGrid->columnWidth(c);
    }
    // An award with wider columns stops at the full window width.
    width = std::min(width, twipsToPixels(kWindowWidth));
    m_progressGrid->resize(width, twipsToPixels(kGridHeight));
    // The window may be wider than its grid: a grid of 6000 twips still sits in a window of 8400,
    // so that the selectors keep their room.
    const int windowWidth = std::max(width, twipsToPixels(kNarrowestWindow));
    setFixedWidth(windowWidth);
    m_countryFileLabel->resize(windowWidth - twipsToPixels(240), m_countryFileLabel->height());
    m_filterCountLabel->resize(windowWidth - m_filterCountLabel->x(), m_filterCountLabel->height());
}

int ProgressWindow::headWidth(const std::string& head) const {
    // The text and the margins the item delegate keeps on either side, and a little air.
    const int margin =
        m_progressGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_progressGrid) + 1;
    // If the style reports a margin of 2, each side takes 3 pixels, and a head 40 pixels wide
    // needs 46 plus the extra 90 twips.
    return m_progressGrid->fontMetrics().horizontalAdvance(latin1(head)) + 2 * margin +
           twipsToPixels(90);
}

void ProgressWindow::selectColumn() {
    const int column = static_cast<int>(firstStatusColumn(shown()) + m_column);
    // NoUpdate moves the current cell without selecting it, so an award of one column ends with
    // nothing selected. The caller must hold m_filling, as this emits currentCellChanged.
    m_progressGrid->setCurrentCell(0, column, QItemSelectionModel::NoUpdate);
    // An award of one column leaves nothing to choose: it shows no selection.
    if (shown().columns.size() > 1) m_progressGrid->selectColumn(column);
    m_progressGrid->scrollTo(m_progressGrid->model()->index(0, column));
}

void ProgressWindow::listQsosFrom(const LogStore& store, const Selection& selection,
                                  const WalkState& before, const CountryFile* countryFile) {
    // The store and the country file are kept as pointers, while the selection and the starting
    // state are copied.
    m_store = &store;
    m_selection = selection;
    m_before = before;
    m_countryFile = countryFile;
    m_progressGrid->offerQsoLists(
        [this](int row, int column) { return listedCell(row, column).has_value(); });
    connect(m_progressGrid, &GridView::qsosRequested, this, &ProgressWindow::showQsos);
    // The constructor drew the rows before there was a store, so they are drawn again to let the
    // button appear.
    showRows();
}

// Decides which cells can list QSOs, for both the grid's question and showQsos, so the two agree.
// No result means nothing to list; a result with an empty second part means the value as a whole,
// in all columns.
std::optional<std::pair<std::size_t, std::optional<std::size_t>>> ProgressWindow::listedCell(
    int row, int column) const {
    if (m_awards.empty() || row < 1 || column < 0 ||
        static_cast<std::size_t>(row) > m_shownRows.size())
        return std::nullopt;
    const AwardProgress& p = shown();
    // Rows needed but never logged come after the logged ones in the award, so one comparison with
    // loggedRows tells them apart.
    const std::size_t at = m_shownRows[static_cast<std::size_t>(row) - 1];
    // A value still needed and never logged has no QSOs to show.
    if (at >= p.loggedRows) return std::nullopt;
    const auto first = firstStatusColumn(p);
    const auto c = static_cast<std::size_t>(column);
    if (c < first) return std::pair(at, std::optional<std::size_t>());
    // A status cell lists QSOs only if its worked bit is set. With the first status column at 2,
    // grid column 5 reads status 3.
    if (c - first >= p.columns.size() || (p.rows[at].status[c - first] & kWorkedBit) == 0)
        return std::nullopt;
    return std::pair(at, std::optional<std::size_t>(c - first));
}

void ProgressWindow::showQsos(int row, int column) {
    // Checked again here, since the request brings only a grid position, which has to be turned
    // into the award's row and column anyway.
    const auto cell = listedCell(row, column);
    if (m_store == nullptr || !cell) return;
    const AwardProgress& p = shown();
    QsoList list =
        collectProgressQsos(*m_store, m_selection, m_before, p, cell->first, cell->second);
    QsoListWindow::open(this, *m_store, std::move(list), m_countryFile,
                        {progressCellCaption(p, cell->first, cell->second),
                         progressCellTallies(p, cell->second).noun});
}

}  // namespace tallyrig
