/*
 * Tests the continent summary window in the running program: its fixed layout, the counts it shows
 * and how it trades places with the main window and the chart. A test writes a log, points the
 * settings at it, starts the program and opens the summary from the main window's menu. While the
 * summary is open the main window is hidden, and while the chart is open the summary is hidden
 * too. Closing a window brings back the one it came from; closing the main window or choosing Exit
 * must take down whatever is still open.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "continents/continent_chart_window.h"
#include "continents/continent_window.h"
#include "gui_test.h"
#include "ui/twips.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

// Of the ten records seven are counted: QA1 to QA4 for operator QA1, QA5 to QA7 for operator QB2.
// The last three would add to QB2 if one of the conditions for counting were dropped.
const QByteArray kLog =
    "hdr<EOH>\n"
    "<CALL:3>QA1<DXCC:3>291<CONT:2>NA<BAND:3>20m<OPERATOR:3>QA1\n"
    "<CALL:3>QA2<DXCC:3>291<CONT:2>NA<BAND:3>20m<OPERATOR:3>QA1\n"
    "<CALL:3>QA3<DXCC:3>291<CONT:2>EU<BAND:2>6m<OPERATOR:3>QA1\n"
    // No operator field: counts for QA1, the operator before it.
    "<CALL:3>QA4<DXCC:3>291<CONT:2>AF<BAND:4>160m\n"
    "<CALL:3>QA5<DXCC:3>291<CONT:2>EU<BAND:3>SAT<OPERATOR:3>QB2\n"
    // 60m and 20M (capital M) are other bands.
    "<CALL:3>QA6<DXCC:3>291<CONT:2>SA<BAND:3>60m<OPERATOR:3>QB2\n"
    "<CALL:3>QA7<DXCC:3>291<CONT:2>SA<BAND:3>20M<OPERATOR:3>QB2\n"
    // In no counter: no continent, a lower-case one, no entity.
    "<CALL:3>QA8<DXCC:3>291<BAND:3>20m<OPERATOR:3>QB2\n"
    "<CALL:3>QA9<DXCC:3>291<CONT:2>eu<BAND:3>20m<OPERATOR:3>QB2\n"
    "<CALL:3>QB1<CONT:2>EU<BAND:3>20m<OPERATOR:3>QB2\n";

const QStringList kBandHeadings = {"6m",  "10m", "12m",  "15m",       "17m",   "20m",  "30m",
                                   "40m", "80m", "160m", "Satellite", "Band+", "Total"};

/// The grid as the continent window writes it; counts holds {row, column, count} for
/// every cell that is not 0 (rows 1 to 12, columns 1 to 7 for AF to SA).
QList<QStringList> grid(std::initializer_list<std::tuple<int, int, int>> counts) {
    // Starts with the heading row; the loop below adds one row of zeros for each of the 13
    // headings, which makes 14 rows of 8 cells. Only then are the given counts written over the
    // zeros.
    QList<QStringList> rows{{"(QSOs)", "AF", "AN", "AS", "EU", "NA", "OC", "SA"}};
    for (const QString& heading : kBandHeadings)
        rows << (QStringList{heading} + QStringList(7, "0"));
    for (const auto& [row, column, n] : counts) rows[row][column] = QString::number(n);
    // The totals are worked out from rows 1 to 12, so a test lists only the counters. Satellite
    // and Band+ are part of the sum: EU with 1 on 6m and 1 by satellite gives 2.
    for (int c = 1; c <= 7; ++c) {
        int total = 0;
        for (int r = 1; r <= 12; ++r) total += rows[r][c].toInt();
        rows[13][c] = QString::number(total);
    }
    return rows;
}

// Grid columns, which start at 1 because column 0 holds the headings. The tally counts continents
// from 0, so an index into it needs kEU - 1 and the like.
constexpr int kAF = 1, kEU = 4, kNA = 5, kSA = 7;

/// A settings file whose log path is empty, as a cancelled first "Open Logbook ADIF"
/// leaves it.
void writeEmptyLogPath(const AppFixture& app) {
    QFile settings(QString::fromStdString(app.settingsPath()));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[User]\r\nFileName=\r\nFileTitle=\r\n");
}

}  // namespace

// Every test gets its own program fixture from init(), and cleanup() destroys it along with its
// settings, so the order of the tests does not matter.
class ContinentWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void layoutFollowsTheForm();
    void gridShowsTheCountForAll();
    void gridFollowsTheChosenOperator();
    void opensWithoutLogShowingZeros();
    void closingBringsTheMainWindowBack();
    void chartTakesItsPlaceUntilClosed();
    void mainWindowClosesSummaryAndChart();
    void exitClosesTheSummary();

private:
    // The cast gives null both when no Form2 came up and when it is of another class. Callers
    // check the result before they use it.
    ContinentWindow* openSummary() {
        m_app->find<QAction>("mnuContinent")->trigger();
        return qobject_cast<ContinentWindow*>(topLevel("Form2"));
    }
    static GridView* gridOf(QWidget* form) {
        return form->findChild<GridView*>(QStringLiteral("MSFlexGrid1"));
    }

    std::unique_ptr<AppFixture> m_app;
};

void ContinentWindowTest::layoutFollowsTheForm() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    m_app->start();
    ContinentWindow* form = openSummary();
    QVERIFY(form != nullptr);
    // Scroll bars and geometry are settled only once the window is really shown, so the layout
    // checks have to wait for this.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The helper returns an empty text when the window is as wanted, and otherwise a description
    // that QVERIFY2 prints.
    const QString problem = fixedTopWindowProblem(*form, 7300, 4600);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    GridView* g = gridOf(form);
    // Fourteen rows are the heading, ten bands, satellite, other band and total; eight columns are
    // the heading and seven continents.
    QCOMPARE(g->rowCount(), 14);
    QCOMPARE(g->columnCount(), 8);
    QCOMPARE(g->pos(), QPoint(0, 0));
    QCOMPARE(g->columnWidth(7), twipsToPixels(900));
    QCOMPARE(g->rowHeight(13), twipsToPixels(240));
    QCOMPARE(g->item(13, 0)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(g->item(5, 4)->textAlignment(), int(Qt::AlignCenter));
    // Every cell shows whole, without scroll bars, and the grid stays clear of the note.
    QVERIFY(!g->horizontalScrollBar()->isVisible());
    QVERIFY(!g->verticalScrollBar()->isVisible());
    // Cell (13, 7) is the bottom right one. If it lies wholly inside the viewport of an unscrolled
    // grid, the cells above and to the left of it do as well.
    QVERIFY(g->viewport()->rect().contains(g->visualRect(g->model()->index(13, 7))));

    auto* note = form->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(note != nullptr);
    QCOMPARE(note->text(), QStringLiteral("Band+: Other Band except 6m to 160m"));
    QCOMPARE(note->geometry(), QRect(twipsToPixels(240), twipsToPixels(3500), twipsToPixels(7000),
                                     twipsToPixels(615)));
    QCOMPARE(note->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(note->alignment().testFlag(Qt::AlignHCenter));
    QVERIFY(g->geometry().bottom() < note->y());
    // The note has to fit its label in width and, below, the window in height, with the font
    // actually in use; otherwise part of the text would be cut off.
    QVERIFY(note->fontMetrics().horizontalAdvance(note->text()) <= note->width());
    QVERIFY(note->y() + note->fontMetrics().height() <= form->centralWidget()->height());

    // "Chart" sits on the menu bar itself.
    const QList<QAction*> bar = form->menuBar()->actions();
    QCOMPARE(bar.size(), 1);
    QCOMPARE(bar[0]->objectName(), QStringLiteral("mnuChat"));
    QCOMPARE(bar[0]->text(), QStringLiteral("Chart"));
    // No submenu hangs on the action, so one click on the menu bar opens the chart.
    QVERIFY(bar[0]->menu() == nullptr);
}

void ContinentWindowTest::gridShowsTheCountForAll() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    MainWindow& w = m_app->start();
    ContinentWindow* form = openSummary();
    QVERIFY(form != nullptr);
    QVERIFY(!w.isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Continent summary by Operator: All"));
    // The entries are grid row, column and count. {12, kSA, 2} holds the 60m and the 20M record;
    // {10, kAF, 1} is the record without an operator, which counts here because all operators are
    // selected.
    QCOMPARE(cells(gridOf(form)), grid({{6, kNA, 2},
                                        {1, kEU, 1},
                                        {10, kAF, 1},
                                        {11, kEU, 1},  // satellite, in no band row
                                        {12, kSA, 2}}));
    // The same number in both index systems: grid row 6 is slot 5, since row 0 holds the headings,
    // and column kNA is continent 4.
    QCOMPARE(form->tally.counts[kNA - 1][5], 2);  // 20m
    // One contact on 6m and one by satellite: the total covers slots that are in no band row.
    QCOMPARE(form->tally.totals[kEU - 1], 2);
}

void ContinentWindowTest::gridFollowsTheChosenOperator() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    m_app->start();
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "QA1"));
    ContinentWindow* form = openSummary();
    QVERIFY(form != nullptr);
    QCOMPARE(form->windowTitle(), QStringLiteral("Continent summary by Operator: QA1"));
    // The 160m contact from AF has no operator field and is here only because QA1 is carried over
    // from the record before.
    QCOMPARE(cells(gridOf(form)), grid({{6, kNA, 2}, {1, kEU, 1}, {10, kAF, 1}}));
    // The summary is closed before another operator is chosen: the combo box is in the main
    // window, which is hidden until then. The next summary is a new window with its own count.
    form->close();

    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "QB2"));
    form = openSummary();
    QVERIFY(form != nullptr);
    QCOMPARE(form->windowTitle(), QStringLiteral("Continent summary by Operator: QB2"));
    // QB2 has six records, but the three without a valid continent or entity are left out.
    QCOMPARE(cells(gridOf(form)), grid({{11, kEU, 1}, {12, kSA, 2}}));
}

void ContinentWindowTest::opensWithoutLogShowingZeros() {
    // No settings file (a path that names no file), then an empty path: opened alike.
    for (int round = 0; round < 2; ++round) {
        // The reset has to come first. Assigning the new fixture directly would build it before
        // the old one is destroyed, and the old one would then take away the hook the new one had
        // just set.
        m_app.reset();  // the old fixture takes its message hook along
        m_app = std::make_unique<AppFixture>();
        if (round == 1) writeEmptyLogPath(*m_app);
        MainWindow& w = m_app->start();
        QCOMPARE(m_app->messages.size(), 1);  // the log was not found
        ContinentWindow* form = openSummary();
        QVERIFY(form != nullptr);
        QVERIFY(!w.isVisible());
        // With no counts given, grid({}) is zeros under the headings, totals included: the summary
        // opens even though no log could be read.
        QCOMPARE(cells(gridOf(form)), grid({}));
    }
}

void ContinentWindowTest::closingBringsTheMainWindowBack() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    MainWindow& w = m_app->start();
    // Qt emits this signal when the last visible window closes, and by default the application
    // then quits. In the change from one window to the next there must be no moment that counts as
    // such, so the spy has to stay empty.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    for (int round = 0; round < 2; ++round) {  // opened and counted anew each time
        // QPointer turns null when the window is destroyed, which lets the test tell a deleted
        // window from one that is merely hidden.
        QPointer<ContinentWindow> form = openSummary();
        QVERIFY(form != nullptr);
        QVERIFY(!w.isVisible());
        QCOMPARE(gridOf(form)->cellText(6, kNA), QStringLiteral("2"));
        // The close is run through the program's event loop, and right after it the summary must
        // be gone and the main window visible again.
        runProgramLoop([form] { form->close(); });
        QVERIFY(form == nullptr);
        QVERIFY(w.isVisible());
    }
    QCOMPARE(lastClosed.size(), 0);
}

void ContinentWindowTest::chartTakesItsPlaceUntilClosed() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    MainWindow& w = m_app->start();
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QPointer<ContinentWindow> form = openSummary();
    QVERIFY(form != nullptr);
    // Kept for comparison after each return from the chart: the hidden summary has to come back
    // with the same cells.
    const QList<QStringList> counted = cells(gridOf(form));
    for (int round = 0; round < 2; ++round) {  // loaded anew each time
        form->findChild<QAction*>(QStringLiteral("mnuChat"))->trigger();
        QPointer<QWidget> chart = topLevel("Form4");
        QVERIFY(chart != nullptr);
        // The summary keeps a pointer to its open chart, and it has to be the very window found on
        // screen.
        QCOMPARE(form->chart(), chart.data());
        QVERIFY(!form->isVisible());
        QVERIFY(!w.isVisible());

        runProgramLoop([chart] { chart->close(); });
        QVERIFY(chart == nullptr);
        // Unlike the chart, the summary has to survive: it was only hidden, and the same object is
        // shown again.
        QVERIFY(form != nullptr);
        QVERIFY(form->isVisible());
        // The window must still stay on top after it has been hidden and shown again.
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(cells(gridOf(form)), counted);  // not counted again
        // Closing the chart goes back one step only; the main window stays hidden until the
        // summary is closed as well.
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(lastClosed.size(), 0);
}

void ContinentWindowTest::mainWindowClosesSummaryAndChart() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    MainWindow& w = m_app->start();
    QPointer<ContinentWindow> form = openSummary();
    QVERIFY(form != nullptr);
    form->openChart();
    QPointer<QWidget> chart = form->chart();
    QVERIFY(chart != nullptr);
    // The main window is hidden at this point, behind summary and chart, yet closing it must still
    // end both.
    w.close();
    // QTRY_VERIFY keeps processing events while it waits, as the summary may be deleted a little
    // later. The chart is then checked without waiting: it has to be gone by the time the summary
    // is.
    QTRY_VERIFY(form == nullptr);
    QVERIFY(chart == nullptr);
    QVERIFY(!w.isVisible());
}

void ContinentWindowTest::exitClosesTheSummary() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", kLog));
    m_app->start();
    QPointer<ContinentWindow> form = openSummary();
    QVERIFY(form != nullptr);
    // Exit is taken from the main window's menu, as its last command.
    m_app->find<QAction>("mnuExit")->trigger();
    // Waits for the same reason as above: the summary need not be destroyed yet when the Exit
    // action returns.
    QTRY_VERIFY(form == nullptr);
}

QTEST_MAIN(ContinentWindowTest)
#include "tst_continent_window.moc"
