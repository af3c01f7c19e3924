/*
 * Shows award counts that were made beforehand: the constructor takes a finished summary, and
 * nothing here counts QSOs. The controls are made first, then placed and sized around grids of
 * empty counts, and last filled with the real figures, so each step relies on the one before.
 * Titles, grids and rules share one index, the award's number, while the lines of uncounted QSOs
 * follow a shorter list of their own. Choosing a count opens a progress window built from the same
 * summary.
 */
#include "awards/more_awards_window.h"

#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <utility>
#include <vector>

#include "awards/progress_window.h"
#include "ui/application.h"
#include "ui/grid_view.h"
#include "ui/hand_over.h"
#include "ui/twips.h"

namespace tallyrig {

namespace {

// The window in twips: WAS, WPX and WITUZ, whose sixteen columns are wide, on the left;
// VUCC and the three 5-band awards on the right.
constexpr int kMargin = 120;
constexpr int kTitleHeight = 255;
constexpr int kRowHeight = 240;
constexpr int kNoteHeight = 255;
constexpr int kGap = 180;
constexpr int kHeadWidth = 1000;      // "Confirmed"
constexpr int kCategoryWidth = 640;   // "MIXED"
constexpr int kBandWidth = 520;       // "160m"
constexpr int kVuccWidth = 560;       // "1.25m"
constexpr int kFiveBandWidth = 560;   // "80m"
constexpr int kAllBandsWidth = 820;   // "5 bands"
// Five categories and ten bands: 1000 + 3200 + 5200 + 60 = 9460 twips. The 60 is spare room beside
// the cells, as layOut leaves below them.
constexpr int kLeftWidth = kHeadWidth + 5 * kCategoryWidth + 10 * kBandWidth + 60;
constexpr int kRightLeft = kMargin + kLeftWidth + 2 * kGap;
constexpr int kRightWidth = kHeadWidth + 11 * kVuccWidth + 60;
// The right half starts at 120 + 9460 + 360 = 9940, so the window comes to 9940 + 7220 + 120 =
// 17280 twips.
constexpr int kWindowWidth = kRightLeft + kRightWidth + kMargin;

// Each half is stacked in the order of its list. An award left out of both would still get its
// controls, but layOut would never place them.
constexpr std::array<MoreAward, 3> kLeft = {MoreAward::Was, MoreAward::Wpx, MoreAward::Wituz};
constexpr std::array<MoreAward, 4> kRight = {MoreAward::Vucc, MoreAward::FiveBandDxcc,
                                             MoreAward::FiveBandWaz, MoreAward::FiveBandWas};

/// The awards with a line of QSOs they could not count, in the order of m_lines.
constexpr std::array<MoreAward, 3> kLined = {MoreAward::Was, MoreAward::Vucc, MoreAward::Wpx};

constexpr std::size_t index(MoreAward a) {
    return static_cast<std::size_t>(a);
}

// The width in twips of one count column, numbered from 0 without the row heads. The 5-band awards
// hold their bands in 0 to 4 and "5 bands" in 5. The default case is WAS, WPX and WITUZ, whose
// categories come before their bands.
int columnWidth(MoreAward award, std::size_t column) {
    switch (award) {
        case MoreAward::Vucc:
            return kVuccWidth;
        case MoreAward::FiveBandDxcc:
        case MoreAward::FiveBandWaz:
        case MoreAward::FiveBandWas:
            return column == 5 ? kAllBandsWidth : kFiveBandWidth;
        default:
            return column < static_cast<std::size_t>(AwardCategory::kCount) ? kCategoryWidth
                                                                            : kBandWidth;
    }
}

// Counts the column heads as a row: heads, Worked, Confirmed and Granted make 4, "To go" makes 5.
// layOut reserves height from this, so it has to agree with the rows moreAwardGrid gives.
int rowsOf(MoreAward award) {
    return award == MoreAward::Vucc ? 5 : 4;
}

QLabel* makeLabel(QWidget* parent, int number, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Label%1").arg(number));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

}  // namespace

// selection is read just for its operator, which openProgress hands on. summary is moved from, so
// the body reads m_summary instead.
MoreAwardsWindow::MoreAwardsWindow(MoreAwardsSummary summary, const Selection& selection,
                                   QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_summary(std::move(summary)),
      m_operator(selection.operatorItem()) {
    setObjectName(QStringLiteral("FormMoreAwards"));
    setFont(appFont());
    // createControls makes its widgets children of the central widget, so it has to exist by then.
    setCentralWidget(new QWidget(this));
    createControls();
    layOut();
    showCounts();
    setWindowTitle(logText(m_summary.caption));
    // Changing a flag hides a window that is already on screen, so this belongs here, before it is
    // shown.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    centreOnScreen(this);
}

void MoreAwardsWindow::createControls() {
    QWidget* area = centralWidget();
    for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
        const auto award = static_cast<MoreAward>(a);
        m_titles[a] = makeLabel(area, static_cast<int>(a) + 1, Qt::red);
        m_titles[a]->setText(latin1(moreAwardName(award)));

        auto* grid = new GridView(area);
        grid->setObjectName(QStringLiteral("MSFlexGrid%1").arg(a + 1));
        // award is captured by value, as the loop's variable is gone when a cell is chosen. The
        // grid's column 0 holds the row heads, so grid column 1 is the award's column 0.
        connect(grid, &GridView::cellChosen, this, [this, award](int row, int column) {
            // Worked, Confirmed and Granted lead to their column; heads and "To go" nowhere.
            if (row < 1 || row > 3 || column < 1) return;
            openProgress(award, static_cast<std::size_t>(column - 1));
        });
        m_grids[a] = grid;

        m_rules[a] = makeLabel(area, static_cast<int>(kMoreAwardCount + a) + 1, Qt::blue);
        m_rules[a]->setFont(appFont(8.25));
        m_rules[a]->setText(latin1(moreAwardRule(award)));
    }
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        m_lines[i] = makeLabel(area, static_cast<int>(2 * kMoreAwardCount + i) + 1, Qt::black);
    }
}

void MoreAwardsWindow::layOut() {
    int height = 0;
    // Stacks one half from the top margin down: title, grid, line if there is one, rule, gap. The
    // taller half sets the window's height: the right one reaches 7455 twips, the left one 5760.
    auto place = [&](const auto& column, int left, int width) {
        int top = kMargin;
        for (MoreAward award : column) {
            const std::size_t a = index(award);
            m_titles[a]->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                                     twipsToPixels(kTitleHeight));
            top += kTitleHeight;
            GridView* grid = m_grids[a];
            // An empty count gives the grid its cells, so that there are columns to set widths on
            // and something to measure.
            grid->setCells(moreAwardGrid(award, MoreAwardCount{}));
            grid->setRowHeightTwips(GridView::kAll, kRowHeight);
            grid->setColumnAlignment(GridView::kAll, Qt::AlignCenter);
            grid->setColumnWidthTwips(0, kHeadWidth);
            const std::size_t columns = moreAwardColumns(award).size();
            for (std::size_t c = 0; c < columns; ++c) {
                grid->setColumnWidthTwips(static_cast<int>(c) + 1, columnWidth(award, c));
            }
            grid->moveTwips(left, top);
            // As big as its cells and frame, no more: each column is rounded to pixels on
            // its own, so the grid is grown from nothing to fit them.
            grid->resize(0, 0);
            grid->growToShowEveryCell();
            // What follows is placed by the nominal height, 4 * 240 + 60 = 1020 twips or 1260 for
            // VUCC, not by the pixels the grid grew to.
            top += rowsOf(award) * kRowHeight + 60;
            // The position found in kLined is also the index into m_lines. An award without a line
            // reserves no room for one, so its rule moves up to the grid.
            if (const auto* lined = std::find(kLined.begin(), kLined.end(), award);
                lined != kLined.end()) {
                QLabel* line = m_lines[static_cast<std::size_t>(lined - kLined.begin())];
                line->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                                  twipsToPixels(kNoteHeight));
                top += kNoteHeight;
            }
            m_rules[a]->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                                    twipsToPixels(kNoteHeight));
            top += kNoteHeight + kGap;
        }
        height = std::max(height, top);
    };
    place(kLeft, kMargin, kLeftWidth);
    place(kRight, kRightLeft, kRightWidth);
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(height));
}

