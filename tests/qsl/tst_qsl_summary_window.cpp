/*
 * Drives the QSL summary window through the running application: a test writes a log or settings
 * file, starts the main window, triggers the menu action and reads the cells of the form that
 * opens. The log comes from one generator with fixed counts, so each expected percentage can be
 * worked out by hand. Anything the application reads at startup has to be on disk before start()
 * is called. Opening the summary hides the main window and closing it brings that window back, so
 * tests that open it more than once wait for the old form to be gone first.
 */
#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "gui_test.h"
#include "ui/twips.h"
#include "qsl/qsl_summary_window.h"

using namespace tallyrig;
using namespace tallyrig::test;

namespace {

/// records QSOs, the first half by Q1ABC and the rest by QB2. Q1ABC sent 40 paper QSLs
/// and got 30 back; QB2 sent 4 to LoTW, got 5 confirmed there and 3 by eQSL.
QByteArray qslLog(int records) {
    QByteArray log = "hdr<EOH>\n";
    for (int i = 0; i < records; ++i) {
        const int half = records / 2;
        QByteArray line = field("CALL", "QA" + QByteArray::number(i)) + "<DXCC:3>291" +
                          field("OPERATOR", i < half ? "Q1ABC" : "QB2");
        // These bounds are fixed and do not scale with records. With 200 records, half is 100 and
        // the 40 paper QSLs all fall to Q1ABC; below 80 records some of them would spill into
        // QB2's half.
        if (i < 40) line += "<QSL_SENT:1>Y";
        if (i < 30) line += "<QSL_RCVD:1>Y";
        if (i >= half && i < half + 4) line += "<LOTW_QSL_SENT:1>Y";
        if (i >= half && i < half + 5) line += "<LOTW_QSL_RCVD:1>Y";
        // With 200 records these are 110 to 112, clear of the LoTW records 100 to 104, so no
        // record carries both kinds.
        if (i >= half + 10 && i < half + 13) line += "<eQSL_QSL_RCVD:1>Y";
        log += line + "\n";
    }
    return log;
}

const QStringList kHeader = {"-", "Snt", "Rcvd", "Rcvd/Snt", "Snt/QSOs"};

/// A settings file whose log path is empty, as a cancelled first "Open Logbook ADIF"
/// leaves it.
void writeEmptyLogPath(const AppFixture& app) {
    // Call it before start(). The FileName key is there but empty, which is a different case from
    // having no settings file at all, as in missingLogShowsZeros().
    QFile settings(QString::fromStdString(app.settingsPath()));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[User]\r\nFileName=\r\nFileTitle=\r\n");
}

}  // namespace

class QslSummaryWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test slot, so each test gets its own
    // fixture.
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void layoutFollowsTheForm();
    void gridShowsCountsAndRatiosForAll();
    void operatorCountsDivideByEveryQso();
    void emptyLogPathDoesNothing();
    void missingLogShowsZeros();
    void progressBarFollowsTheWalkForAll();
    void closingBringsTheMainWindowBack();

private:
    // The form is looked up as soon as trigger() returns, so the action's handler must have opened
    // it by then. The result is nullptr when no such form is open, which emptyLogPathDoesNothing()
    // relies on.
    QWidget* openSummary() {
        m_app->find<QAction>("mnuQSLReceived")->trigger();
        return topLevel("Form8");
    }
    static GridView* gridOf(QWidget* form) {
        return form->findChild<GridView*>(QStringLiteral("MSFlexGrid1"));
    }

    std::unique_ptr<AppFixture> m_app;
};

void QslSummaryWindowTest::layoutFollowsTheForm() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", qslLog(200)));
    m_app->start();
    QWidget* form = openSummary();
    QVERIFY(form != nullptr);
    // Positions and scroll bar visibility are settled only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The helper returns what is wrong as text, empty if nothing is, so a failure says which
    // property was off.
    const QString problem = fixedTopWindowProblem(*form, 5600, 1400);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    GridView* g = gridOf(form);
    QCOMPARE(g->rowCount(), 4);
    QCOMPARE(g->columnCount(), 5);
    QCOMPARE(g->pos(), QPoint(0, 0));
    QCOMPARE(g->columnWidth(4), twipsToPixels(1100));
    QCOMPARE(g->rowHeight(3), twipsToPixels(240));
    QCOMPARE(g->item(2, 3)->textAlignment(), int(Qt::AlignCenter));
    QVERIFY(!g->horizontalScrollBar()->isVisible());
    QVERIFY(!g->verticalScrollBar()->isVisible());
    // Index (3, 4) is the bottom right cell. If it lies inside the viewport while the grid needs
    // no scroll bars, the whole table can be seen.
    QVERIFY(g->viewport()->rect().contains(g->visualRect(g->model()->index(3, 4))));
    QVERIFY(form->rect().contains(g->geometry()));
}

void QslSummaryWindowTest::gridShowsCountsAndRatiosForAll() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", qslLog(200)));
    MainWindow& w = m_app->start();
    QWidget* form = openSummary();
    QVERIFY(form != nullptr);
    QVERIFY(!w.isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("QSL summary by Operator: All"));
    // Worked from 200 QSOs: 30 of 40 is 75%, 40 of 200 is 20%, 5 of 4 is 125% and 4 of 200 is 2%.
    const QList<QStringList> expected = {
        kHeader,
        {"QSL", "40", "30", "75%", "20%"},
        {"LoTW", "4", "5", "125%", "2%"},  // more received than sent
        {"eQSL", "0", "3", "---", "%"},    // none sent; 0 % shows "%" alone
    };
    QCOMPARE(cells(gridOf(form)), expected);
    QCOMPARE(qobject_cast<QslSummaryWindow*>(form)->tally.lotwRcvd, 5);
}

