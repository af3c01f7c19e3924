/*
 * Tells, while a call is typed, what a QSO with that station would bring to each award and which
 * logged QSOs already stand behind it. A change of call, band or mode runs refresh, which drops
 * the last answer, checks the call against the counts handed to the constructor and rewrites the
 * whole grid. The check needs a country file, loaded once when the window is made; without it the
 * call field is disabled and the grid shows its heads alone.
 */
#include "awards/needed_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "awards/award_summary.h"
#include "awards/dxcc_submission.h"
#include "base/message_text.h"
#include "ui/application.h"
#include "ui/grid_view.h"
#include "ui/twips.h"

namespace tallyrig {

namespace {

// All in twips. The grid ends at 1320 + 5600 = 6920 and the country file's label runs from 6980 to
// 7380, so a taller grid needs a taller window.
constexpr int kWindowWidth = 9000;
constexpr int kWindowHeight = 7400;
constexpr int kRowTop = 120;
constexpr int kRowHeight = 315;
constexpr int kGridTop = 1320;
constexpr int kGridHeight = 5600;

constexpr const char* kAnyBand = "any band";
constexpr const char* kAnyMode = "any mode";

// Works on a copy of the label's palette and changes the text colour alone, so its other colours
// stay.
void paint(QLabel* label, Qt::GlobalColor colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

}  // namespace

NeededWindow::NeededWindow(const LogStore& store, NeededCount counted,
                           const std::string& operatorItem, const std::string& countryFilePath,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowStaysOnTopHint),
      m_store(store),
      m_counted(std::move(counted)) {
    setObjectName(QStringLiteral("FormNeeded"));
    setWindowTitle(QStringLiteral("Needed check by Operator: ") + logText(operatorItem));
    setFont(appFont());
    createControls();
    layOut();
    // Comes after createControls because both outcomes write to its widgets.
    Result<CountryFile> loaded = CountryFile::load(countryFilePath);
    if (loaded.ok()) m_countryFile = std::move(loaded).value();
    if (m_countryFile) {
        // The check is given the address of m_counted.more, a member of this window, so m_counted
        // has to stay in place while m_check is in use. When loading fails m_check stays empty,
        // and refresh tests for that.
        m_check.emplace(m_counted.awards, *m_countryFile, &m_counted.more);
        m_countryFileLabel->setText(QStringLiteral("Country file: ") +
                                    logText(countryFileText(*m_countryFile)));
    } else {
        m_countryFileLabel->setText(
            QStringLiteral("No country file: ") + logText(loaded.status().message()) +
            QStringLiteral(". Use File > Use country file... to give one."));
        paint(m_countryFileLabel, Qt::red);
        // The two selectors stay enabled, but without a check their changes just show the heads
        // again.
        m_callEdit->setEnabled(false);
    }
    // Puts the heads in the grid before anything is typed.
    refresh();
    centreOnScreen(this);
}

void NeededWindow::createControls() {
    m_callEdit = new QLineEdit(this);
    m_callEdit->setObjectName(QStringLiteral("Text1"));
    m_callEdit->setPlaceholderText(QStringLiteral("Callsign"));
    connect(m_callEdit, &QLineEdit::textChanged, this, &NeededWindow::refresh);

    m_bandSelector = new QComboBox(this);
    m_bandSelector->setObjectName(QStringLiteral("Combo1"));
    m_bandSelector->addItem(QString::fromLatin1(kAnyBand));
    for (const char* band : kAwardBandHeads) m_bandSelector->addItem(QString::fromLatin1(band));
    // Connected after the entries are added: the first entry moves the index from -1 to 0, and
    // that signal would run refresh while the labels and the grid do not exist yet.
    connect(m_bandSelector, &QComboBox::currentIndexChanged, this, &NeededWindow::refresh);

    m_modeSelector = new QComboBox(this);
    m_modeSelector->setObjectName(QStringLiteral("Combo2"));
    m_modeSelector->addItem(QString::fromLatin1(kAnyMode));
    // The order matters: refresh turns an entry's position back into a QsoModeGroup by its number.
    for (QsoModeGroup g :
         {QsoModeGroup::Cw, QsoModeGroup::Phone, QsoModeGroup::Digital, QsoModeGroup::Sat}) {
        m_modeSelector->addItem(latin1(modeGroupName(g)));
    }
    connect(m_modeSelector, &QComboBox::currentIndexChanged, this, &NeededWindow::refresh);

    m_hintLabel = new QLabel(this);
    m_hintLabel->setObjectName(QStringLiteral("Label1"));
    paint(m_hintLabel, Qt::red);

    m_entityLabel = new QLabel(this);
    m_entityLabel->setObjectName(QStringLiteral("Label2"));
    paint(m_entityLabel, Qt::blue);

    m_countryFileLabel = new QLabel(this);
    m_countryFileLabel->setObjectName(QStringLiteral("Label3"));
    m_countryFileLabel->setWordWrap(true);

    m_answerGrid = new GridView(this);
    m_answerGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
}

void NeededWindow::layOut() {
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));
    m_callEdit->setGeometry(twipsToPixels(120), twipsToPixels(kRowTop), twipsToPixels(2600),
                            twipsToPixels(kRowHeight));
    m_bandSelector->setGeometry(twipsToPixels(2840), twipsToPixels(kRowTop), twipsToPixels(1700),
                                twipsToPixels(kRowHeight));
    m_modeSelector->setGeometry(twipsToPixels(4660), twipsToPixels(kRowTop), twipsToPixels(1900),
                                twipsToPixels(kRowHeight));
    // The hint runs from 120 + 315 + 60 = 495 to 750 and the entity from 870 to 1125, both clear
    // of the grid at 1320.
    m_hintLabel->setGeometry(twipsToPixels(120), twipsToPixels(kRowTop + kRowHeight + 60),
                             twipsToPixels(kWindowWidth - 240), twipsToPixels(255));
    m_entityLabel->setGeometry(twipsToPixels(120), twipsToPixels(kRowTop + 2 * kRowHeight + 120),
                               twipsToPixels(kWindowWidth - 240), twipsToPixels(255));
    m_answerGrid->moveTwips(0, kGridTop);
    m_answerGrid->setSizeTwips(kWindowWidth, kGridHeight);
    m_answerGrid->setRowHeightTwips(GridView::kAll, 240);
    m_countryFileLabel->setGeometry(twipsToPixels(120), twipsToPixels(kGridTop + kGridHeight + 60),
                                    twipsToPixels(kWindowWidth - 240), twipsToPixels(400));
}