// Has to run after layOut, which would otherwise overwrite the figures with its empty counts.
void MoreAwardsWindow::showCounts() {
    for (std::size_t a = 0; a < kMoreAwardCount; ++a) {
        const auto award = static_cast<MoreAward>(a);
        m_grids[a]->setCells(moreAwardGrid(award, tally()[award]));
    }
    for (std::size_t i = 0; i < kLined.size(); ++i) {
        m_lines[i]->setText(latin1(moreAwardLine(kLined[i], tally()[kLined[i]])));
    }
}

void MoreAwardsWindow::openProgress(MoreAward award, std::size_t column) {
    // One progress window at a time. m_progress is a QPointer and turns null by itself when the
    // window is deleted, after which a new choice opens another.
    if (m_progress != nullptr) return;
    readProgressCountryFile(countryFilePath, m_countryFile, m_countryFileProblem);
    // A missing country file does not stop the window: the progress is then built with a null
    // pointer, and m_countryFileProblem goes along to tell why.
    const CountryFile* countryFile = m_countryFile ? &*m_countryFile : nullptr;
    std::vector<AwardProgress> all = awardProgress(m_summary.awards, countryFile);
    // The award table's own progress comes first and these awards are appended, so the window
    // receives one list and ProgressPlace says where in it to start.
    for (AwardProgress& p : moreAwardProgress(tally(), countryFile)) all.push_back(std::move(p));
    auto* window = new ProgressWindow(std::move(all), m_operator,
                                      ProgressPlace{progressAwardOf(award), column},
                                      m_countryFileProblem);
    m_progress = window;
    openInPlaceOf(this, window);
}

}  // namespace tallyrig