void QslSummaryWindowTest::operatorCountsDivideByEveryQso() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", qslLog(200)));
    m_app->start();
    struct Case {
        const char* op;
        QList<QStringList> grid;
    };
    // Each operator has 100 of the 200 QSOs, but the last column still divides by 200: Q1ABC's 40
    // sent give 20%, not 40%, and QB2's 4 give 2%, not 4%.
    const Case cases[] = {
        {"Q1ABC",
         {kHeader,
          {"QSL", "40", "30", "75%", "20%"},
          {"LoTW", "0", "0", "---", "%"},
          {"eQSL", "0", "0", "---", "%"}}},
        {"QB2",
         {kHeader,
          {"QSL", "0", "0", "---", "%"},
          {"LoTW", "4", "5", "125%", "2%"},
          {"eQSL", "0", "3", "---", "%"}}},
    };
    for (const Case& c : cases) {
        QVERIFY(choose(m_app->find<QComboBox>("Combo1"), c.op));
        // QPointer turns null when the form is deleted. The wait at the end of the round needs
        // that, or the next openSummary() could find the old form under the same name.
        QPointer<QWidget> form = openSummary();
        QVERIFY2(form != nullptr, c.op);
        QCOMPARE(form->windowTitle(), "QSL summary by Operator: " + QString::fromLatin1(c.op));
        QCOMPARE(cells(gridOf(form)), c.grid);
        form->close();
        QTRY_VERIFY(form == nullptr);
    }
}

void QslSummaryWindowTest::emptyLogPathDoesNothing() {
    writeEmptyLogPath(*m_app);
    MainWindow& w = m_app->start();
    // The action stays enabled; it is the handler that does nothing, so no form opens and the main
    // window is not hidden.
    QVERIFY(m_app->find<QAction>("mnuQSLReceived")->isEnabled());
    QVERIFY(openSummary() == nullptr);
    QVERIFY(w.isVisible());
}

void QslSummaryWindowTest::missingLogShowsZeros() {
    MainWindow& w = m_app->start();  // no settings file: a log path that names no file
    QCOMPARE(m_app->messages.size(), 1);
    QWidget* form = openSummary();
    QVERIFY(form != nullptr);
    QVERIFY(!w.isVisible());
    // Here the QSO total is 0 too, so the last column has no divisor and shows "---". With QSOs in
    // the log but none sent it would show "%".
    const QList<QStringList> expected = {
        kHeader,
        {"QSL", "0", "0", "---", "---"},
        {"LoTW", "0", "0", "---", "---"},
        {"eQSL", "0", "0", "---", "---"},
    };
    QCOMPARE(cells(gridOf(form)), expected);
}

void QslSummaryWindowTest::progressBarFollowsTheWalkForAll() {
    // Past one progress step, so that the bar moves during the walk.
    const int records = static_cast<int>(kProgressStep) + 1000;
    m_app->chooseInSettings(m_app->writeLog("log.adi", qslLog(records)));
    m_app->start();
    auto* bar = m_app->find<QProgressBar>("ProgressBar1");
    // Attached after start(), so that bar movements during loading are not recorded.
    QSignalSpy moved(bar, &QProgressBar::valueChanged);
    QPointer<QWidget> form = openSummary();
    QVERIFY(form != nullptr);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), records);
    QCOMPARE(bar->value(), 0);  // back to 0 at the end
    // The bar is already back at 0, so only the recorded signals can show that it passed through
    // kProgressStep.
    QVERIFY(moved.contains(QVariantList{int(kProgressStep)}));
    form->close();
    QTRY_VERIFY(form == nullptr);

    // One operator's walk leaves the bar at 0 throughout.
    QVERIFY(choose(m_app->find<QComboBox>("Combo1"), "QB2"));
    // Drops the moves of the first walk, and any caused by choosing the operator, before the walk
    // under test.
    moved.clear();
    form = openSummary();
    QVERIFY(form != nullptr);
    QCOMPARE(bar->maximum(), records);
    QCOMPARE(bar->value(), 0);
    QVERIFY(moved.isEmpty());
}

void QslSummaryWindowTest::closingBringsTheMainWindowBack() {
    m_app->chooseInSettings(m_app->writeLog("log.adi", qslLog(200)));
    MainWindow& w = m_app->start();
    // Qt emits this when the last visible window closes, and by default then ends the application.
    // Closing the form must therefore not leave a moment without a window.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    for (int round = 0; round < 2; ++round) {  // opened anew each time
        QPointer<QWidget> form = openSummary();
        QVERIFY(form != nullptr);
        QVERIFY(!w.isVisible());
        runProgramLoop([form] { form->close(); });
        QVERIFY(form == nullptr);
        QVERIFY(w.isVisible());
    }
    QCOMPARE(lastClosed.size(), 0);
}

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(QslSummaryWindowTest)
#include "tst_qsl_summary_window.moc"