// Looks up the records behind item in the index that came with the counts. The values come from
// the current m_answer, so item has to belong to that answer; with no answer the list is empty.
std::vector<std::uint32_t> NeededWindow::qsosBehind(const NeededItem& item) const {
    return m_answer ? m_counted.behind.records(item.tally, neededValues(*m_answer, item))
                    : std::vector<std::uint32_t>();
}

void NeededWindow::refresh() {
    // Dropped first, so that an empty or faulty call does not leave the previous station's QSOs
    // within reach of qsosBehind.
    m_answer.reset();
    GridText grid = {{"Award", "Column", "A QSO brings", "QSOs behind it"}};
    const std::string call = m_callEdit->text().trimmed().toStdString();
    // An empty field is no mistake and gets no hint. A faulty call shows its problem and is not
    // checked.
    const std::string problem = call.empty() ? std::string() : callsignProblem(call);
    m_hintLabel->setText(logText(problem));
    m_entityLabel->clear();
    if (m_check && !call.empty() && problem.empty()) {
        // Entry 0 is "any band" and is passed on as an empty string.
        const std::string band =
            m_bandSelector->currentIndex() > 0 ? m_bandSelector->currentText().toStdString() : "";
        std::optional<QsoModeGroup> mode;
        // Entry 0, "any mode", leaves mode without a value. The others are one ahead of the
        // enumerators because of it: entry 3, the digital modes, becomes value 2.
        if (m_modeSelector->currentIndex() > 0)
            mode = static_cast<QsoModeGroup>(m_modeSelector->currentIndex() - 1);
        m_answer = m_check->check(call, band, mode);
        // front() requires at least one line from neededLines.
        m_entityLabel->setText(logText(neededLines(*m_answer).front()));
        for (const NeededItem& item : m_answer->needed) {
            std::string behind;
            // QSOs are listed where a confirmation is still to come. For another status, or an
            // item marked beside, the last cell stays empty.
            if (item.status == NeededStatus::WorkedNotConfirmed && !item.beside) {
                for (std::uint32_t r : qsosBehind(item)) {
                    const SubmissionQso q = recordQso(m_store, r);
                    // Entries are joined by commas, each a call and its date; a QSO without a date
                    // gives its call with no space after it.
                    behind += (behind.empty() ? "" : ", ") + q.call +
                              (q.date.empty() ? "" : " " + q.date);
                }
            }
            grid.push_back(
                {item.award, item.column, std::string(neededStatusText(item.status)), behind});
        }
    }
    m_answerGrid->setCells(grid);
    // Widths name columns that exist only once the cells are there.
    m_answerGrid->setColumnWidthTwips(0, 1700);
    // The four widths add up to 1700 + 900 + 1900 + 4150 = 8650 of the grid's 9000 twips, with the
    // most room for the list of QSOs.
    m_answerGrid->setColumnWidthTwips(1, 900);
    m_answerGrid->setColumnWidthTwips(2, 1900);
    m_answerGrid->setColumnWidthTwips(3, 4150);
}

}  // namespace tallyrig
