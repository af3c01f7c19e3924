/*
 * Shows an award summary as seven grids in a window of fixed size and leads from there to the
 * progress window and to QSO lists. The constructor builds the menu, labels and grids and fills in
 * the counts, but leaves showing the window to its opener. Choosing a cell or a Progress menu
 * entry ends in openProgress. QSO lists are offered once listQsosFrom has supplied the store, and
 * showQsos then walks that store again for the requested cell. Both paths load the country file
 * into the same members.
 */
#include "awards/award_table_window.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "awards/award_cells.h"
#include "awards/progress_window.h"
#include "ui/application.h"
#include "ui/grid_view.h"
#include "ui/hand_over.h"
#include "ui/qso_list_window.h"
#include "ui/twips.h"

namespace tallyrig {

namespace {

constexpr std::size_t kNoteLabel = 4;  // Label5, under the grids

/// The width a cell needs to show text whole: the text and the margins the item
/// delegate keeps on either side.
int neededWidth(const GridView* grid, const QString& text) {
    // The delegate adds one pixel to the style's focus margin on each side. With a style margin of
    // 2, a text 40 pixels wide needs 40 + 2 * 3 = 46.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return grid->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

/// "(DXCC)" is wider than a 600-twip band column: the header column takes what it needs
/// from the other columns, which share the rest of the grid's width alike.
void fitHeaderColumn(GridView* grid, int gridWidthTwips) {
    int needed = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        needed = std::max(needed, neededWidth(grid, grid->cellText(r, 0)));
    }
    const int others = grid->columnCount() - 1;
    // Leaves the uniform widths alone when the heads already fit. The test on others also keeps
    // the division below from dividing by zero.
    if (needed <= grid->columnWidth(0) || others < 1) return;
    const int inside = twipsToPixels(gridWidthTwips) - 2 * grid->frameWidth();
    const int each = (inside - needed) / others;
    // The header column also takes the pixels lost to integer division, so the columns fill the
    // inside exactly: with 440 inside, 45 needed and 10 others, each gets 39 and the header column
    // 50.
    grid->setColumnWidth(0, inside - each * others);
    for (int c = 1; c <= others; ++c) grid->setColumnWidth(c, each);
}

}  // namespace

AwardTableWindow::AwardTableWindow(AwardSummary summary, const Selection& selection,
                                   MoreAwardsCount countMore, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_summary(std::move(summary)),
      m_countMore(std::move(countMore)),
      m_operator(selection.operatorItem()),
      m_selection(selection) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(latin1(kAwardWindowTitle));
    setFont(appFont());
    // The labels and grids are created as children of this widget, so it has to exist before
    // createLabels and setUpGrids run.
    setCentralWidget(new QWidget(this));
    createMenus();
    // It stays hidden while laid out: its opener shows it afterwards.
    createLabels();
    placeLabels();
    setFixedSize(twipsToPixels(kAwardWindowWidth), twipsToPixels(kAwardWindowHeight));
    // Must follow createLabels, whose labels it raises, and precede showSummary, which writes into
    // the grids made here.
    setUpGrids();
    showSummary();
}

void AwardTableWindow::createLabels() {
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        auto* label = new QLabel(latin1(kAwardLabelLayouts[i].text), centralWidget());
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, i == kNoteLabel ? Qt::blue : Qt::red);
        label->setPalette(p);
        if (i == kNoteLabel) {
            label->setFont(appFont(8.25));
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        } else {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        m_labels[i] = label;
    }
}

void AwardTableWindow::placeLabels() {
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        const AwardLabelLayout& l = kAwardLabelLayouts[i];
        m_labels[i]->setGeometry(twipsToPixels(l.left), twipsToPixels(l.top),
                                 twipsToPixels(l.width), twipsToPixels(l.height));
    }
}

// The order of steps inside the loop matters. The header texts go in first because fitHeaderColumn
// measures them, and the uniform column width is set before it because it compares the needed
// width with the current one. The grid grows last, once its final column and row sizes are known.
void AwardTableWindow::setUpGrids() {
    const std::vector<GridText> headers = awardHeaderGrids();
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        const AwardGridLayout& l = kAwardGridLayouts[i];
        auto* grid = new GridView(centralWidget());
        grid->setObjectName(QStringLiteral("MSFlexGrid%1").arg(i + 1));
        // The lambda copies i, so each grid keeps its own number after the loop ends. A cell with
        // no progress place opens nothing.
        connect(grid, &GridView::cellChosen, this, [this, i](int row, int column) {
            if (const auto place = progressPlaceOfAwardCell(i, row, column)) openProgress(*place);
        });
        grid->moveTwips(0, l.top);
        grid->setSizeTwips(l.width, l.height);
        grid->setCells(headers[i]);
        grid->setColumnWidthTwips(GridView::kAll, l.columnWidth);
        grid->setRowHeightTwips(GridView::kAll, l.rowHeight);
        grid->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
        fitHeaderColumn(grid, l.width);
        // The cells fill the stated width to a few twips: the frame goes around them
        // rather than a scroll bar over them.
        grid->growToShowEveryCell();
        m_grids[i] = grid;
    }
    // Labels reach into the grids under them: drawn above their edges, clicked through.
    for (QLabel* label : m_labels) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Sibling widgets stack in the order they were created, and the grids came after the
        // labels, so the labels would lie underneath without this.
        label->raise();
    }
}

