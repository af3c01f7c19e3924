/*
 * Shows the DXCC slots of one scope in a grid, a row for each slot with its QSO, and writes the
 * list out as ADIF. m_list is the single source for the grid, the totals and the saved file, so
 * what is saved is the scope on screen. Choosing another scope counts the log again, replaces
 * m_list and redraws.
 */
#include "awards/submission_window.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "store/atomic_file.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/grid_view.h"
#include "ui/twips.h"

namespace tallyrig {

namespace {

constexpr int kWindowWidth = 9000;
constexpr int kWindowHeight = 7200;
constexpr int kRowTop = 120;
constexpr int kRowHeight = 315;
constexpr int kGridTop = 600;
// The grid ends at 600 + 6400 = 7000 twips, which leaves 200 below it in the window.
constexpr int kGridHeight = 6400;

// The order here is the order of the selector's entries: chooseScope uses the entry's index
// directly in this array, and the constructor searches it for the opening scope.
constexpr SubmissionScope kScopes[] = {SubmissionScope::Mixed,   SubmissionScope::Cw,
                                       SubmissionScope::Phone,   SubmissionScope::Digital,
                                       SubmissionScope::Sat,     SubmissionScope::Bands,
                                       SubmissionScope::FiveBand};

// Both kinds of confirmation give "LoTW, card", one gives its own name, and neither gives an empty
// cell.
std::string confirmedBy(const SubmissionQso& q) {
    return q.lotw && q.paper ? "LoTW, card" : q.lotw ? "LoTW" : q.paper ? "card" : "";
}

}  // namespace

// The store is held by reference and must outlive the window, as later counts, the grid and saving
// all read it. The selection and the starting state are copied for those counts.
SubmissionWindow::SubmissionWindow(const LogStore& store, SubmissionList first,
                                   const Selection& selection, const WalkState& before,
                                   const std::string& operatorItem,
                                   const std::string& countryFilePath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowStaysOnTopHint),
      m_store(store),
      m_selection(selection),
      m_before(before),
      m_list(std::move(first)) {
    setObjectName(QStringLiteral("FormSubmission"));
    setWindowTitle(QStringLiteral("DXCC submission list by Operator: ") + logText(operatorItem));
    setFont(appFont());
    // It names the entities only: the list goes on without it.
    if (Result<CountryFile> loaded = CountryFile::load(countryFilePath); loaded.ok())
        m_countryFile = std::move(loaded).value();
    createControls();
    layOut();
    // The position in kScopes is the selector's index, so Cw gives 1. Setting it in code does not
    // emit activated, so the list passed in is shown without being counted again.
    m_scopeSelector->setCurrentIndex(static_cast<int>(
        std::find(std::begin(kScopes), std::end(kScopes), m_list.scope) - std::begin(kScopes)));
    showList();
    centreOnScreen(this);
}

void SubmissionWindow::createControls() {
    m_scopeSelector = new QComboBox(this);
    m_scopeSelector->setObjectName(QStringLiteral("Combo1"));
    for (SubmissionScope s : kScopes) m_scopeSelector->addItem(latin1(submissionScopeName(s)));
    connect(m_scopeSelector, &QComboBox::activated, this, &SubmissionWindow::chooseScope);

    m_totalLabel = new QLabel(this);
    m_totalLabel->setObjectName(QStringLiteral("Label1"));

    m_saveButton = new QPushButton(QStringLiteral("Save as ADIF..."), this);
    m_saveButton->setObjectName(QStringLiteral("Command1"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseSaveFile(this, QStringLiteral("Save as ADIF"),
                           {QStringLiteral("ADIF file (*.adi)"), QStringLiteral("All files (*)")});
        // An empty path ends the action without writing. The result of saveAdif is not needed
        // here, because it shows its own message on failure.
        if (!path.isEmpty()) saveAdif(path);
    });

    m_slotGrid = new GridView(this);
    m_slotGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_slotGrid->keepHeaderRowInView();
}

void SubmissionWindow::layOut() {
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));
    m_scopeSelector->setGeometry(twipsToPixels(120), twipsToPixels(kRowTop), twipsToPixels(1600),
                                 twipsToPixels(kRowHeight));
    m_totalLabel->setGeometry(twipsToPixels(1840), twipsToPixels(kRowTop), twipsToPixels(4600),
                              twipsToPixels(kRowHeight));
    // The button starts at 9000 - 2020 = 6980 twips and ends at 8880, leaving the same 120 at the
    // right edge as the selector has at the left.
    m_saveButton->setGeometry(twipsToPixels(kWindowWidth - 2020), twipsToPixels(kRowTop),
                              twipsToPixels(1900), twipsToPixels(kRowHeight));
    m_slotGrid->moveTwips(0, kGridTop);
    m_slotGrid->setSizeTwips(kWindowWidth, kGridHeight);
    m_slotGrid->setRowHeightTwips(GridView::kAll, 240);
}

void SubmissionWindow::chooseScope(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kScopes)) return;
    // The selector emits activated even when the current entry is picked again; returning here
    // saves a full count of the log.
    if (m_list.scope == kScopes[index]) return;
    // The count starts from the stored state and not from the list on screen, so the scopes can be
    // chosen in any order. Without a country file it gets a null pointer.
    m_list = dxccSubmission(m_store, m_selection, m_before, kScopes[index],
                            m_countryFile ? &*m_countryFile : nullptr)
                 .tally;
    showList();
}

void SubmissionWindow::showList() {
    // The heads are row 0 of the grid text. Their order must match the values pushed below and the
    // widths in kWidths.
    GridText grid = {
        {"Column", "DXCC", "Entity", "Status", "Call", "Date", "Band", "Mode", "Confirmed", "Line"}};
    for (const SubmissionColumn& c : m_list.columns) {
        for (const SubmissionSlot& s : c.slotList) {
            const SubmissionQso& q = s.qso;
            grid.push_back({c.column, s.value, s.name, std::string(submissionStatusText(s.status)),
                            q.call, q.date, q.band, q.mode, confirmedBy(q),
                            std::to_string(m_store.allQsoLine[q.record])});
        }
    }
    m_slotGrid->setCells(grid);
    // Every column fits beside the scroll bar.
    constexpr int kWidths[] = {700, 600, 1900, 800, 1000, 950, 550, 650, 900, 600};
    // The widths add up to 8650 of the window's 9000 twips, which leaves 350 for the scroll bar
    // and frame. A new column needs a width here and room taken from the others.
    for (int c = 0; c < static_cast<int>(std::size(kWidths)); ++c)
        m_slotGrid->setColumnWidthTwips(c, kWidths[c]);
    m_totalLabel->setText(latin1(submissionTotals(m_list)));
    // One row means heads only, so there is nothing to save.
    m_saveButton->setEnabled(grid.size() > 1);
}

bool SubmissionWindow::saveAdif(const QString& path) {
    // Converts the path to the bytes the file system expects, and the string is built with its
    // length given.
    const QByteArray file = QFile::encodeName(path);
    const Status written =
        writeFileAtomically(std::string(file.constData(), static_cast<std::size_t>(file.size())),
                            submissionAdif(m_store, m_list));
    if (written.ok()) return true;
    showMessage(this, QStringLiteral("The list could not be saved."), logText(written.message()));
    return false;
}

}  // namespace tallyrig