void AwardTableWindow::createMenus() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Progress"));
    menu->setObjectName(QStringLiteral("mnuProgress"));
    constexpr std::array<const char*, kAwardTableProgressCount> kNames = {
        "mnuProgressDxccAllTime", "mnuProgressDxccCurrent", "mnuProgressWac",
        "mnuProgressWaz",         "mnuProgressIota",        "mnuProgressUsaca"};
    constexpr std::array<const char*, kAwardTableProgressCount> kTitles = {
        "DXCC all-time", "DXCC current", "WAC", "WAZ", "IOTA", "USA-CA"};
    // The index is cast straight to ProgressAward, so kNames and kTitles must both follow the
    // order of that enum.
    for (std::size_t a = 0; a < kAwardTableProgressCount; ++a) {
        QAction* action = menu->addAction(QString::fromLatin1(kTitles[a]));
        action->setObjectName(QString::fromLatin1(kNames[a]));
        connect(action, &QAction::triggered, this,
                [this, a] { openProgress({static_cast<ProgressAward>(a), 0}); });
    }
}

// Keeps the address of store, which must therefore outlive its use by this window. Call it once:
// every call connects the grids again, and after a second call one request would run showQsos
// twice.
void AwardTableWindow::listQsosFrom(const LogStore& store, const WalkState& before) {
    m_store = &store;
    m_before = before;
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        // The offer asks awardCellTallies, the same function showQsos uses, so a cell is offered a
        // list exactly when it has tallies to collect one from.
        m_grids[i]->offerQsoLists(
            [i](int row, int column) {
                return awardCellTallies(i, static_cast<std::size_t>(row),
                                        static_cast<std::size_t>(column))
                    .has_value();
            },
            GridView::QsoListOffer::MenuOnly);
        connect(m_grids[i], &GridView::qsosRequested, this,
                [this, i](int row, int column) { showQsos(i, row, column); });
    }
}

void AwardTableWindow::showQsos(std::size_t grid, int row, int column) {
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    const auto tallies = awardCellTallies(grid, r, c);
    if (m_store == nullptr || !tallies) return;
    // Uses the window's selection and the walk state given to listQsosFrom. These need to be the
    // ones the summary was counted with, or the list would not match the number in the cell.
    QsoList list = collectAwardQsos(*m_store, m_selection, m_before, tallies->collector());
    readProgressCountryFile(countryFilePath, m_countryFile, m_countryFileProblem);
    // Without a country file the list window still opens and gets a null pointer in its place.
    QsoListWindow::open(this, *m_store, std::move(list), m_countryFile ? &*m_countryFile : nullptr,
                        {awardCellCaption(grid, r, c), tallies->noun});
}

// Does nothing while m_progress is set, so a second request does not open another progress window.
void AwardTableWindow::openProgress(ProgressPlace place) {
    if (m_progress != nullptr) return;
    readProgressCountryFile(countryFilePath, m_countryFile, m_countryFileProblem);
    const CountryFile* countryFile = m_countryFile ? &*m_countryFile : nullptr;
    std::vector<AwardProgress> awards = awardProgress(tally(), countryFile);
    // The awards beyond the table are counted the first time they are asked for.
    if (!m_more && m_countMore) m_more = m_countMore(tally());
    // The further awards are appended after the table's own, which keep their positions at the
    // front. With no countMore function, m_more stays unset and the progress window gets just the
    // table's awards.
    if (m_more) {
        for (AwardProgress& p : moreAwardProgress(*m_more, countryFile)) awards.push_back(std::move(p));
    }
    auto* window = new ProgressWindow(std::move(awards), m_operator, place, m_countryFileProblem);
    // Until listQsosFrom has been called there is no store, and the progress window opens without
    // one.
    if (m_store != nullptr) window->listQsosFrom(*m_store, m_selection, m_before, countryFile);
    m_progress = window;
    openInPlaceOf(this, window);
}

// Writes whole grids, heads included, over the header grids from setUpGrids. The heads are the
// same texts, so the column widths fitted there still hold. The caption replaces the plain title
// set in the constructor.
void AwardTableWindow::showSummary() {
    for (std::size_t i = 0; i < m_grids.size(); ++i) m_grids[i]->setCells(m_summary.grids[i]);
    setWindowTitle(logText(m_summary.caption));
    // Hiding the main window and showing this one is the opener's hand-over.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Comes after setFixedSize in the constructor, so the window is centred at its final size.
    centreOnScreen(this);
}

}  // namespace tallyrig
